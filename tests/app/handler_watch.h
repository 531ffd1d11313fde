#pragma once
// Watches the reader's user-event handlers run on the window's thread: the
// lists' double-click notifications and the button's click, which the
// controls send to their parent, are seen going in and coming back through
// the thread's window-procedure hooks. A handler that starts while another
// is still inside its fetch is nested in it; the deepest nesting shows how
// far the events overlapped, and the stack it took how far they could. One
// watch at a time, on the window's thread.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

class HandlerWatch {
public:
    // Called as a handler of control begins, before the handler itself.
    using OnStart = std::function<void(HWND control)>;

    // The controls whose events are watched; the parent is the one they notify.
    HandlerWatch(HWND parent, std::initializer_list<HWND> lists, HWND button, OnStart onStart = nullptr)
        : parent_(parent), lists_(lists), button_(button), onStart_(std::move(onStart)) {
        current_ = this;
        before_ = SetWindowsHookExA(WH_CALLWNDPROC, Before, nullptr, GetCurrentThreadId());
        after_ = SetWindowsHookExA(WH_CALLWNDPROCRET, After, nullptr, GetCurrentThreadId());
    }
    ~HandlerWatch() {
        if (before_) UnhookWindowsHookEx(before_);
        if (after_) UnhookWindowsHookEx(after_);
        current_ = nullptr;
    }
    HandlerWatch(const HandlerWatch&) = delete;
    HandlerWatch& operator=(const HandlerWatch&) = delete;

    bool IsWatching() const { return before_ && after_; }
    // Handlers of control started so far (a list or the button).
    int Runs(HWND control) const {
        auto found = runs_.find(control);
        return found == runs_.end() ? 0 : found->second;
    }
    int Deepest() const { return deepest_; }
    // Stack taken from where the outermost handler began to where the most
    // deeply nested one began.
    std::size_t DeepestStackBytes() const { return deepestStackBytes_; }

private:
    // The control whose handler message is, or null.
    HWND EventControl(HWND to, UINT message, WPARAM wParam, LPARAM lParam) const {
        if (to != parent_) return nullptr;
        if (message == WM_NOTIFY) {
            const auto* note = reinterpret_cast<const NMHDR*>(lParam);
            if (note && note->code == static_cast<UINT>(NM_DBLCLK) &&
                std::find(lists_.begin(), lists_.end(), note->hwndFrom) != lists_.end())
                return note->hwndFrom;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && reinterpret_cast<HWND>(lParam) == button_)
            return button_;
        return nullptr;
    }
    static LRESULT CALLBACK Before(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && current_) {
            if (HWND control = current_->EventControl(call->hwnd, call->message, call->wParam, call->lParam)) {
                ++current_->runs_[control];
                current_->deepest_ = std::max(current_->deepest_, ++current_->depth_);
                const auto here = reinterpret_cast<std::uintptr_t>(&call);
                if (current_->depth_ == 1) current_->outermost_ = here;
                if (current_->outermost_ > here)
                    current_->deepestStackBytes_ = std::max(current_->deepestStackBytes_, current_->outermost_ - here);
                if (current_->onStart_) current_->onStart_(control);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK After(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && current_ &&
            current_->EventControl(call->hwnd, call->message, call->wParam, call->lParam))
            --current_->depth_;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline HandlerWatch* current_ = nullptr;
    HWND parent_;
    std::vector<HWND> lists_;
    HWND button_;
    OnStart onStart_;
    HHOOK before_ = nullptr;
    HHOOK after_ = nullptr;
    std::map<HWND, int> runs_;
    int depth_ = 0;
    int deepest_ = 0;
    std::uintptr_t outermost_ = 0;
    std::size_t deepestStackBytes_ = 0;
};
