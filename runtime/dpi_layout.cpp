#include "runtime/dpi_layout.h"

#include <commctrl.h>

#include <utility>
#include <vector>

#include "runtime/rich_edit_lines.h"
#include "runtime/screen_dpi.h"

namespace {

// Columns keep their width at 96 DPI scaled; one the user has sized since
// the last layout keeps the width it was given, scaled from the DPI before.
void ScaleColumns(HWND list, std::vector<int>& widths, int fromDpi, int toDpi) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const auto column = static_cast<WPARAM>(i);
        int now = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
        int width = ScaleToDpi(widths[i], toDpi);
        if (now != ScaleToDpi(widths[i], fromDpi)) {
            width = MulDiv(now, toDpi, fromDpi);
            widths[i] = MulDiv(now, kFormDpi, fromDpi);
        }
        SendMessageA(list, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0));
    }
}

void LayOutControl(ControlState& control, int fromDpi, int toDpi, WindowState& window) {
    HWND hwnd = control.hwnd.load();
    if (!hwnd) return;
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FormFont(control.formFont, window)), FALSE);
    FormPlace place = PlaceAtDpi(control.formPlace, toDpi);
    SetWindowPos(hwnd, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (control.kind == ControlKind::ListView) ScaleColumns(hwnd, control.columnWidths, fromDpi, toDpi);
    if (control.richEdit) RefitRichEditLines(hwnd);
}

}  // namespace

FormPlace PlaceAtDpi(const FormPlace& place, int dpi) {
    return {ScaleToDpi(place.x, dpi), ScaleToDpi(place.y, dpi), ScaleToDpi(place.width, dpi),
            ScaleToDpi(place.height, dpi)};
}

SIZE OuterSizeAtDpi(int width, int height, DWORD style, DWORD exStyle, int dpi) {
    if (dpi == kFormDpi) return {width, height};
    RECT formFrame = FrameAtDpi(style, exStyle, kFormDpi);
    RECT frame = FrameAtDpi(style, exStyle, dpi);
    int clientWidth = width - (formFrame.right - formFrame.left);
    int clientHeight = height - (formFrame.bottom - formFrame.top);
    return {ScaleToDpi(clientWidth, dpi) + (frame.right - frame.left),
            ScaleToDpi(clientHeight, dpi) + (frame.bottom - frame.top)};
}

void FitNewWindowToDpi(HWND hwnd, const WindowForm& form, WindowState& state) {
    auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    auto exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    SIZE size = OuterSizeAtDpi(form.width, form.height, style, exStyle, state.dpi);
    RECT now{};
    GetWindowRect(hwnd, &now);
    int x = now.left, y = now.top;
    if (form.centred) {
        x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    }
    if (x == now.left && y == now.top && size.cx == now.right - now.left && size.cy == now.bottom - now.top) return;
    SetWindowPos(hwnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT FormFont(const ControlFont& font, WindowState& state) {
    const int dpi = state.dpi;
    HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (font.height == 0) {
        // Once made, it serves every control at this DPI (LayOutAtDpi
        // forgets it with the DPI).
        if (state.defaultFont) return state.defaultFont;
        // Every text is Chinese. The system's GUI font serves as it is where
        // it is a Chinese font; elsewhere (an English system's may have no
        // Chinese characters at all) it is asked for in the GB2312 character
        // set, so that the system picks a face that has them.
        LOGFONTW scaled = DefaultGuiFontAt(dpi);
        if (dpi == SystemDpi() && scaled.lfCharSet == GB2312_CHARSET) return stock;
        scaled.lfCharSet = GB2312_CHARSET;
        state.defaultFont = CreateFontIndirectW(&scaled);
        if (!state.defaultFont) return stock;
        state.ownedFonts.push_back(state.defaultFont);
        return state.defaultFont;
    }
    HFONT made = CreateFontW(-ScaleToDpi(font.height, dpi), 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                             static_cast<DWORD>(font.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"");
    if (!made) return stock;
    state.ownedFonts.push_back(made);
    return made;
}

void LayOutAtDpi(WindowState& window, int dpi) {
    if (dpi <= 0) return;
    const int fromDpi = window.dpi;
    std::vector<HFONT> oldFonts;
    oldFonts.swap(window.ownedFonts);
    window.defaultFont = nullptr;
    window.dpi = dpi;
    if (window.tab) LayOutControl(*window.tab, fromDpi, dpi, window);
    for (auto& control : window.controls) LayOutControl(*control, fromDpi, dpi, window);
    for (HFONT font : oldFonts) DeleteObject(font);
    if (HWND hwnd = window.hwnd.load()) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}
