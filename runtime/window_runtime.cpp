#include "runtime/window_runtime.h"

#include <commctrl.h>
#include <ole2.h>

#include <atomic>
#include <mutex>

#include "runtime/busy_cursor.h"
#include "runtime/control_factory.h"
#include "runtime/dialog_keys.h"
#include "runtime/dpi_layout.h"
#include "runtime/event_pump.h"
#include "runtime/list_redraw.h"
#include "runtime/notification_header.h"
#include "runtime/private_messages.h"
#include "runtime/screen_dpi.h"
#include "runtime/tab_pages.h"
#include "runtime/window_record.h"
#include "runtime/window_state.h"
#include "text/utf16_text.h"

namespace {

constexpr int kFirstControlId = 1000;

std::atomic<int> openWindows{0};

void InitCommonControls6() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
}

// WM_GETDPISCALEDSIZE, sent by Windows 10 version 1703 and later (the headers
// declare it only for programs that require those).
constexpr UINT kGetDpiScaledSize = 0x02E4;

ControlState* ControlById(WindowState& window, UINT_PTR id) {
    for (auto& control : window.controls) {
        if (static_cast<UINT_PTR>(control->id) == id) return control.get();
    }
    return nullptr;
}

// Messages that the controls send to their parent, the tab control, and
// that the runtime answers. True when handled.
bool HandleControlMessage(WindowState& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_NOTIFY: {
            const NMHDR* header = NotificationHeader(lParam);
            if (!header) return false;
            ControlState* control = ControlByHandle(window, header->hwndFrom);
            if (header->code == static_cast<UINT>(NM_DBLCLK)) {
                if (control) RunHandler(*control, ControlEvent::DoubleClicked);
                result = 0;
                return true;
            }
            // Any other notification of one of the window's lists gets the
            // default answer here: handed on, it would only go from the tab
            // to the window, through every procedure in front of each, for
            // every row a list is given or has its text set. A deletion of
            // all rows is answered "no notice per row": nothing here reads
            // them, and the list would otherwise send one for each row.
            if (!control || control->kind != ControlKind::ListView) return false;
            result = header->code == static_cast<UINT>(LVN_DELETEALLITEMS) ? TRUE : 0;
            return true;
        }
        case WM_COMMAND: {
            if (HIWORD(wParam) != BN_CLICKED || !lParam) return false;
            ControlState* control = ControlByHandle(window, reinterpret_cast<HWND>(lParam));
            if (!control || control->kind != ControlKind::PushButton) return false;
            RunHandler(*control, ControlEvent::Clicked);
            result = 0;
            return true;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT: {
            ControlState* control = ControlByHandle(window, reinterpret_cast<HWND>(lParam));
            if (!control) return false;
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (control->kind == ControlKind::Label) {
                SetBkMode(dc, TRANSPARENT);
                result = reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
                return true;
            }
            if (control->kind == ControlKind::Edit) {
                // Read-only edits ask with WM_CTLCOLORSTATIC: still black on white.
                SetTextColor(dc, RGB(0, 0, 0));
                SetBkColor(dc, RGB(255, 255, 255));
                result = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

// The tab control's own procedure, behind ours. The tab is replaced by hand
// rather than through the common controls' subclass chain: that chain looks
// up a window property on every message, which under Wine is a round trip
// to the window server, and every row added to a list sends its parent, the
// tab, a few notifications.
LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<WindowState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    WNDPROC previous = window ? window->tabPreviousProc.load() : nullptr;
    if (!previous) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    // The controls ask their parent, the tab, before they set the pointer.
    if (message == WM_SETCURSOR && ShowWorkCursor(hwnd, lParam)) return TRUE;
    LRESULT result = 0;
    if (HandleControlMessage(*window, message, wParam, lParam, result)) return result;
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

// Puts TabProc in front of the tab control's procedure. The W functions keep
// the tab a Unicode window, as the common controls made it. The procedure
// behind is kept per window, since each tab's may differ.
void HandleTabMessages(HWND tab, WindowState& window) {
    window.tabPreviousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(tab, GWLP_WNDPROC));
    SetWindowLongPtrW(tab, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&window));
    SetWindowLongPtrW(tab, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TabProc));
}

void RefreshLabel(ControlState& label) {
    HWND hwnd = label.hwnd.load();
    if (!hwnd || !IsWindowVisible(hwnd)) return;
    // A transparent label leaves its old text behind unless the parent
    // repaints the area first.
    HWND parent = GetParent(hwnd);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    RedrawWindow(parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The runtime's private requests to the window (runtime/private_messages.h).
// A control named that is not of the kind asked for is left alone.
void HandlePrivateRequest(HWND hwnd, WindowState& window, PrivateRequest request, int argument) {
    ControlState* control = ControlById(window, static_cast<UINT_PTR>(argument));
    switch (request) {
        case PrivateRequest::SuspendListRedraw:
            if (control && control->kind == ControlKind::ListView) SuspendListRedraw(hwnd, *control);
            break;
        case PrivateRequest::SelectPage:
            SelectPage(window, argument);
            break;
        case PrivateRequest::RefreshLabel:
            if (control && control->kind == ControlKind::Label) RefreshLabel(*control);
            break;
        case PrivateRequest::RefreshCursor:
            RefreshWorkCursor(hwnd);
            break;
        case PrivateRequest::FlushEdit:
            break;
    }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState* window = RecordOf(hwnd);
    if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
    PrivateRequest request;
    int argument = 0;
    if (ReadPrivateMessage(message, wParam, lParam, request, argument)) {
        HandlePrivateRequest(hwnd, *window, request, argument);
        return 0;
    }
    switch (message) {
        case WM_NOTIFY: {
            const NMHDR* header = NotificationHeader(lParam);
            if (header && window->tab && header->hwndFrom == window->tab->hwnd.load() &&
                header->code == static_cast<UINT>(TCN_SELCHANGE)) {
                ShowCurrentPage(*window);
                return 0;
            }
            break;
        }
        case WM_SETCURSOR:
            if (ShowWorkCursor(hwnd, lParam)) return TRUE;
            break;
        case DM_GETDEFID:
            if (int id = DefaultButtonId(*window)) return MAKELRESULT(id, DC_HASDEFID);
            break;
        case WM_TIMER:
            if (ControlState* list = ControlById(*window, wParam)) {
                OnListRedrawTimer(hwnd, *list);
                return 0;
            }
            break;
        case WM_DPICHANGED: {
            // Moved to a screen of another DPI: the place the system
            // suggests, then the form laid out again at the new DPI. Any
            // program can send this message: a DPI that no screen can have or
            // a rectangle that is not this process's memory changes nothing.
            const int dpi = LOWORD(wParam);
            const auto* suggested = static_cast<const RECT*>(MessagePointer(lParam, sizeof(RECT)));
            if (!IsScreenDpi(dpi) || !suggested) return 0;
            SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            LayOutAtDpi(*window, dpi);
            return 0;
        }
        case kGetDpiScaledSize: {
            // Asked before a DPI change: the size whose client area is the
            // form's exactly scaled, rather than the frame and all scaled.
            const int dpi = LOWORD(wParam);
            auto* size = const_cast<SIZE*>(static_cast<const SIZE*>(MessagePointer(lParam, sizeof(SIZE), true)));
            if (!IsScreenDpi(dpi) || !size) return FALSE;
            *size = OuterSizeAtDpi(window->formSize.cx, window->formSize.cy,
                                   static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)),
                                   static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)), dpi);
            return TRUE;
        }
        case WM_DESTROY:
            if (--openWindows == 0) PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY: {
            for (auto& control : window->controls) control->hwnd = nullptr;
            if (window->tab) window->tab->hwnd = nullptr;
            for (HFONT font : window->ownedFonts) DeleteObject(font);
            window->ownedFonts.clear();
            window->hwnd = nullptr;
            DropRecord(hwnd);
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        default:
            break;
    }
    LRESULT result = 0;
    if (HandleControlMessage(*window, message, wParam, lParam, result)) return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

ATOM RegisterWindowClass() {
    static ATOM atom = [] {
        // A Unicode window: its caption and the messages it is sent keep
        // every character whatever the system's code page.
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
        // The small one given too: left out, the system makes it by copying
        // the large one from its resource again, 2 ms of the start-up under
        // Wine.
        wc.hIconSm = static_cast<HICON>(LoadImageW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                   LR_SHARED));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kRuntimeWindowClass;
        const ATOM registered = RegisterClassExW(&wc);
        NoteRuntimeWindowClass(registered);
        return registered;
    }();
    return atom;
}

}  // namespace

bool StartRuntime() {
    InitCommonControls6();
    HRESULT hr = OleInitialize(nullptr);
    return SUCCEEDED(hr);
}

Window LoadWindow(const WindowForm& form) {
    InitCommonControls6();
    if (!RegisterWindowClass()) return Window();

    auto state = std::make_shared<WindowState>();
    state->name = form.name;
    state->onCreated = form.onCreated;

    int x = form.x, y = form.y;
    if (form.centred) {
        x = (GetSystemMetrics(SM_CXSCREEN) - form.width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - form.height) / 2;
    }
    // Fixed border with caption, system menu and minimise box only. Made at
    // the form's size; sized for its screen's DPI below.
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    HWND hwnd = CreateWindowExW(0, kRuntimeWindowClass, TextToWide(form.title).c_str(), style, x, y, form.width, form.height,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) return Window();
    KeepRecord(hwnd, state);
    state->hwnd = hwnd;
    ++openWindows;
    // Laid out for the screen it opened on.
    state->dpi = DpiOfWindow(hwnd);
    state->formSize = {form.width, form.height};
    FitNewWindowToDpi(hwnd, form, *state);

    state->tab = CreateTabControl(hwnd, form.tab, *state);
    HWND tab = state->tab->hwnd.load();
    if (tab) {
        HandleTabMessages(tab, *state);
        int id = kFirstControlId;
        for (const ControlForm& control : form.controls) {
            state->controls.push_back(CreateFormControl(tab, control, id++, *state));
        }
        ShowCurrentPage(*state);
    }

    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    Window window(state);
    if (state->onCreated) {
        std::function<void(const Window&)> onCreated = state->onCreated;
        onCreated(window);
    }
    return window;
}

void UnloadWindow(const Window& window) {
    HWND hwnd = window.Handle();
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
}

int OpenWindowCount() { return openWindows.load(); }

void RunMessageLoop() {
    if (openWindows.load() == 0) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchEvent(msg);
}
