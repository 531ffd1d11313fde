/*
 * The grid lines of report lists in the skin's line colour. The list keeps
 * its grid style, so that its rows stay where the list puts them when it has
 * lines; it draws them in the system's face colour, and the engine draws
 * them again over the same pixels right after every paint: a line along the
 * top of each row band, the bands continuing below the last row, and one
 * along the right edge of each column.
 */
#include "engine_state.h"

#include <commctrl.h>

static int HasGridLines(HWND hwnd) {
    if (((DWORD)GetWindowLongW(hwnd, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT) return 0;
    return (SendMessageW(hwnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_GRIDLINES) != 0;
}

/* The first row band's top and the bands' height; 0 when unknown. */
static int RowBands(HWND hwnd, int headerBottom, int* top) {
    RECT row;
    int first = (int)SendMessageW(hwnd, LVM_GETTOPINDEX, 0, 0);
    row.left = LVIR_BOUNDS;
    if (SendMessageW(hwnd, LVM_GETITEMRECT, (WPARAM)first, (LPARAM)&row) && row.bottom > row.top) {
        *top = row.top;
        return row.bottom - row.top;
    }
    /* An empty list draws its bands below the header, one line's room down,
       at the height of its rows. */
    *top = headerBottom + 2;
    return HIWORD(SendMessageW(hwnd, LVM_GETITEMSPACING, TRUE, 0));
}

void DrawListGridLines(HWND hwnd, HDC dc) {
    if (!dc || !HasGridLines(hwnd)) return;
    RECT client;
    if (!GetClientRect(hwnd, &client)) return;
    HWND header = (HWND)SendMessageW(hwnd, LVM_GETHEADER, 0, 0);
    int headerBottom = 0;
    if (header && IsWindowVisible(header)) {
        RECT box;
        GetWindowRect(header, &box);
        MapWindowPoints(0, hwnd, (POINT*)&box, 2);
        headerBottom = box.bottom;
    }
    int top = 0;
    int band = RowBands(hwnd, headerBottom, &top);
    if (band <= 0) return;
    const COLORREF colour = g_skin.colours[SKC_HEADER_DIVIDER];
    /* Bands above the first one shown lie under the header. */
    while (top - band > headerBottom) top -= band;
    int firstLine = top - 1 > headerBottom ? top - 1 : headerBottom;
    for (int y = top - 1; y < client.bottom; y += band) {
        if (y < headerBottom) continue;
        RECT line = {client.left, y, client.right, y + 1};
        FillSolid(dc, &line, colour);
    }
    /* A line along each column's right edge: where the header shows it. */
    int count = header ? (int)SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 0;
    for (int index = 0; index < count; ++index) {
        RECT item;
        if (!SendMessageW(header, HDM_GETITEMRECT, (WPARAM)index, (LPARAM)&item)) continue;
        MapWindowPoints(header, hwnd, (POINT*)&item, 2);
        if (item.right < client.left || item.right >= client.right) continue;
        RECT line = {item.right, firstLine, item.right + 1, client.bottom};
        FillSolid(dc, &line, colour);
    }
}
