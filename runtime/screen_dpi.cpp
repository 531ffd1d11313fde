/*
 * Answers DPI questions with user32's per-DPI functions when the running system exports them, each
 * looked up once and cached, and otherwise with the screen's single DPI from a screen device
 * context. Frame sizes and the stock font, which the system gives only at its own DPI, are then
 * scaled from that DPI with MulDiv.
 */
#include "runtime/screen_dpi.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// user32's export by that name, or null on a system without it.
void* User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<void*>(GetProcAddress(user32, name)) : nullptr;
}

GetDpiForWindowFunction GetDpiForWindowOrNull() {
    static const auto function = reinterpret_cast<GetDpiForWindowFunction>(User32Function("GetDpiForWindow"));
    return function;
}

AdjustWindowRectExForDpiFunction AdjustWindowRectExForDpiOrNull() {
    static const auto function =
        reinterpret_cast<AdjustWindowRectExForDpiFunction>(User32Function("AdjustWindowRectExForDpi"));
    return function;
}

}  // namespace

// MulDiv rounds to the nearest pixel: 10 at 144 DPI gives 15, and 7 at 120 DPI gives 8.75, so 9.
// At 96 the value comes back unchanged.
int ScaleToDpi(int value, int dpi) { return dpi == kFormDpi ? value : MulDiv(value, dpi, kFormDpi); }

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // A missing screen device context or a zero reading falls back to 96, so the MulDiv calls that
    // divide by this value never divide by zero.
    return dpi > 0 ? dpi : kFormDpi;
}

int DpiOfWindow(HWND hwnd) {
    if (GetDpiForWindowFunction function = GetDpiForWindowOrNull()) {
        // A null window, or a zero answer from GetDpiForWindow, falls through to the system DPI.
        UINT dpi = hwnd ? function(hwnd) : 0;
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

RECT FrameAtDpi(DWORD style, DWORD exStyle, int dpi) {
    RECT frame{0, 0, 0, 0};
    if (AdjustWindowRectExForDpiFunction function = AdjustWindowRectExForDpiOrNull()) {
        if (function(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi))) return frame;
        // A failed call starts the fallback from an empty rectangle again.
        frame = RECT{0, 0, 0, 0};
    }
    // The system's frame is for its own DPI; another DPI gets it scaled.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int system = SystemDpi();
    if (dpi != system) {
        frame.left = MulDiv(frame.left, dpi, system);
        frame.top = MulDiv(frame.top, dpi, system);
        frame.right = MulDiv(frame.right, dpi, system);
        frame.bottom = MulDiv(frame.bottom, dpi, system);
    }
    return frame;
}

LOGFONTW DefaultGuiFontAt(int dpi) {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    int system = SystemDpi();
    if (dpi != system) {
        font.lfHeight = MulDiv(font.lfHeight, dpi, system);
        font.lfWidth = MulDiv(font.lfWidth, dpi, system);
    }
    return font;
}
