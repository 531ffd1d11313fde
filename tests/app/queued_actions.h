#pragma once
// Actions run when the thread's message pumping dispatches them: a posted
// message to a window of their own, queued behind what is already queued.
// While a flow runs on the thread nothing else takes them but its fetch,
// which pumps once the response is in: an action posted before a flow
// starts runs inside the flow's fetch. An action may post the next one.
#include <windows.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

class QueuedActions {
public:
    QueuedActions() {
        static const ATOM windowClass = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "QueuedActionsWindow";
            return RegisterClassA(&wc);
        }();
        window_ = CreateWindowExA(0, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(windowClass)), "", 0, 0, 0,
                                  0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~QueuedActions() { DestroyWindow(window_); }
    QueuedActions(const QueuedActions&) = delete;
    QueuedActions& operator=(const QueuedActions&) = delete;

    // False when the action could not be queued.
    bool Post(std::function<void()> action) {
        actions_.push_back(std::move(action));
        return window_ && PostMessageA(window_, WM_APP, actions_.size() - 1, 0);
    }
    // Actions that have run to their end.
    std::size_t Done() const { return done_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_APP) return DefWindowProcA(hwnd, message, wParam, lParam);
        auto* self = reinterpret_cast<QueuedActions*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && wParam < self->actions_.size()) {
            self->actions_[wParam]();  // a deque: posting more keeps this one in place
            ++self->done_;
        }
        return 0;
    }

    HWND window_ = nullptr;
    std::deque<std::function<void()>> actions_;
    std::size_t done_ = 0;
};
