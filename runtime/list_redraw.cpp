#include "runtime/list_redraw.h"

#include "runtime/private_messages.h"
#include "runtime/tab_pages.h"
#include "runtime/window_state.h"

void NoteListChange(ControlState& list) {
    list.lastChangeTick = GetTickCount();
    if (list.redrawSuspended.exchange(true)) return;
    HWND owner = list.owner.load();
    if (owner) SendPrivateMessage(owner, PrivateRequest::SuspendListRedraw, list.id);
}

void SuspendListRedraw(HWND owner, ControlState& list) {
    HWND hwnd = list.hwnd.load();
    if (!hwnd) return;
    SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
    SetTimer(owner, static_cast<UINT_PTR>(list.id), kListQuietMs, nullptr);
}

void OnListRedrawTimer(HWND owner, ControlState& list) {
    // A timer message of a list whose redraw is on comes from elsewhere.
    if (!list.redrawSuspended.load()) return;
    if (GetTickCount() - list.lastChangeTick.load() < kListQuietMs) return;
    KillTimer(owner, static_cast<UINT_PTR>(list.id));
    // Cleared first: a change that comes in now suspends redraw anew.
    list.redrawSuspended = false;
    HWND hwnd = list.hwnd.load();
    if (!hwnd) return;
    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    // Turning redraw on may mark the list visible again: restore what its
    // page says before painting.
    ApplyPageVisibility(list);
    InvalidateRect(hwnd, nullptr, TRUE);
}
