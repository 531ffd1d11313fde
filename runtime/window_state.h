#pragma once
// The runtime's own record of a loaded window and its controls. Internal to
// the runtime: the program sees only Window and Control.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/control.h"
#include "runtime/window_form.h"

// A place and size as the form gives them: pixels at 96 DPI.
struct FormPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

struct ControlState {
    Text name;
    ControlKind kind = ControlKind::Label;
    int page = 0;
    unsigned flags = 0;
    int id = 0;  // child-window id, also the list's redraw timer id
    ControlEvent event = ControlEvent::None;
    std::function<void()> handler;
    // What the control is laid out from again when the window's DPI changes.
    FormPlace formPlace;
    ControlFont formFont;
    bool richEdit = false;
    // List views: each column's width at 96 DPI, the form's until the user
    // sizes the column.
    std::vector<int> columnWidths;

    std::atomic<HWND> hwnd{nullptr};
    // The top-level window: its thread does the work that must happen there.
    std::atomic<HWND> owner{nullptr};

    // Labels: the text last stored, read by other threads without a message.
    std::mutex labelMutex;
    Text labelText;

    // List views: redraw is off from the first change of a fill until the
    // list has been left alone for a moment.
    std::atomic<bool> redrawSuspended{false};
    std::atomic<DWORD> lastChangeTick{0};

    // Edits: text appended that the control has not taken yet
    // (runtime/edit_appends.h).
    std::mutex editMutex;
    Text pendingAppend;
};

struct WindowState {
    Text name;
    std::atomic<HWND> hwnd{nullptr};
    std::shared_ptr<ControlState> tab;
    std::vector<std::shared_ptr<ControlState>> controls;  // tab control excluded
    std::vector<HFONT> ownedFonts;
    // The DPI the window is laid out at, and the default GUI font made for
    // it when that is not the system's DPI (one of ownedFonts; window's
    // thread only).
    int dpi = 96;
    HFONT defaultFont = nullptr;
    // The form's outer size at 96 DPI, which every DPI's size is scaled from.
    SIZE formSize{};
    std::function<void(const Window&)> onCreated;
    // The tab control's procedure behind the runtime's, per window: a skin
    // engine may have put its own in front of the class's.
    std::atomic<WNDPROC> tabPreviousProc{nullptr};
    // Work in progress that the pointer shows (runtime/busy_cursor.h).
    std::atomic<int> busy{0};
    std::atomic<int> backgroundWork{0};
};

// The control of the window whose window is hwnd; null for none.
inline ControlState* ControlByHandle(WindowState& window, HWND hwnd) {
    if (!hwnd) return nullptr;
    for (auto& control : window.controls) {
        if (control->hwnd.load() == hwnd) return control.get();
    }
    return nullptr;
}

// Runs the control's handler when event is the one it is bound to.
inline void RunHandler(const ControlState& control, ControlEvent event) {
    if (control.event != event || !control.handler) return;
    // A copy: the handler may run events of its own that touch the record.
    std::function<void()> handler = control.handler;
    handler();
}
