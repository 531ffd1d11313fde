/*
 * The tab control: the strip of tabs, the selected and unselected tabs and
 * the page beneath them, painted whole in WM_PAINT. Clicks and keys stay
 * the control's own. The tab control need not clip its children, so the
 * painting leaves out every visible child that is not transparent.
 */
#include "engine_state.h"

#include <commctrl.h>

/* Walks the direct children and cuts each visible child that lacks WS_EX_TRANSPARENT out of the
   clip region, so the fills below leave those children alone. A child whose rectangle cannot be
   read stays inside the painted area. */
static void LeaveOutChildren(HWND hwnd, HDC dc) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || (GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT)) continue;
        RECT rect;
        if (!GetWindowRect(child, &rect)) continue;
        /* A source window of 0 means screen coordinates. Passing the RECT as two POINTs maps both
           corners into this control's client coordinates. */
        MapWindowPoints(0, hwnd, (POINT*)&rect, 2);
        ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
}

/* Returns the largest item bottom, so several rows of tabs are covered by the strip. With no tabs
   it returns 0, leaving the strip empty and the page the whole client area. */
static int StripBottom(HWND hwnd) {
    int count = (int)SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0);
    int bottom = 0;
    for (int i = 0; i < count; ++i) {
        RECT item;
        if (SendMessageW(hwnd, TCM_GETITEMRECT, (WPARAM)i, (LPARAM)&item) && item.bottom > bottom) bottom = item.bottom;
    }
    return bottom;
}

static void PaintTab(HWND hwnd, HDC dc, SkinnedWindow* entry) {
    (void)entry;
    RECT client;
    if (!GetClientRect(hwnd, &client)) return;
    const int dpi = SkinDpiOf(hwnd);
    const int line = SkinScale(1, dpi);
    /* RestoreDC at the end undoes the clip exclusions and the brush origin, so the caller's DC is
       left as it was. */
    int saved = SaveDC(dc);
    LeaveOutChildren(hwnd, dc);
    SetBrushOrgEx(dc, 0, 0, 0);
    int stripBottom = StripBottom(hwnd);
    RECT strip = {client.left, client.top, client.right, stripBottom};
    RECT page = {client.left, stripBottom, client.right, client.bottom};
    FillRect(dc, &strip, g_objects.windowBrush);
    FillRect(dc, &page, g_objects.pageBrush);
    FrameThick(dc, &page, g_skin.colours[SKC_TAB_BORDER], line);

    HGDIOBJ oldFont = SelectObject(dc, FontOrWindowFont(SKF_CONTROL, hwnd, dpi));
    SetBkMode(dc, TRANSPARENT);
    int count = (int)SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0);
    int selected = (int)SendMessageW(hwnd, TCM_GETCURSEL, 0, 0);
    int radius = SkinScale(g_skin.metrics[SKM_TAB_RADIUS], dpi);
    for (int i = 0; i < count; ++i) {
        RECT item;
        if (!SendMessageW(hwnd, TCM_GETITEMRECT, (WPARAM)i, (LPARAM)&item)) continue;
        int isSelected = i == selected;
        if (isSelected) {
            /* The selected tab grows by 2 scaled pixels sideways and upward. Its top is clamped at
               0 so it stays inside the client area. */
            InflateRect(&item, SkinScale(2, dpi), 0);
            item.top -= SkinScale(2, dpi);
            if (item.top < 0) item.top = 0;
        }
        COLORREF face = g_skin.colours[isSelected ? SKC_TAB_SELECTED : SKC_TAB_UNSELECTED];
        RECT shape = item;
        /* One extra pixel at the bottom makes the tab overlap the line where the strip meets the
           page. */
        shape.bottom += 1;
        if (radius > 0) {
            /* Rounded on top only: the lower part is drawn square over it. */
            FillRounded(dc, &shape, radius, face, g_skin.colours[SKC_TAB_BORDER], line);
            RECT lower = {shape.left, shape.top + radius, shape.right, shape.bottom};
            FillSolid(dc, &lower, face);
            RECT left = {lower.left, lower.top, lower.left + line, lower.bottom};
            RECT right = {lower.right - line, lower.top, lower.right, lower.bottom};
            FillSolid(dc, &left, g_skin.colours[SKC_TAB_BORDER]);
            FillSolid(dc, &right, g_skin.colours[SKC_TAB_BORDER]);
        } else {
            FillSolid(dc, &shape, face);
            FrameThick(dc, &shape, g_skin.colours[SKC_TAB_BORDER], line);
        }
        if (isSelected) {
            /* The selected tab opens into its page. */
            RECT joint = {shape.left + line, stripBottom - line, shape.right - line, stripBottom + line};
            FillSolid(dc, &joint, face);
        } else {
            RECT base = {shape.left, stripBottom, shape.right, stripBottom + line};
            FillSolid(dc, &base, g_skin.colours[SKC_TAB_BORDER]);
        }
        /* cchTextMax of 128 keeps at most 127 characters. Clearing text[0] makes a failed
           TCM_GETITEMW draw an empty label. */
        WCHAR text[128];
        TCITEMW info;
        SkinMemset(&info, 0, sizeof info);
        info.mask = TCIF_TEXT;
        info.pszText = text;
        info.cchTextMax = 128;
        text[0] = 0;
        SendMessageW(hwnd, TCM_GETITEMW, (WPARAM)i, (LPARAM)&info);
        SetTextColor(dc, g_skin.colours[isSelected ? SKC_TAB_TEXT_SELECTED : SKC_TAB_TEXT]);
        RECT label = item;
        DrawTextW(dc, text, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        /* The focus frame sits 3 scaled pixels inside the label rectangle and appears only while
           this control has the keyboard focus. */
        if (isSelected && GetFocus() == hwnd) {
            InflateRect(&label, -SkinScale(3, dpi), -SkinScale(3, dpi));
            FrameThick(dc, &label, g_skin.colours[SKC_FOCUS], line);
        }
    }
    SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
}

static void InvalidateStrip(HWND hwnd) {
    RECT client;
    /* IsWindow guards against the forwarded message having destroyed the control. */
    if (!IsWindow(hwnd) || !GetClientRect(hwnd, &client)) return;
    /* The area reaches 2 pixels below the strip to take in the joint and base lines drawn just
       under it. FALSE skips erasing, since painting fills everything. */
    client.bottom = StripBottom(hwnd) + 2;
    InvalidateRect(hwnd, &client, FALSE);
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    /* Windows missing from the table go to DefWindowProcW, not to any stored procedure. */
    if (!entry) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (g_skinSuspended) return PassOver(entry, hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (HandleChildColours(hwnd, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_ERASEBKGND:
            /* Returning 1 reports the background as erased, because PaintTab fills the whole
               client area itself. */
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintClient(hwnd, wParam, entry, PaintTab);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case TCM_SETCURSEL:
        case TCM_SETCURFOCUS:
            /* The control may draw the tabs directly on these. */
            result = CallNext(entry, hwnd, message, wParam, lParam);
            InvalidateStrip(hwnd);
            return result;
        case WM_NCDESTROY:
            return ForwardNcDestroy(entry, hwnd, message, wParam, lParam);
        default:
            break;
    }
    return CallNext(entry, hwnd, message, wParam, lParam);
}
