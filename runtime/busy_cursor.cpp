#include "runtime/busy_cursor.h"

#include <atomic>

#include "runtime/private_messages.h"
#include "runtime/window_record.h"
#include "runtime/window_state.h"

namespace {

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

// The header's own procedure, behind ours, is kept in the header's user
// data. Not the common controls' subclass chain: that chain looks up a
// window property on every message, a round trip to the window server under
// Wine, and the list sends its header a message for every cell it is given.
LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!previous) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    } else if (message == WM_SETCURSOR && ShowWorkCursor(hwnd, lParam)) {
        return TRUE;
    }
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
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
    if (!control || GetWindowLongPtrW(control, GWLP_USERDATA)) return;
    // The W functions keep the control a Unicode window: no message converted.
    auto previous = GetWindowLongPtrW(control, GWLP_WNDPROC);
    if (!previous) return;
    SetWindowLongPtrW(control, GWLP_USERDATA, previous);
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HeaderProc));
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
