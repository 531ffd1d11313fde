#include "runtime/edit_appends.h"

#include <richedit.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "runtime/address_room.h"
#include "runtime/busy_cursor.h"
#include "runtime/paragraph_breaks.h"
#include "runtime/private_messages.h"
#include "runtime/window_state.h"
#include "text/utf16_text.h"

namespace {

struct EditBox {
    ControlState* state;
    WNDPROC controlProc;  // the edit class's own procedure
    bool rich;
    ParagraphBreaks breaks;  // rich edits only
    HFONT font = nullptr;    // rich edits only
};

LRESULT CallEdit(const EditBox& box, HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(box.controlProc, edit, message, wParam, lParam);
}

// The address space an edit may take for each character it is given (the
// rich edit takes about 300 bytes), and what the rest of the program needs
// beside it meanwhile.
constexpr std::size_t kEditBytesPerCharacter = 1024;
constexpr std::size_t kOtherWorkBytes = std::size_t{16} << 20;

// True when the address space has room for the edit to take characters more.
bool HasRoomForCharacters(std::size_t characters) {
    if (characters > (SIZE_MAX - kOtherWorkBytes) / kEditBytesPerCharacter) return false;
    return HasAddressRoom(kOtherWorkBytes + characters * kEditBytesPerCharacter);
}

// A position past the end selects the end: the text replaces nothing. When
// the address space has no room for it, the text is dropped and the edit
// keeps what it had: the control would fault on a failed allocation, and a
// long session must not end the program.
void PutAtEnd(EditBox& box, HWND edit, const Text& text) {
    try {
        std::wstring wide = TextToWide(text);
        if (!HasRoomForCharacters(wide.size())) return;
        if (box.rich) wide = box.breaks.ToBreaks(wide);
        CallEdit(box, edit, EM_SETSEL, static_cast<WPARAM>(INT_MAX), static_cast<LPARAM>(INT_MAX));
        CallEdit(box, edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
        CallEdit(box, edit, EM_SCROLLCARET, 0, 0);
    } catch (const std::bad_alloc&) {
        // As above: the text is dropped, the edit keeps what it had.
    }
}

void TakePending(EditBox& box, HWND edit) {
    Text pending;
    {
        std::lock_guard<std::mutex> lock(box.state->editMutex);
        if (box.state->pendingAppend.empty()) return;
        pending.swap(box.state->pendingAppend);
    }
    PutAtEnd(box, edit, pending);
}

// The rich edit's text with its lone line ends restored.
std::wstring RestoredText(EditBox& box, HWND edit) {
    auto length = static_cast<std::size_t>(CallEdit(box, edit, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(length + 1, L'\0');
    auto copied = static_cast<std::size_t>(
        CallEdit(box, edit, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(copied, length));
    return box.breaks.Restore(std::move(text));
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<EditBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!box) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(box->controlProc));
        LRESULT result = CallWindowProcW(box->controlProc, hwnd, message, wParam, lParam);
        delete box;
        return result;
    }
    TakePending(*box, hwnd);
    PrivateRequest request;
    int argument = 0;
    // The pending text is taken: that is all a flush asks for.
    if (ReadPrivateMessage(message, wParam, lParam, request, argument)) {
        return request == PrivateRequest::FlushEdit ? 1 : 0;
    }
    switch (message) {
        case WM_SETCURSOR:
            // The rich edit sets its I-beam without asking its parent.
            if (ShowWorkCursor(hwnd, lParam)) return TRUE;
            break;
        case WM_SETFONT:
            if (box->rich) box->font = reinterpret_cast<HFONT>(wParam);
            break;
        case WM_GETFONT:
            if (box->rich) return reinterpret_cast<LRESULT>(box->font);
            break;
        case WM_SETTEXT:
            if (box->rich) {
                // Text set directly replaces all: its line ends are noted afresh.
                box->breaks = ParagraphBreaks();
                const auto* text = reinterpret_cast<const wchar_t*>(lParam);
                std::wstring wide = box->breaks.ToBreaks(text ? std::wstring(text) : std::wstring());
                return CallEdit(*box, hwnd, message, wParam, reinterpret_cast<LPARAM>(wide.c_str()));
            }
            break;
        case WM_GETTEXTLENGTH:
            if (box->rich && !box->breaks.AllCrLf()) return static_cast<LRESULT>(RestoredText(*box, hwnd).size());
            break;
        case WM_GETTEXT:
            if (box->rich && !box->breaks.AllCrLf()) {
                if (wParam == 0) return 0;
                std::wstring text = RestoredText(*box, hwnd);
                std::size_t copied = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
                auto* out = reinterpret_cast<wchar_t*>(lParam);
                std::memcpy(out, text.data(), copied * sizeof(wchar_t));
                out[copied] = L'\0';
                return static_cast<LRESULT>(copied);
            }
            break;
        default:
            break;
    }
    return CallEdit(*box, hwnd, message, wParam, lParam);
}

}  // namespace

void HandleEditMessages(HWND edit, ControlState& state, bool richEdit) {
    // A Unicode procedure: the edit's own answers to Unicode callers (lengths
    // in characters) stay as they are.
    auto* box = new EditBox{&state, nullptr, richEdit, {}, nullptr};
    box->controlProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_WNDPROC));
    SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc));
}

bool AppendToEdit(ControlState& edit, const Text& text) {
    HWND hwnd = edit.hwnd.load();
    if (!hwnd) return false;
    bool first;
    {
        std::lock_guard<std::mutex> lock(edit.editMutex);
        first = edit.pendingAppend.empty();
        // No room for the text even here: refused, the edit keeps its text.
        try {
            edit.pendingAppend += text;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // From another thread: the window's thread takes the text, with whatever
    // was gathered before it, while this thread waits.
    if (GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId()) {
        return SendPrivateMessage(hwnd, PrivateRequest::FlushEdit) != 0;
    }
    // The first of a run of appends makes sure the thread hands them over
    // when it next pumps; without a queued message, hand them over now.
    if (first && !PostPrivateMessage(hwnd, PrivateRequest::FlushEdit)) {
        SendPrivateMessage(hwnd, PrivateRequest::FlushEdit);
    }
    return true;
}
