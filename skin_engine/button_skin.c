/*
 * Push buttons drawn in the skin: face by state (normal, hot, pressed),
 * border, focus mark, text. The control keeps its input handling; since it
 * draws itself directly on some state changes, it is drawn again in the
 * skin right after them.
 */
#include "engine_state.h"

/* Paints the whole client area into dc. It fills the parent's background, then a rounded face
   chosen as pressed, else hot (only while enabled), else normal, with the edge in the focus colour
   while focused. The text moves one scaled pixel when pressed, and a focus mark follows. Skin
   lengths are at 96 DPI, so a radius of 4 becomes 6 at 144 DPI. */
static void PaintButton(HWND hwnd, HDC dc, SkinnedWindow* entry) {
    int hot = entry->hot;
    RECT client;
    if (!GetClientRect(hwnd, &client)) return;
    LRESULT state = SendMessageW(hwnd, BM_GETSTATE, 0, 0);
    int pressed = (state & BST_PUSHED) != 0;
    int focus = GetFocus() == hwnd;
    int enabled = IsWindowEnabled(hwnd);
    const int dpi = SkinDpiOf(hwnd);
    SkinnedWindow* parent = FindSkinnedWindow(GetParent(hwnd));
    /* The corners left outside the rounded face show the page brush under a skinned tab control,
       else the window brush. */
    FillRect(dc, &client, parent && parent->kind == WK_TAB ? g_objects.pageBrush : g_objects.windowBrush);
    COLORREF face = g_skin.colours[pressed ? SKC_BUTTON_FACE_PRESSED
                                   : hot && enabled ? SKC_BUTTON_FACE_HOT
                                                           : SKC_BUTTON_FACE];
    COLORREF edge = g_skin.colours[focus ? SKC_FOCUS : SKC_BUTTON_BORDER];
    FillRounded(dc, &client, SkinScale(g_skin.metrics[SKM_BUTTON_RADIUS], dpi), face, edge, SkinScale(1, dpi));

    WCHAR text[128];
    /* At most 127 characters are read; an empty caption draws no text. */
    int length = GetWindowTextW(hwnd, text, 128);
    RECT label = client;
    if (pressed) OffsetRect(&label, SkinScale(1, dpi), SkinScale(1, dpi));
    HGDIOBJ oldFont = SelectObject(dc, FontOrWindowFont(SKF_CONTROL, hwnd, dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? g_skin.colours[SKC_BUTTON_TEXT] : g_skin.colours[SKC_BUTTON_BORDER]);
    if (length > 0) DrawTextW(dc, text, length, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focus) {
        /* Style 1 draws a bar two scaled pixels high, two above the bottom and six in from each
           side; any other value draws the dotted rectangle four pixels inside the label. */
        if (g_skin.metrics[SKM_FOCUS_STYLE] == 1) {
            RECT bar = {client.left + SkinScale(6, dpi), client.bottom - SkinScale(4, dpi),
                        client.right - SkinScale(6, dpi), client.bottom - SkinScale(2, dpi)};
            FillSolid(dc, &bar, g_skin.colours[SKC_FOCUS]);
        } else {
            InflateRect(&label, -SkinScale(4, dpi), -SkinScale(4, dpi));
            SetTextColor(dc, g_skin.colours[SKC_BUTTON_TEXT]);
            DrawFocusRect(dc, &label);
        }
    }
    /* The font is selected only while drawing, which SkinFontAt relies on when it deletes an old
       set of scaled fonts. */
    SelectObject(dc, oldFont);
}

/* Draws at once through the window's DC, outside WM_PAINT; the entry is looked up anew because it
   may have moved or gone. */
static void PaintNow(HWND hwnd) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry || !IsWindowVisible(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    PaintButton(hwnd, dc, entry);
    ReleaseDC(hwnd, dc);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (g_skinSuspended) return PassOver(entry, hwnd, message, wParam, lParam);
    LRESULT result;
    switch (message) {
        /* Nothing is erased, since PaintButton covers the whole client area. */
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintClient(hwnd, wParam, entry, PaintButton);
            return 0;
        case WM_MOUSEMOVE: {
            /* The entry is looked up again after the next procedure. The first move sets hot and
               asks for WM_MOUSELEAVE; while the button holds the capture, each move repaints over
               the control's own drawing. */
            result = CallNext(entry, hwnd, message, wParam, lParam);
            entry = FindSkinnedWindow(hwnd);
            if (entry && !entry->hot) {
                entry->hot = 1;
                TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                PaintNow(hwnd);
            } else if (GetCapture() == hwnd) {
                PaintNow(hwnd);
            }
            return result;
        }
        case WM_MOUSELEAVE:
            /* hot is cleared first so the repaint shows the normal face. */
            entry->hot = 0;
            result = CallNext(entry, hwnd, message, wParam, lParam);
            PaintNow(hwnd);
            return result;
        case BM_SETSTATE:
        case BM_SETSTYLE:
        case BM_SETCHECK:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case WM_SETTEXT:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CAPTURECHANGED:
        case WM_UPDATEUISTATE:
            /* The click handler may have destroyed the button: PaintNow
               looks it up again. */
            result = CallNext(entry, hwnd, message, wParam, lParam);
            /* The control may have drawn itself while handling these, so the skin is painted again
               over it. */
            PaintNow(hwnd);
            return result;
        case WM_NCDESTROY:
            return ForwardNcDestroy(entry, hwnd, message, wParam, lParam);
        default:
            break;
    }
    return CallNext(entry, hwnd, message, wParam, lParam);
}
