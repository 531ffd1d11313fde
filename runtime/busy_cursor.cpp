#include "runtime/busy_cursor.h"

#include <commctrl.h>

#include <atomic>

#include "runtime/private_messages.h"
#include "runtime/window_state.h"

namespace {

constexpr UINT_PTR kHeaderSubclassId = 0x51A7;

void Change(const Window& window, std::atomic<int> WindowState::*count, int by) {
    WindowState* state = window.State();
    if (!state) return;
    std::atomic<int>& counter = state->*count;
    if (by > 0) {
        ++counter;
    } else {
        int now = counter.load();
        while (now > 0 && !counter.compare_exchange_weak(now, now - 1)) {
        }
        if (now <= 0) return;
    }
    HWND hwnd = state->hwnd.load();
    if (!hwnd) return;
    // The pointer belongs to the window's thread: another thread asks it.
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
        RefreshWorkCursor(hwnd);
    } else {
        PostPrivateMessage(hwnd, PrivateRequest::RefreshCursor);
    }
}

HCURSOR WorkCursorOf(const WindowState& window) {
    static const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    static const HCURSOR background = LoadCursor(nullptr, IDC_APPSTARTING);
    if (window.busy.load() > 0) return wait;
    if (window.backgroundWork.load() > 0) return background;
    return nullptr;
}

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_SETCURSOR && ShowWorkCursor(hwnd, lParam)) return TRUE;
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, HeaderProc, kHeaderSubclassId);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void BeginBusy(const Window& window) { Change(window, &WindowState::busy, +1); }
void EndBusy(const Window& window) { Change(window, &WindowState::busy, -1); }
void BeginBackgroundWork(const Window& window) { Change(window, &WindowState::backgroundWork, +1); }
void EndBackgroundWork(const Window& window) { Change(window, &WindowState::backgroundWork, -1); }

bool ShowWorkCursor(HWND receiver, LPARAM lParam) {
    // The frame, the caption and the scroll bars keep the system's cursors.
    if (LOWORD(lParam) != HTCLIENT) return false;
    WindowState* window = RuntimeWindowOf(GetAncestor(receiver, GA_ROOT));
    HCURSOR cursor = window ? WorkCursorOf(*window) : nullptr;
    if (!cursor) return false;
    SetCursor(cursor);
    return true;
}

void ShowWorkCursorOver(HWND control) {
    // Through the common controls' chain: a header handles few messages, so
    // the chain's lookup per message costs nothing worth noting.
    if (control) SetWindowSubclass(control, HeaderProc, kHeaderSubclassId, 0);
}

void RefreshWorkCursor(HWND window) {
    POINT at;
    if (!window || !GetCursorPos(&at)) return;
    HWND under = WindowFromPoint(at);
    if (!under || GetAncestor(under, GA_ROOT) != window) return;
    // While a window holds the mouse (a drag), the pointer is its business.
    if (GetCapture()) return;
    LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
}
