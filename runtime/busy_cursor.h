#pragma once
// Work in progress shown by the mouse pointer, counted per window. While the
// window is busy (its thread is inside work the user waits for) the pointer
// over its client area, over every control included, is the wait cursor;
// while only background work runs, and the window stays usable, it is the
// arrow with the hourglass; busy beats background. Over the frame and the
// caption the system's cursors stay. A change shows at once, also when the
// pointer does not move.
//
// Any thread. Every Begin is ended by one End; an End without its Begin is
// ignored. An empty handle or a closed window is left alone.
#include <windows.h>

#include <utility>

#include "runtime/control.h"

void BeginBusy(const Window& window);
void EndBusy(const Window& window);
void BeginBackgroundWork(const Window& window);
void EndBackgroundWork(const Window& window);

// Busy from construction to destruction.
class BusyScope {
public:
    explicit BusyScope(Window window) : window_(std::move(window)) { BeginBusy(window_); }
    ~BusyScope() { EndBusy(window_); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Window window_;
};

// ---- the runtime's side, on the window's thread --------------------------

// WM_SETCURSOR received by one of the window's windows (lParam as received):
// true when the pointer now shows the work in progress; the message is then
// answered TRUE and goes no further.
bool ShowWorkCursor(HWND receiver, LPARAM lParam);

// Lets a control that sets the pointer itself, without asking its parent
// first (a list's header), show the work in progress too. The control's user
// data keeps the procedure put behind: it must be free.
void ShowWorkCursorOver(HWND control);

// When the pointer is over the window, the window under it is asked for its
// cursor again, as the system asks when the pointer moves.
void RefreshWorkCursor(HWND window);
