/*
 * Top-level windows: the non-client area (border, caption, title, caption
 * buttons) and the client background in the skin. The geometry stays the
 * system's: the frame is drawn where the default frame would be, and every
 * hit test is answered by the default procedure, so moving, minimising and
 * closing keep working. The caption buttons' cells are found by asking
 * that same hit test.
 */
#include "engine_state.h"

/* Undocumented messages with which some platforms paint the caption and the
   frame outside WM_NCPAINT. */
#define MESSAGE_DRAW_CAPTION 0x00AE
#define MESSAGE_DRAW_FRAME 0x00AF

/* Gathered afresh by ReadLayout for each paint, with every field in window coordinates whose
   origin is the window's top-left corner; the cell pairs are copied from the CaptionCells that
   ReadLayout either reuses or scans. */
typedef struct FrameLayout {
    int dpi;
    int width, height;
    RECT client;  /* in window coordinates */
    RECT caption; /* the caption band, in window coordinates */
    /* The distance from the window's left edge to the client's left edge; it is also used as the
       caption band's top. */
    int border;
    /* Cells of the caption's hit-test codes, in window x; right <= left when absent. */
    int sysLeft, sysRight;
    int minLeft, minRight;
    int maxLeft, maxRight;
    int closeLeft, closeRight;
} FrameLayout;

/* Asks DefWindowProcW directly rather than the window's own procedure, so the system's geometry
   answers even while the window is subclassed. The coordinates are screen coordinates, cast to
   SHORT so that negative positions on monitors left of or above the primary one keep their sign in
   the packed lParam. */
static int HitTestAt(HWND hwnd, int screenX, int screenY) {
    return (int)DefWindowProcW(hwnd, WM_NCHITTEST, 0, MAKELPARAM((SHORT)screenX, (SHORT)screenY));
}

/* Grows the half-open run [left, right) so that it takes in pixel x; an empty run, such as the
   zeroed start, is replaced by [x, x+1). Example: empty, then x = 100 gives [100, 101), then x =
   97 gives [97, 101). */
static void Widen(int* left, int* right, int x) {
    if (*right <= *left) {
        *left = x;
        *right = x + 1;
        return;
    }
    if (x < *left) *left = x;
    if (x + 1 > *right) *right = x + 1;
}

/* Compares only the inputs the cells were found from, never the cells themselves, so that cached
   cells can be reused when nothing that moves them has changed. */
static int SameCells(const CaptionCells* a, const CaptionCells* b) {
    return a->width == b->width && a->height == b->height && a->clientLeft == b->clientLeft &&
           a->clientTop == b->clientTop && a->captionBottom == b->captionBottom && a->dpi == b->dpi &&
           a->buttonWidth == b->buttonWidth && a->style == b->style && a->exStyle == b->exStyle;
}

/* Widens the cell that code names, if it is one looked for there: right of
   the caption the buttons' (left 0), left of it the system menu's (left 1). */
static void NoteCell(CaptionCells* cells, int x, int code, int left) {
    /* A scan on the left records only the system menu's cell, and a scan on the right records only
       the three buttons, so a code met on the wrong side is ignored. */
    if (left) {
        if (code == HTSYSMENU) Widen(&cells->sysLeft, &cells->sysRight, x);
        return;
    }
    switch (code) {
        case HTCLOSE: Widen(&cells->closeLeft, &cells->closeRight, x); break;
        case HTMINBUTTON: Widen(&cells->minLeft, &cells->minRight, x); break;
        case HTMAXBUTTON: Widen(&cells->maxLeft, &cells->maxRight, x); break;
        default: break;
    }
}

/* Hit-tests the caption's row from x = from to x = to (either way) every few
   pixels; where two samples differ, every pixel between them is asked. A
   cell is never narrower than the step, so a run between two equal samples
   is of their code. */
static void ScanCaptionRow(HWND hwnd, const RECT* window, int y, int from, int to, CaptionCells* cells, int left) {
    enum { STEP = 4 };
    /* The right-hand scan runs from the right border leftward, so from > to there and the
       direction is -1. */
    const int direction = to >= from ? 1 : -1;
    int previousX = from;
    int previous = HitTestAt(hwnd, window->left + from, y);
    NoteCell(cells, from, previous, left);
    while (previousX != to) {
        int x = previousX + direction * STEP;
        /* The last step is clamped so that it lands exactly on `to`; without the clamp the loop,
           which ends only when previousX equals to, would step past it. Example: from 100 to 90
           samples 96, 92, then 88 clamped to 90. */
        if ((to - x) * direction < 0) x = to;
        int code = HitTestAt(hwnd, window->left + x, y);
        for (int between = previousX + direction; between != x; between += direction)
            NoteCell(cells, between, code == previous ? code : HitTestAt(hwnd, window->left + between, y), left);
        NoteCell(cells, x, code, left);
        previousX = x;
        previous = code;
    }
}

static void FindCaptionCells(HWND hwnd, const RECT* window, const FrameLayout* layout, int captionBottom,
                             CaptionCells* cells) {
    /* Zeroed cells are empty (right <= left), which is how a button that is not found is reported. */
    cells->sysLeft = cells->sysRight = cells->minLeft = cells->minRight = 0;
    cells->maxLeft = cells->maxRight = cells->closeLeft = cells->closeRight = 0;
    /* The row scanned is the caption's vertical middle in screen coordinates: halfway between the
       border, which is the caption's top, and the caption's bottom. */
    int y = window->top + (layout->border + captionBottom) / 2;
    int captionHeight = captionBottom - layout->border;
    int rightFrom = layout->width - layout->border - 1;
    /* The right scan reaches four caption heights in from the right border, clamped at the left
       border. Example: width 800, border 8, caption height 23 give rightFrom 791 and rightTo 699. */
    int rightTo = rightFrom - captionHeight * 4;
    if (rightTo < layout->border) rightTo = layout->border;
    if (rightFrom >= rightTo) ScanCaptionRow(hwnd, window, y, rightFrom, rightTo, cells, 0);
    /* The left scan covers one caption height and a pixel past the border, and stops short of the
       right scan's span. Example: border 8, caption 23 give leftTo 32. */
    int leftTo = layout->border + captionHeight + 1;
    if (leftTo > rightTo - 1) leftTo = rightTo - 1;
    if (leftTo >= layout->border) ScanCaptionRow(hwnd, window, y, layout->border, leftTo, cells, 1);
}

/* entry: where the caption's cells are kept between paints, or 0. */
static int ReadLayout(HWND hwnd, SkinnedWindow* entry, FrameLayout* layout) {
    /* Zeroed first, so a layout rejected below has empty cells and no size. */
    SkinMemset(layout, 0, sizeof *layout);
    layout->dpi = SkinDpiOf(hwnd);
    RECT window, client;
    if (!GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client)) return 0;
    POINT origin = {0, 0};
    /* The client origin in screen coordinates, less the window's top-left, gives the client's
       offset in window coordinates. */
    ClientToScreen(hwnd, &origin);
    layout->width = window.right - window.left;
    layout->height = window.bottom - window.top;
    layout->client.left = origin.x - window.left;
    layout->client.top = origin.y - window.top;
    layout->client.right = layout->client.left + client.right;
    layout->client.bottom = layout->client.top + client.bottom;
    layout->border = layout->client.left;
    /* Windows with no left border, or with no room above the client for a caption, are left to the
       default. */
    if (layout->border < 1 || layout->client.top <= layout->border) return 0;
    int captionBottom = layout->border + SkinMetricAt(SM_CYCAPTION, layout->dpi);
    /* Without a menu the caption reaches down to the client's top; with one, it stops at the
       caption metric so that the menu band stays below it. In either case it is clamped at the
       client's top. */
    if (captionBottom > layout->client.top || !GetMenu(hwnd)) captionBottom = layout->client.top;
    /* The band leaves out the outermost pixel on the left, right and top. */
    SetRect(&layout->caption, 1, 1, layout->width - 1, captionBottom);

    /* The cells move only with what the hit test is computed from. */
    CaptionCells now;
    SkinMemset(&now, 0, sizeof now);
    now.width = layout->width;
    now.height = layout->height;
    now.clientLeft = layout->client.left;
    now.clientTop = layout->client.top;
    now.captionBottom = captionBottom;
    now.dpi = layout->dpi;
    now.buttonWidth = SkinMetricAt(SM_CXSIZE, layout->dpi);
    /* Of the styles, those that shape the caption: a window shown, hidden,
       disabled or put above others keeps its buttons where they were. */
    now.style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE) &
                (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_MINIMIZE |
                 WS_MAXIMIZE);
    now.exStyle = (DWORD)GetWindowLongW(hwnd, GWL_EXSTYLE) &
                  (WS_EX_TOOLWINDOW | WS_EX_CONTEXTHELP | WS_EX_LAYOUTRTL | WS_EX_DLGMODALFRAME |
                   WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR);
    /* Cached cells are reused only when the entry has been filled (a nonzero width) and its inputs
       match. Otherwise the row is scanned again and, when there is an entry, stored there. With no
       entry a scan happens on every call. */
    if (entry && entry->cells.width && SameCells(&entry->cells, &now)) {
        now = entry->cells;
    } else {
        FindCaptionCells(hwnd, &window, layout, captionBottom, &now);
        if (entry) entry->cells = now;
    }
    layout->sysLeft = now.sysLeft;
    layout->sysRight = now.sysRight;
    layout->minLeft = now.minLeft;
    layout->minRight = now.minRight;
    layout->maxLeft = now.maxLeft;
    layout->maxRight = now.maxRight;
    layout->closeLeft = now.closeLeft;
    layout->closeRight = now.closeRight;
    return 1;
}

static void GlyphBox(const FrameLayout* layout, int left, int right, RECT* box) {
    /* The box is square and centred in its cell. It runs from border + inset down to caption
       bottom - inset, falling back to the full caption height when that leaves less than 6 scaled
       pixels. Its side is then capped at the cell width less 2 scaled pixels. Example: border 8,
       caption bottom 31 and an inset of 3 give a side of 17, which a 30-pixel cell centres at left
       + 6. */
    int inset = SkinScale(g_skin.metrics[SKM_GLYPH_INSET], layout->dpi);
    if (inset < 0) inset = 0;
    box->top = layout->border + inset;
    box->bottom = layout->caption.bottom - inset;
    if (box->bottom - box->top < SkinScale(6, layout->dpi)) {
        box->top = layout->border;
        box->bottom = layout->caption.bottom;
    }
    int side = box->bottom - box->top;
    int cell = right - left;
    if (side > cell - SkinScale(2, layout->dpi)) side = cell - SkinScale(2, layout->dpi);
    box->left = left + (cell - side) / 2;
    box->right = box->left + side;
}

static void DrawCaptionButton(HDC dc, const FrameLayout* layout, int left, int right, int code, int pressed,
                              COLORREF glyph) {
    const int dpi = layout->dpi;
    /* Cells narrower than 6 scaled pixels, including the empty cells of absent buttons, get
       nothing drawn. */
    if (right - left < SkinScale(6, dpi)) return;
    RECT box;
    GlyphBox(layout, left, right, &box);
    if (pressed)
        FillRounded(dc, &box, SkinScale(2, dpi), g_skin.colours[SKC_GLYPH_PRESSED_BG],
                    g_skin.colours[SKC_GLYPH_PRESSED_BG], 1);
    int pen = SkinScale(g_skin.metrics[SKM_GLYPH_PEN], dpi);
    if (pen < 1) pen = 1;
    int side = box.right - box.left;
    /* The glyph sits inside a margin of a quarter of the box side plus one. Example: a side of 17
       gives a margin of 5 and a 7 by 7 area. */
    int m = side / 4 + 1;
    int x1 = box.left + m, x2 = box.right - m, y1 = box.top + m, y2 = box.bottom - m;
    if (x2 <= x1 || y2 <= y1) return;
    switch (code) {
        case HTCLOSE:
            DrawLine(dc, x1, y1, x2, y2, glyph, pen);
            /* The second diagonal runs from bottom-left to top-right, one pixel higher than the
               first's ends. */
            DrawLine(dc, x1, y2 - 1, x2, y1 - 1, glyph, pen);
            break;
        case HTMINBUTTON: {
            /* A pen-thick bar along the bottom of the glyph area. */
            RECT bar = {x1, y2 - pen, x2, y2};
            FillSolid(dc, &bar, glyph);
            break;
        }
        case HTMAXBUTTON: {
            /* A one-pixel (scaled) outline whose top edge is then thickened to the pen's width. */
            RECT outline = {x1, y1, x2, y2};
            FrameThick(dc, &outline, glyph, SkinScale(1, dpi));
            RECT top = {x1, y1, x2, y1 + pen};
            FillSolid(dc, &top, glyph);
            break;
        }
        default: break;
    }
}

static void DrawSystemGlyph(HWND hwnd, HDC dc, const FrameLayout* layout, COLORREF glyph) {
    /* System menu cells narrower than 8 scaled pixels get no icon. The icon is the small icon
       metric when the caption has 2 pixels to spare, otherwise the caption height less 2, centred
       in the cell and in the caption. */
    if (layout->sysRight - layout->sysLeft < SkinScale(8, layout->dpi)) return;
    int captionHeight = layout->caption.bottom - layout->border;
    int iconSide = SkinMetricAt(SM_CXSMICON, layout->dpi);
    int size = captionHeight >= iconSide + 2 ? iconSide : captionHeight - 2;
    int x = layout->sysLeft + (layout->sysRight - layout->sysLeft - size) / 2;
    int y = layout->border + (captionHeight - size) / 2;
    HICON icon = (HICON)SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0);
    /* The class's small icon is used when the window reports none; when there is none or
       DrawIconEx fails, the diamond below is drawn instead. */
    if (!icon) icon = (HICON)GetClassLongPtrW(hwnd, GCLP_HICONSM);
    if (icon && DrawIconEx(dc, x, y, icon, size, size, 0, 0, DI_NORMAL)) return;
    /* No icon: a small diamond in the glyph colour. */
    int c = size / 2;
    /* Rows widen by two pixels per step: the upper half grows down from y + c/2 and the lower half
       shrinks from y + c/2 + c + 2 upward. Example: size 16 gives c = 8, six upper rows from y+4
       to y+9 (1 to 11 pixels wide) and mirrored rows from y+14 up to y+9. */
    for (int i = 0; i <= c / 2 + 1; ++i) {
        RECT row = {x + c - i, y + c / 2 + i, x + c + i + 1, y + c / 2 + i + 1};
        FillSolid(dc, &row, glyph);
        RECT mirror = {x + c - i, y + c / 2 + c + 2 - i, x + c + i + 1, y + c / 2 + c + 3 - i};
        FillSolid(dc, &mirror, glyph);
    }
}

/* pressedCode names the caption button drawn pressed, or 0 for none. Nothing is drawn for a
   missing entry or for a minimised, hidden or rejected window. */
static void PaintFrame(HWND hwnd, SkinnedWindow* entry, int pressedCode) {
    if (!entry || IsIconic(hwnd) || !IsWindowVisible(hwnd)) return;
    FrameLayout layout;
    if (!ReadLayout(hwnd, entry, &layout)) return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    /* With the client excluded, the fills that cover the whole window rectangle below leave the
       client's pixels alone. */
    ExcludeClipRect(dc, layout.client.left, layout.client.top, layout.client.right, layout.client.bottom);
    if (layout.caption.bottom < layout.client.top) {
        /* A menu bar lies between caption and client: the default drew it. */
        ExcludeClipRect(dc, layout.border, layout.caption.bottom, layout.width - layout.border, layout.client.top);
    }
    const int dpi = layout.dpi;
    int active = entry->active;
    RECT all = {0, 0, layout.width, layout.height};
    /* The inner border colour is laid down first, the caption gradient over it, then the outer
       line over both. */
    FillSolid(dc, &all, g_skin.colours[SKC_BORDER_INNER]);
    COLORREF top = g_skin.colours[active ? SKC_CAPTION_TOP : SKC_CAPTION_INACTIVE_TOP];
    COLORREF bottom = g_skin.colours[active ? SKC_CAPTION_BOTTOM : SKC_CAPTION_INACTIVE_BOTTOM];
    FillGradient(dc, &layout.caption, top, g_skin.metrics[SKM_CAPTION_GRADIENT] ? bottom : top);
    /* The lines grow with the DPI, as far as the system's border leaves room. */
    int line = SkinScale(1, dpi);
    /* The outer line's width is capped at the border's width. */
    if (line > layout.border) line = layout.border;
    FrameThick(dc, &all, g_skin.colours[SKC_BORDER_OUTER], line);
    /* Border style 1 adds a second line just outside the client. It is as wide as the outer line
       when both fit in the border, and at least 1 pixel wide. */
    if (g_skin.metrics[SKM_BORDER_STYLE] == 1) {
        int inner = line;
        if (line + inner > layout.border) inner = layout.border - line;
        if (inner < 1) inner = 1;
        RECT around = layout.client;
        InflateRect(&around, inner, inner);
        FrameThick(dc, &around, g_skin.colours[SKC_BORDER_OUTER], inner);
    }

    COLORREF glyph = g_skin.colours[active ? SKC_GLYPH : SKC_CAPTION_TEXT_INACTIVE];
    DrawSystemGlyph(hwnd, dc, &layout, glyph);
    DWORD style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE);
    /* The close button is always attempted, since an empty cell draws nothing; minimise and
       maximise are drawn only when the style has their box. */
    DrawCaptionButton(dc, &layout, layout.closeLeft, layout.closeRight, HTCLOSE, pressedCode == HTCLOSE, glyph);
    if (style & WS_MINIMIZEBOX)
        DrawCaptionButton(dc, &layout, layout.minLeft, layout.minRight, HTMINBUTTON, pressedCode == HTMINBUTTON,
                          glyph);
    if (style & WS_MAXIMIZEBOX)
        DrawCaptionButton(dc, &layout, layout.maxLeft, layout.maxRight, HTMAXBUTTON, pressedCode == HTMAXBUTTON,
                          glyph);

    WCHAR title[256];
    /* Titles longer than 255 characters are cut to fit the buffer. */
    int length = GetWindowTextW(hwnd, title, 256);
    if (length > 0) {
        RECT text = layout.caption;
        text.top = layout.border;
        /* The title starts after the system menu's cell, or after the border when there is none,
           plus 2 scaled pixels and the skin's indent. */
        text.left = (layout.sysRight > layout.sysLeft ? layout.sysRight : layout.border) + SkinScale(2, dpi) +
                    SkinScale(g_skin.metrics[SKM_CAPTION_INDENT], dpi);
        /* The title ends 4 scaled pixels before the leftmost button found, or at the right border
           when no button is found. */
        int rightmost = text.right - layout.border;
        if (layout.closeRight > layout.closeLeft) rightmost = layout.closeLeft;
        if (layout.maxRight > layout.maxLeft && layout.maxLeft < rightmost) rightmost = layout.maxLeft;
        if (layout.minRight > layout.minLeft && layout.minLeft < rightmost) rightmost = layout.minLeft;
        text.right = rightmost - SkinScale(4, dpi);
        if (text.right > text.left) {
            HGDIOBJ oldFont = SelectObject(dc, FontOrWindowFont(SKF_CAPTION, 0, dpi));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, g_skin.colours[active ? SKC_CAPTION_TEXT : SKC_CAPTION_TEXT_INACTIVE]);
            /* Alignment metric 1 centres the title; any other value aligns it left. */
            UINT align = g_skin.metrics[SKM_CAPTION_ALIGN] == 1 ? DT_CENTER : DT_LEFT;
            DrawTextW(dc, title, length, &text, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
            SelectObject(dc, oldFont);
        }
    }
    ReleaseDC(hwnd, dc);
}

/* Press on a caption button: drawn pressed while the mouse stays on it, and
   the command is sent only when released there, as the default does. */
static void TrackCaptionButton(HWND hwnd, int code) {
    /* Any code other than close or minimise maps to maximise; WM_NCLBUTTONDOWN passes only these
       three codes here. */
    int command = code == HTCLOSE ? SC_CLOSE : code == HTMINBUTTON ? SC_MINIMIZE : SC_MAXIMIZE;
    int inside = 1;
    POINT point = {0, 0};
    /* Capture sends the mouse's messages here even after the pointer leaves the button. */
    SetCapture(hwnd);
    PaintFrame(hwnd, FindSkinnedWindow(hwnd), code);
    for (;;) {
        MSG msg;
        /* On WM_QUIT the message is posted again so the outer loop still ends, and the press is
           dropped. */
        if (!GetMessageW(&msg, 0, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            inside = 0;
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
            point = msg.pt;
            /* The command counts only when the release lands on the same button's cell. */
            inside = HitTestAt(hwnd, point.x, point.y) == code;
            break;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            /* The frame is repainted only when the pointer crosses the button's edge, not on every
               move. Moves are not dispatched. */
            int now = HitTestAt(hwnd, msg.pt.x, msg.pt.y) == code;
            if (now != inside) {
                inside = now;
                PaintFrame(hwnd, FindSkinnedWindow(hwnd), inside ? code : 0);
            }
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        /* Other messages go through normally; if one of them took the capture away or destroyed
           the window, the press is dropped. */
        if (GetCapture() != hwnd || !IsWindow(hwnd)) {
            inside = 0;
            break;
        }
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!IsWindow(hwnd)) return;
    PaintFrame(hwnd, FindSkinnedWindow(hwnd), 0);
    /* lParam carries the release point in screen coordinates, as WM_SYSCOMMAND expects for a
       command chosen with the mouse. */
    if (inside) SendMessageW(hwnd, WM_SYSCOMMAND, (WPARAM)command, MAKELPARAM((SHORT)point.x, (SHORT)point.y));
}

/* Rounds the frame's top corners when the skin asks for it. */
static void UpdateRegion(HWND hwnd, SkinnedWindow* entry) {
    if (g_skin.metrics[SKM_CORNER_RADIUS] <= 0) return;
    int radius = SkinScale(g_skin.metrics[SKM_CORNER_RADIUS], SkinDpiOf(hwnd));
    /* A minimised window loses its region once, and the tracked size is cleared so that the next
       restore builds a new one. */
    if (IsIconic(hwnd)) {
        if (entry->trackedWidth) {
            entry->trackedWidth = entry->trackedHeight = entry->trackedRadius = 0;
            SetWindowRgn(hwnd, 0, TRUE);
        }
        return;
    }
    RECT window;
    if (!GetWindowRect(hwnd, &window)) return;
    int width = window.right - window.left, height = window.bottom - window.top;
    /* Rebuilding is skipped while the size and the radius are unchanged. */
    if (width == entry->trackedWidth && height == entry->trackedHeight && radius == entry->trackedRadius) return;
    entry->trackedWidth = width;
    entry->trackedHeight = height;
    entry->trackedRadius = radius;
    /* The rounded rectangle rounds all four corners; ORing in a plain rectangle from y = radius
       down squares the lower two again. */
    HRGN rounded = CreateRoundRectRgn(0, 0, width + 1, height + 1, radius * 2, radius * 2);
    HRGN lower = CreateRectRgn(0, radius, width, height);
    if (rounded && lower && CombineRgn(rounded, rounded, lower, RGN_OR) != ERROR) {
        /* The window owns the region from here on. */
        if (SetWindowRgn(hwnd, rounded, TRUE)) rounded = 0;
    }
    /* Regions the window did not take, whether because a step failed or SetWindowRgn refused, are
       deleted here. */
    if (rounded) DeleteObject(rounded);
    if (lower) DeleteObject(lower);
}

/* Called for frames when high contrast changes. While the skin is suspended, any region it set is
   removed and the tracking is cleared. */
void RefitFrameRegion(HWND hwnd) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry) return;
    if (!g_skinSuspended) {
        UpdateRegion(hwnd, entry);
    } else if (entry->trackedWidth) {
        entry->trackedWidth = entry->trackedHeight = entry->trackedRadius = 0;
        SetWindowRgn(hwnd, 0, TRUE);
    }
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (message == WM_SYSCOLORCHANGE || (message == WM_SETTINGCHANGE && wParam == SPI_SETHIGHCONTRAST)) {
        FollowHighContrast();
        /* The entry is looked up again because FollowHighContrast sends messages that can create
           or destroy windows, which moves table entries. */
        if (!(entry = FindSkinnedWindow(hwnd))) return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    /* While suspended, only the active state and the DPI are recorded; everything goes to the
       default. */
    if (g_skinSuspended) {
        /* What the frame needs to know when the skin comes back. */
        if (message == WM_NCACTIVATE) entry->active = wParam != 0;
        if (message == WM_DPICHANGED && LOWORD(wParam) >= SKIN_LOWEST_DPI && LOWORD(wParam) <= SKIN_HIGHEST_DPI)
            entry->dpi = LOWORD(wParam);
        return PassOver(entry, hwnd, message, wParam, lParam);
    }
    if (HandleChildColours(hwnd, message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_NCCREATE:
            entry->active = 0;
            break;
        case WM_NCPAINT: {
            /* Minimised windows are drawn by the default. */
            if (IsIconic(hwnd)) break;
            DWORD style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE);
            /* Menus and scroll bars are the default's to draw. */
            if (GetMenu(hwnd) || (style & (WS_VSCROLL | WS_HSCROLL))) CallNext(entry, hwnd, message, wParam, lParam);
            /* The entry is looked up again after CallNext, since the default's handling can move
               table entries. */
            PaintFrame(hwnd, FindSkinnedWindow(hwnd), 0);
            return 0;
        }
        case WM_NCACTIVATE: {
            entry->active = wParam != 0;
            if (IsIconic(hwnd)) break;
            /* -1: the default records the state but paints nothing. */
            result = CallNext(entry, hwnd, message, wParam, (LPARAM)-1);
            PaintFrame(hwnd, FindSkinnedWindow(hwnd), 0);
            return result;
        }
        /* Swallowed, so the system does not draw its own caption or frame over the skin's. */
        case MESSAGE_DRAW_CAPTION:
        case MESSAGE_DRAW_FRAME:
            return 0;
        /* Each of these can change what the caption shows or let the default draw over it, so the
           frame is repainted after the default has run. */
        case WM_SETTEXT:
        case WM_SETICON:
        case WM_SYSCOMMAND:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_ENABLE:
            result = CallNext(entry, hwnd, message, wParam, lParam);
            PaintFrame(hwnd, FindSkinnedWindow(hwnd), 0);
            return result;
        case WM_NCLBUTTONDOWN: {
            DWORD style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE);
            /* Only buttons that the style enables are tracked here, and only while the window is
               not minimised; every other press goes to the default. */
            if (!IsIconic(hwnd) && (wParam == HTCLOSE || (wParam == HTMINBUTTON && (style & WS_MINIMIZEBOX)) ||
                                    (wParam == HTMAXBUTTON && (style & WS_MAXIMIZEBOX)))) {
                TrackCaptionButton(hwnd, (int)wParam);
                return 0;
            }
            result = CallNext(entry, hwnd, message, wParam, lParam);
            PaintFrame(hwnd, FindSkinnedWindow(hwnd), 0);
            return result;
        }
        case WM_ERASEBKGND: {
            HDC dc = (HDC)wParam;
            RECT client;
            if (!dc || !GetClientRect(hwnd, &client)) break;
            /* The brush origin is reset to the DC's 0,0 so that a patterned brush lines up the
               same way on each erase. A return of 1 reports the background as erased. */
            SetBrushOrgEx(dc, 0, 0, 0);
            FillRect(dc, &client, g_objects.windowBrush);
            return 1;
        }
        case WM_WINDOWPOSCHANGED:
            result = CallNext(entry, hwnd, message, wParam, lParam);
            /* After a move or resize, the rounded region is fitted to the new size. */
            if ((entry = FindSkinnedWindow(hwnd)) != 0) UpdateRegion(hwnd, entry);
            return result;
        case WM_DPICHANGED:
            /* Known before the window takes its new place, so that the frame,
               its corners and the children are drawn at the new DPI. Only a
               DPI a screen can have, told with a rectangle of this process:
               any program can send this message. */
            if (LOWORD(wParam) >= SKIN_LOWEST_DPI && LOWORD(wParam) <= SKIN_HIGHEST_DPI &&
                IsMessageMemory((const void*)lParam, sizeof(RECT), 0))
                entry->dpi = LOWORD(wParam);
            result = CallNext(entry, hwnd, message, wParam, lParam);
            /* The region and the frame are redone once the default has moved the window at the new
               DPI. */
            if ((entry = FindSkinnedWindow(hwnd)) != 0) {
                UpdateRegion(hwnd, entry);
                PaintFrame(hwnd, entry, 0);
            }
            return result;
        case WM_NCDESTROY:
            return ForwardNcDestroy(entry, hwnd, message, wParam, lParam);
        default:
            break;
    }
    return CallNext(entry, hwnd, message, wParam, lParam);
}
