#include "runtime/dialog_keys.h"

#include <commctrl.h>

#include <cstddef>

#include "runtime/tab_pages.h"
#include "runtime/window_record.h"
#include "runtime/window_state.h"

namespace {

bool IsDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

bool IsReachable(HWND hwnd) { return hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

// The control of the window that is hwnd or holds it.
ControlState* ControlHolding(WindowState& window, HWND hwnd) {
    for (HWND at = hwnd; at && at != window.hwnd.load(); at = GetParent(at)) {
        if (ControlState* control = ControlByHandle(window, at)) return control;
    }
    return nullptr;
}

ControlState* DefaultButtonOf(WindowState& window) {
    for (auto& control : window.controls) {
        if (control->kind == ControlKind::PushButton && (control->flags & ControlFlag::DefaultButton))
            return control.get();
    }
    return nullptr;
}

// The next control after `from` in form order (before it, backwards) that
// has a tab stop and can take the focus now, going round; from null, the
// first (the last). Null when there is none.
ControlState* NextTabStop(WindowState& window, const ControlState* from, bool backwards) {
    const auto count = static_cast<std::ptrdiff_t>(window.controls.size());
    std::ptrdiff_t start = backwards ? count : -1;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (window.controls[static_cast<std::size_t>(i)].get() == from) start = i;
    }
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        std::ptrdiff_t i = ((start + (backwards ? -step : step)) % count + count) % count;
        ControlState& control = *window.controls[static_cast<std::size_t>(i)];
        if ((control.flags & ControlFlag::TabStop) && IsReachable(control.hwnd.load())) return &control;
    }
    return nullptr;
}

void Focus(ControlState& control) {
    HWND hwnd = control.hwnd.load();
    SetFocus(hwnd);
    // As in a dialog: a search key reached by the keyboard is selected, so
    // that typing replaces it.
    if (control.kind == ControlKind::Edit && !(control.flags & ControlFlag::MultiLine))
        SendMessageA(hwnd, EM_SETSEL, 0, -1);
}

void MoveFocus(WindowState& window, HWND focus, bool backwards) {
    if (ControlState* next = NextTabStop(window, ControlHolding(window, focus), backwards)) Focus(*next);
}

void TurnPage(WindowState& window, bool backwards) {
    HWND tab = window.tab ? window.tab->hwnd.load() : nullptr;
    if (!tab) return;
    int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    if (count <= 0) return;
    int current = static_cast<int>(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
    if (current < 0) current = 0;
    SelectPage(window, (current + (backwards ? count - 1 : 1)) % count);
    if (ControlState* first = NextTabStop(window, nullptr, false)) {
        Focus(*first);
    } else {
        SetFocus(tab);
    }
}

// What a click on the button sends its parent.
void Click(const ControlState& button) {
    HWND hwnd = button.hwnd.load();
    SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

void PressEnter(WindowState& window, HWND focus) {
    ControlState* focused = ControlHolding(window, focus);
    if (focused && focused->kind == ControlKind::ListView && focused->event == ControlEvent::DoubleClicked &&
        focused->handler) {
        HWND list = focused->hwnd.load();
        if (SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) >= 0)
            RunHandler(*focused, ControlEvent::DoubleClicked);
        return;
    }
    if (focused && focused->kind == ControlKind::PushButton) {
        Click(*focused);
        return;
    }
    ControlState* button = DefaultButtonOf(window);
    if (button && IsReachable(button->hwnd.load())) Click(*button);
}

}  // namespace

int DefaultButtonId(WindowState& window) {
    ControlState* button = DefaultButtonOf(window);
    return button ? button->id : 0;
}

bool HandleDialogKeys(MSG& msg) {
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    WindowState* window = RuntimeWindowOf(root);
    if (!window) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
        if (IsDown(VK_CONTROL)) {
            TurnPage(*window, IsDown(VK_SHIFT));
        } else {
            MoveFocus(*window, msg.hwnd, IsDown(VK_SHIFT));
        }
        return true;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
        // A key held down repeats (bit 30: it was down already): one press
        // is one event, not one more nested in the fetch of each before.
        if (msg.lParam & (1 << 30)) return true;
        // A handler run here may pump messages and close the window.
        PressEnter(*window, msg.hwnd);
        return true;
    }
    return IsDialogMessageW(root, &msg) != FALSE;
}
