/*
 * Services that any caller can use to drive a form's list views, edits, labels and tab control.
 * Each checks the handle's kind through HandleOfKind and returns an empty value (false, -1, 0 or
 * empty text) when the kind is wrong or there is no window. List changes call NoteListChange
 * before the message that makes them, so the list stops repainting during a fill. Edit appends go
 * through AppendToEdit. Label text and page selection are also passed to the owner window through
 * private requests.
 */
#include "runtime/control_services.h"

#include <commctrl.h>

#include <climits>
#include <vector>

#include "runtime/edit_appends.h"
#include "runtime/list_redraw.h"
#include "runtime/private_messages.h"
#include "runtime/window_state.h"
#include "text/utf16_text.h"

namespace {

// The control's window when the handle names a control of that kind.
HWND HandleOfKind(const Control& control, ControlKind kind) {
    ControlState* state = control.State();
    // A missing state or another kind gives null, and so does a control whose window was never
    // made, because the stored hwnd is null then.
    if (!state || state->kind != kind) return nullptr;
    return state->hwnd.load();
}

}  // namespace

bool ListViewDeleteAllRows(const Control& listView) {
    HWND list = HandleOfKind(listView, ControlKind::ListView);
    if (!list) return false;
    // Called before the change so that redraw is already suspended when the list changes.
    NoteListChange(*listView.State());
    return SendMessageA(list, LVM_DELETEALLITEMS, 0, 0) != 0;
}

int ListViewAppendRow(const Control& listView) {
    HWND list = HandleOfKind(listView, ControlKind::ListView);
    if (!list) return -1;
    NoteListChange(*listView.State());
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // Returns the new row's index, or -1 when the insert fails.
    item.iItem = INT_MAX;  // the list places it after the last row
    item.pszText = const_cast<wchar_t*>(L"");
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool ListViewSetCellText(const Control& listView, int row, int column, const Text& text) {
    HWND list = HandleOfKind(listView, ControlKind::ListView);
    if (!list || row < 0 || column < 0) return false;
    NoteListChange(*listView.State());
    std::wstring wide = TextToWide(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    return SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != 0;
}

Text ListViewGetCellText(const Control& listView, int row, int column) {
    HWND list = HandleOfKind(listView, ControlKind::ListView);
    if (!list || row < 0 || column < 0) return Text();
    // A row past the last one gives empty text without a read.
    if (row >= static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0))) return Text();
    // The list cannot say how long a cell is: grow the buffer until the text
    // fits with room to spare (a full buffer may end early).
    std::vector<wchar_t> buffer(256);
    for (;;) {
        buffer.assign(buffer.size(), L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        int length = static_cast<int>(
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        if (length < 0) return Text();
        // At least two slots must stay free before the text counts as complete. With 256 slots, a
        // length of 253 is accepted, but 254 doubles the buffer to 512 and reads again.
        if (static_cast<std::size_t>(length) + 2 < buffer.size()) {
            // The list may answer with its own storage instead of filling ours.
            const wchar_t* source = item.pszText ? item.pszText : buffer.data();
            return WideToText(source, static_cast<std::size_t>(length));
        }
        // Gives up at 2^30 characters so the doubling cannot overflow.
        if (buffer.size() >= (std::size_t{1} << 30)) return Text();
        buffer.resize(buffer.size() * 2);
    }
}

int ListViewSelectedRow(const Control& listView) {
    HWND list = HandleOfKind(listView, ControlKind::ListView);
    if (!list) return -1;
    // Starting from -1 finds the first selected row, and gives -1 when none is selected.
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int ListViewRowCount(const Control& listView) {
    HWND list = HandleOfKind(listView, ControlKind::ListView);
    if (!list) return 0;
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

bool EditAppendText(const Control& edit, const Text& text) {
    if (!HandleOfKind(edit, ControlKind::Edit)) return false;
    return AppendToEdit(*edit.State(), text);
}

Text EditGetText(const Control& edit) {
    HWND box = HandleOfKind(edit, ControlKind::Edit);
    if (!box) return Text();
    for (;;) {
        // In UTF-16 units; may count more than the text holds.
        auto length = static_cast<std::size_t>(SendMessageW(box, WM_GETTEXTLENGTH, 0, 0));
        std::vector<wchar_t> buffer(length + 2, L'\0');
        auto copied = static_cast<std::size_t>(
            SendMessageW(box, WM_GETTEXT, static_cast<WPARAM>(buffer.size()), reinterpret_cast<LPARAM>(buffer.data())));
        // Grown meanwhile (another thread appended): read again.
        if (copied + 1 >= buffer.size()) continue;
        return WideToText(buffer.data(), copied);
    }
}

bool LabelSetText(const Control& label, const Text& text) {
    ControlState* state = label.State();
    HWND hwnd = HandleOfKind(label, ControlKind::Label);
    if (!hwnd) return false;
    {
        // The copy kept under the mutex lets LabelGetText answer without asking the control's
        // window.
        std::lock_guard<std::mutex> lock(state->labelMutex);
        state->labelText = text;
    }
    SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(TextToWide(text).c_str()));
    if (HWND owner = state->owner.load()) {
        // The owner gets the label's id so it can refresh that label on its own thread.
        SendPrivateMessage(owner, PrivateRequest::RefreshLabel, state->id);
    }
    return true;
}

Text LabelGetText(const Control& label) {
    ControlState* state = label.State();
    if (!state || state->kind != ControlKind::Label) return Text();
    std::lock_guard<std::mutex> lock(state->labelMutex);
    return state->labelText;
}

bool TabSelectPage(const Control& tab, int page) {
    ControlState* state = tab.State();
    if (!HandleOfKind(tab, ControlKind::TabControl)) return false;
    HWND owner = state->owner.load();
    if (!owner) return false;
    // True means only that the request was sent; whether the page exists is left to the owner.
    SendPrivateMessage(owner, PrivateRequest::SelectPage, page);
    return true;
}

int TabCurrentPage(const Control& tab) {
    HWND hwnd = HandleOfKind(tab, ControlKind::TabControl);
    if (!hwnd) return -1;
    // -1 when no page is selected.
    return static_cast<int>(SendMessageA(hwnd, TCM_GETCURSEL, 0, 0));
}
