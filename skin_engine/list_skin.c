/*
 * List views and their headers. A list's colours are the skin's whatever
 * the program sets; selected rows are coloured by the parent's custom draw
 * (child_colours.c), grid lines by the engine after the list's own painting
 * (list_grid_lines.c). The header is painted whole in WM_PAINT and keeps its
 * clicks and column sizing.
 */
#include "engine_state.h"

#include <commctrl.h>

/* Sent through ListProc, which puts the skin's colours in while the skin
   draws and lets the system's through while it is suspended. */
void ColourList(HWND hwnd) {
    /* Each message is taken by ListProc: the skin's colour replaces the one passed while the skin
       draws, and the system's passes through while it is suspended. */
    SendMessageW(hwnd, LVM_SETBKCOLOR, 0, (LPARAM)GetSysColor(COLOR_WINDOW));
    SendMessageW(hwnd, LVM_SETTEXTBKCOLOR, 0, (LPARAM)GetSysColor(COLOR_WINDOW));
    SendMessageW(hwnd, LVM_SETTEXTCOLOR, 0, (LPARAM)GetSysColor(COLOR_WINDOWTEXT));
}

/* After the list's own painting, into the DC it painted (WM_PRINTCLIENT, or
   WM_PAINT with a DC) or, for a plain WM_PAINT, into the region it was
   asked to paint. */
static LRESULT PaintListThenLines(SkinnedWindow* entry, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    /* A nonzero wParam is a DC, so the lines go into the same DC right after the list's painting. */
    if (wParam) {
        LRESULT result = CallNext(entry, hwnd, message, wParam, lParam);
        DrawListGridLines(hwnd, (HDC)wParam);
        return result;
    }
    /* The update region is copied before the list paints, since the list's painting validates it
       and it would be empty afterwards. */
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    int kind = update ? GetUpdateRgn(hwnd, update, FALSE) : ERROR;
    LRESULT result = CallNext(entry, hwnd, message, wParam, lParam);
    /* An empty or failed region means there is nothing to draw over; the window may also have been
       destroyed while it painted. */
    if (kind != ERROR && kind != NULLREGION && IsWindow(hwnd)) {
        HDC dc = GetDC(hwnd);
        if (dc) {
            /* Clipped to the copied region, the lines land only where the list has just painted. */
            SelectClipRgn(dc, update);
            DrawListGridLines(hwnd, dc);
            ReleaseDC(hwnd, dc);
        }
    }
    if (update) DeleteObject(update);
    return result;
}

LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (g_skinSuspended) return PassOver(entry, hwnd, message, wParam, lParam);
    if (HandleScrollBarRepaint(hwnd, message)) return 0;
    switch (message) {
        case WM_CREATE: {
            /* -1 means creation failed, so the colours are set only on a list that exists. */
            LRESULT result = CallNext(entry, hwnd, message, wParam, lParam);
            if (result != -1) ColourList(hwnd);
            return result;
        }
        /* Whatever colour the program asks for, the list gets the skin's. */
        case LVM_SETBKCOLOR:
        case LVM_SETTEXTBKCOLOR:
            return CallNext(entry, hwnd, message, wParam, (LPARAM)g_skin.colours[SKC_LIST_BG]);
        case LVM_SETTEXTCOLOR:
            return CallNext(entry, hwnd, message, wParam, (LPARAM)g_skin.colours[SKC_LIST_TEXT]);
        case WM_NCPAINT:
        case WM_PRINT:
            return PaintNonClientAfter(entry, hwnd, message, wParam, lParam, g_skin.colours[SKC_LIST_BG]);
        case WM_PAINT:
        case WM_PRINTCLIENT:
            return PaintListThenLines(entry, hwnd, message, wParam, lParam);
        case WM_NCDESTROY:
            return ForwardNcDestroy(entry, hwnd, message, wParam, lParam);
        default:
            break;
    }
    LRESULT result = CallNext(entry, hwnd, message, wParam, lParam);
    KeepScrollBarsSkinned(hwnd, message, wParam);
    return result;
}

static void PaintHeader(HWND hwnd, HDC dc, SkinnedWindow* entry) {
    (void)entry;
    RECT client;
    if (!GetClientRect(hwnd, &client)) return;
    const int dpi = SkinDpiOf(hwnd);
    const int line = SkinScale(1, dpi);
    COLORREF top = g_skin.colours[SKC_HEADER_TOP];
    COLORREF bottom = g_skin.metrics[SKM_HEADER_GRADIENT] ? g_skin.colours[SKC_HEADER_BOTTOM] : top;
    FillGradient(dc, &client, top, bottom);
    RECT base = {client.left, client.bottom - line, client.right, client.bottom};
    FillSolid(dc, &base, g_skin.colours[SKC_HEADER_DIVIDER]);

    HGDIOBJ oldFont = SelectObject(dc, FontOrWindowFont(-1, hwnd, dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, g_skin.colours[SKC_HEADER_TEXT]);
    int count = (int)SendMessageW(hwnd, HDM_GETITEMCOUNT, 0, 0);
    /* Items are walked in display order, while each rectangle is fetched by its index, so
       reordered columns draw where they actually are. */
    for (int order = 0; order < count; ++order) {
        int index = (int)SendMessageW(hwnd, HDM_ORDERTOINDEX, (WPARAM)order, 0);
        RECT item;
        /* Items narrower than 2 pixels are skipped. */
        if (!SendMessageW(hwnd, HDM_GETITEMRECT, (WPARAM)index, (LPARAM)&item) || item.right - item.left < 2) continue;
        WCHAR text[128];
        HDITEMW info;
        SkinMemset(&info, 0, sizeof info);
        info.mask = HDI_TEXT | HDI_FORMAT;
        info.pszText = text;
        info.cchTextMax = 128;
        /* The label is empty when the header returns no text. */
        text[0] = 0;
        SendMessageW(hwnd, HDM_GETITEMW, (WPARAM)index, (LPARAM)&info);
        /* The label is inset 6 scaled pixels on each side; the alignment follows the column's
           format and defaults to left. */
        RECT label = {item.left + SkinScale(6, dpi), item.top, item.right - SkinScale(6, dpi), item.bottom};
        UINT align = (info.fmt & HDF_JUSTIFYMASK) == HDF_CENTER  ? DT_CENTER
                     : (info.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                                                                 : DT_LEFT;
        if (label.right > label.left)
            DrawTextW(dc, text, -1, &label, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        /* The divider sits on the item's right edge, inset 3 scaled pixels at the top and bottom. */
        RECT divider = {item.right - line, item.top + SkinScale(3, dpi), item.right, item.bottom - SkinScale(3, dpi)};
        FillSolid(dc, &divider, g_skin.colours[SKC_HEADER_DIVIDER]);
    }
    SelectObject(dc, oldFont);
}

/* Paints at once through GetDC, outside WM_PAINT, so that whatever the default drew for a press,
   drag or release is covered by the skin straight away. */
static void PaintHeaderNow(HWND hwnd) {
    if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    PaintHeader(hwnd, dc, 0);
    ReleaseDC(hwnd, dc);
}

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (g_skinSuspended) return PassOver(entry, hwnd, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND:
            /* Erasing is skipped because PaintHeader fills the whole client. */
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintClient(hwnd, wParam, entry, PaintHeader);
            return 0;
        case WM_MOUSEMOVE:
            /* Only while a column is being pressed or sized. */
            if (GetCapture() != hwnd) break;
            __attribute__((fallthrough));
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED: {
            LRESULT result = CallNext(entry, hwnd, message, wParam, lParam);
            PaintHeaderNow(hwnd);
            return result;
        }
        case WM_NCDESTROY:
            return ForwardNcDestroy(entry, hwnd, message, wParam, lParam);
        default:
            break;
    }
    return CallNext(entry, hwnd, message, wParam, lParam);
}
