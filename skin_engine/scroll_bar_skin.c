/*
 * The standard scroll bars of the controls the engine skins, drawn in the
 * skin. The bar stays the platform's: its hit testing, its tracking of
 * clicks, drags and the wheel, and what the control does with them. Only
 * the drawing is ours, over the platform's, wherever the platform may have
 * drawn: in WM_NCPAINT and WM_PRINT, and after every message that may have
 * drawn the bar without one (the platform draws a bar directly when the
 * control sets its range or position, and while it tracks the mouse).
 */
#include "engine_state.h"
#include "scroll_bar_colours.h"

/* One bar as GetScrollBarInfo gives it, in window coordinates. */
typedef struct BarLayout {
    RECT bar;
    int vertical;
    int length;
    int arrow;      /* length of each arrow cell */
    int thumbStart; /* from the bar's start; equal to thumbEnd when none */
    int thumbEnd;
    DWORD state[CCHILDREN_SCROLLBAR + 1];
} BarLayout;

static int ReadBar(HWND hwnd, LONG object, BarLayout* layout) {
    SCROLLBARINFO info;
    SkinMemset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    if (!GetScrollBarInfo(hwnd, object, &info)) return 0;
    if (info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) return 0;
    RECT window;
    if (!GetWindowRect(hwnd, &window)) return 0;
    layout->bar = info.rcScrollBar;
    OffsetRect(&layout->bar, -window.left, -window.top);
    if (layout->bar.right <= layout->bar.left || layout->bar.bottom <= layout->bar.top) return 0;
    layout->vertical = object == OBJID_VSCROLL;
    int width = layout->bar.right - layout->bar.left, height = layout->bar.bottom - layout->bar.top;
    layout->length = layout->vertical ? height : width;
    /* The arrows are square, shrunk as the platform shrinks them on a short bar. */
    int thickness = layout->vertical ? width : height;
    layout->arrow = 2 * thickness > layout->length ? layout->length / 2 : thickness;
    layout->thumbStart = info.xyThumbTop;
    layout->thumbEnd = info.xyThumbBottom;
    for (int i = 0; i <= CCHILDREN_SCROLLBAR; ++i) layout->state[i] = info.rgstate[i];
    return 1;
}

/* A rectangle across the bar from start to end along it (bar coordinates). */
static RECT Across(const BarLayout* layout, int start, int end, int inset) {
    int width = layout->bar.right - layout->bar.left, height = layout->bar.bottom - layout->bar.top;
    RECT r;
    if (layout->vertical) {
        r.left = inset; r.right = width - inset; r.top = start; r.bottom = end;
    } else {
        r.top = inset; r.bottom = height - inset; r.left = start; r.right = end;
    }
    return r;
}

/* A filled triangle pointing away from the bar's middle. */
static void DrawArrowGlyph(HDC dc, const RECT* cell, int vertical, int towardsStart, COLORREF colour) {
    int w = cell->right - cell->left, h = cell->bottom - cell->top;
    int side = (w < h ? w : h);
    int half = side / 4;  /* half the base */
    if (half < 2) half = 2;
    int depth = (half + 1) / 2;
    int cx = cell->left + w / 2, cy = cell->top + h / 2;
    POINT points[3];
    if (vertical) {
        int tip = towardsStart ? cy - depth : cy + depth;
        int base = towardsStart ? cy + depth : cy - depth;
        points[0].x = cx; points[0].y = tip;
        points[1].x = cx - half; points[1].y = base;
        points[2].x = cx + half; points[2].y = base;
    } else {
        int tip = towardsStart ? cx - depth : cx + depth;
        int base = towardsStart ? cx + depth : cx - depth;
        points[0].x = tip; points[0].y = cy;
        points[1].x = base; points[1].y = cy - half;
        points[2].x = base; points[2].y = cy + half;
    }
    HBRUSH brush = CreateSolidBrush(colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    if (brush && pen) {
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        Polygon(dc, points, 3);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }
    if (brush) DeleteObject(brush);
    if (pen) DeleteObject(pen);
}

/* Draws one bar into dc at the bar's origin. */
static void DrawBar(HDC dc, const BarLayout* layout, int windowEnabled, int dpi) {
    const COLORREF* c = g_skin.colours;
    RECT all = Across(layout, 0, layout->length, 0);
    FillSolid(dc, &all, c[SCROLL_BAR_TRACK]);
    int available[2] = {windowEnabled && !(layout->state[1] & STATE_SYSTEM_UNAVAILABLE),
                        windowEnabled && !(layout->state[5] & STATE_SYSTEM_UNAVAILABLE)};
    int pressed[2] = {(layout->state[1] & STATE_SYSTEM_PRESSED) != 0, (layout->state[5] & STATE_SYSTEM_PRESSED) != 0};
    for (int end = 0; end < 2; ++end) {
        RECT cell = end ? Across(layout, layout->length - layout->arrow, layout->length, 0)
                        : Across(layout, 0, layout->arrow, 0);
        if (pressed[end] && available[end]) FillSolid(dc, &cell, c[SCROLL_BAR_ARROW_PRESSED]);
        DrawArrowGlyph(dc, &cell, layout->vertical, end == 0,
                       available[end] ? c[SCROLL_BAR_ARROW] : c[SCROLL_BAR_THUMB]);
    }
    /* Nothing to scroll: no thumb, as the platform shows it. */
    if (!windowEnabled || (!available[0] && !available[1])) return;
    if (layout->thumbEnd <= layout->thumbStart) return;
    int thickness = layout->vertical ? all.right - all.left : all.bottom - all.top;
    int inset = thickness / 5;
    int gap = SkinScale(1, dpi);
    RECT thumb = Across(layout, layout->thumbStart + gap, layout->thumbEnd - gap, inset);
    if (thumb.right <= thumb.left || thumb.bottom <= thumb.top) return;
    COLORREF fill = c[(layout->state[3] & STATE_SYSTEM_PRESSED) ? SCROLL_BAR_THUMB_PRESSED : SCROLL_BAR_THUMB];
    int across = thickness - 2 * inset;
    /* One colour for edge and fill: a shape without a second tone reads as one piece. */
    FillRounded(dc, &thumb, across / 2, fill, fill, 1);
}

/* Each bar goes through a bitmap of its own, so that the screen never shows
   it half drawn. */
static void PaintBar(HDC windowDc, const BarLayout* bar, int enabled, int dpi) {
    BarLayout layout = *bar;
    int width = layout.bar.right - layout.bar.left, height = layout.bar.bottom - layout.bar.top;
    HDC memory = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(windowDc, width, height) : 0;
    if (!bitmap) {
        if (memory) DeleteDC(memory);
        return;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    DrawBar(memory, &layout, enabled, dpi);
    BitBlt(windowDc, layout.bar.left, layout.bar.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void PaintScrollBars(HWND hwnd, HDC windowDc) {
    DWORD style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE);
    if (!(style & (WS_VSCROLL | WS_HSCROLL))) return;
    HDC dc = windowDc ? windowDc : GetWindowDC(hwnd);
    if (!dc) return;
    int enabled = IsWindowEnabled(hwnd);
    int dpi = SkinDpiOf(hwnd);
    BarLayout vertical, horizontal;
    int hasVertical = (style & WS_VSCROLL) && ReadBar(hwnd, OBJID_VSCROLL, &vertical);
    int hasHorizontal = (style & WS_HSCROLL) && ReadBar(hwnd, OBJID_HSCROLL, &horizontal);
    if (hasVertical) PaintBar(dc, &vertical, enabled, dpi);
    if (hasHorizontal) PaintBar(dc, &horizontal, enabled, dpi);
    if (hasVertical && hasHorizontal) {
        /* The square where the two bars meet. */
        RECT corner = {vertical.bar.left, horizontal.bar.top, vertical.bar.right, horizontal.bar.bottom};
        FillSolid(dc, &corner, g_skin.colours[SCROLL_BAR_TRACK]);
    }
    if (!windowDc) ReleaseDC(hwnd, dc);
}

/* What the bars show: range, page, position and which bars there are. */
static void ReadScrollState(HWND hwnd, ScrollState* state) {
    SkinMemset(state, 0, sizeof *state);
    state->style = (DWORD)GetWindowLongW(hwnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL);
    for (int bar = 0; bar < 2; ++bar) {
        if (!(state->style & (bar ? WS_HSCROLL : WS_VSCROLL))) continue;
        SCROLLINFO info;
        SkinMemset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        if (!GetScrollInfo(hwnd, bar ? SB_HORZ : SB_VERT, &info)) continue;
        state->figures[bar][0] = info.nMin;
        state->figures[bar][1] = info.nMax;
        state->figures[bar][2] = (int)info.nPage;
        state->figures[bar][3] = info.nPos;
    }
}

static int SameScrollState(const ScrollState* a, const ScrollState* b) {
    if (a->style != b->style) return 0;
    for (int bar = 0; bar < 2; ++bar)
        for (int i = 0; i < 4; ++i)
            if (a->figures[bar][i] != b->figures[bar][i]) return 0;
    return 1;
}

/* Posted to a window to paint its bars once the platform has finished what
   it is doing: while it tracks the mouse on a bar it draws the bar after
   telling the control, and dispatches posted messages between the mouse's
   moves. */
static UINT RepaintMessage(void) {
    static UINT message;
    if (!message) message = RegisterWindowMessageW(L"SkinEngineRepaintScrollBars");
    return message;
}

int HandleScrollBarRepaint(HWND hwnd, UINT message) {
    if (!message || message != RepaintMessage()) return 0;
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (entry) entry->repaintPosted = 0;
    if (entry && !entry->redrawOff && IsWindowVisible(hwnd)) PaintScrollBars(hwnd, 0);
    return 1;
}

void KeepScrollBarsSkinned(HWND hwnd, UINT message, WPARAM wParam) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry) return;
    if (message == WM_SETREDRAW) entry->redrawOff = !wParam;
    /* With redraw off, or hidden, the platform draws no bar either; the
       repaint that follows redraw's return brings a WM_NCPAINT. */
    if (entry->redrawOff || !IsWindowVisible(hwnd)) return;
    ScrollState now;
    ReadScrollState(hwnd, &now);
    int changed = !SameScrollState(&now, &entry->scroll);
    entry->scroll = now;
    if (!now.style) return;
    switch (message) {
        /* The platform draws the bar while it tracks the mouse, also after
           these, and on its buttons' presses and releases. */
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCLBUTTONUP:
        case WM_NCMOUSEMOVE:
        case WM_NCMOUSELEAVE:
        case WM_CAPTURECHANGED:
        case WM_SYSCOMMAND:
            if (!entry->repaintPosted && PostMessageW(hwnd, RepaintMessage(), 0, 0)) entry->repaintPosted = 1;
            changed = 1;
            break;
        /* ... and when the window changes. */
        case WM_ENABLE:
        case WM_SETREDRAW:
        case WM_SIZE:
        case WM_STYLECHANGED:
        case WM_SHOWWINDOW:
            changed = 1;
            break;
        default:
            break;
    }
    if (changed) PaintScrollBars(hwnd, 0);
}

LRESULT PaintNonClientAfter(SkinnedWindow* entry, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            COLORREF inner) {
    LRESULT result = CallNext(entry, hwnd, message, wParam, lParam);
    HDC dc = 0;
    if (message == WM_PRINT) {
        if (!(lParam & PRF_NONCLIENT) || !wParam) return result;
        dc = (HDC)wParam;
    }
    DrawFlatClientEdge(hwnd, dc, g_skin.colours[SKC_CONTROL_EDGE], inner, SkinDpiOf(hwnd));
    PaintScrollBars(hwnd, dc);
    if (message == WM_NCPAINT && (entry = FindSkinnedWindow(hwnd)) != 0) ReadScrollState(hwnd, &entry->scroll);
    return result;
}
