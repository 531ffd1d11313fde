#include "runtime/rich_edit_lines.h"

#include <richedit.h>

#include <algorithm>

// A rich edit whose scroll bar is always there may lay its lines out as if
// the bar were not (Wine's does), and their ends then run underneath it. The
// rectangle set may come back shifted by the control's border (Wine's does):
// the shift, read back, is made good once.
void KeepRichEditLinesInside(HWND edit) {
    RECT format{}, client{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    GetClientRect(edit, &client);
    RECT want = format;
    want.right = std::min(format.right, client.right - format.left);
    want.bottom = std::min(format.bottom, client.bottom - format.top);
    if (EqualRect(&want, &format)) return;
    SendMessageW(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&want));
    RECT got{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
    if (EqualRect(&want, &got)) return;
    RECT corrected{2 * want.left - got.left, 2 * want.top - got.top, 2 * want.right - got.right,
                   2 * want.bottom - got.bottom};
    SendMessageW(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&corrected));
}

void RefitRichEditLines(HWND edit) {
    // The rectangle set for the old size goes; the control's own for the
    // new size is kept inside the client area as before.
    SendMessageW(edit, EM_SETRECT, 0, 0);
    KeepRichEditLinesInside(edit);
}
