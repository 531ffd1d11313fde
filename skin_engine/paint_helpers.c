/*
 * Drawing helpers and the GDI objects made from the attached skin.
 */
#include "engine_state.h"

/* Holds the attached skin and the GDI objects made from it, together with the drawing routines
   that skinned windows paint with. MakeSkinObjects rebuilds the fonts and four brushes from
   g_skin, and DeleteSkinObjects empties every slot; both call DeleteScaledFonts first. The fill,
   frame, gradient, rounded and line helpers draw in the colour given and put back whatever they
   set or selected in the DC. PaintClient hands a painter either a DC the message supplies or one
   from BeginPaint. */
Skin g_skin;
SkinObjects g_objects;

/* Room for the largest tile as 32-bit pixels; the bitmap copies it. */
static DWORD tileScratch[SKIN_MAX_TILE_SIDE * SKIN_MAX_TILE_SIDE];

/* Returns 0 when there is no tile or the skin's metric turns it off. Each 3-byte pixel becomes one
   32-bit word with byte 0 lowest, so bytes 10,20,30 give 0x001E140A, which 32-bit BI_RGB reads as
   blue 10, green 20, red 30. */
static HBRUSH MakeTileBrush(void) {
    if (!g_skin.tilePixels || !g_skin.metrics[SKM_USE_TILE]) return 0;
    int width = g_skin.tileWidth, height = g_skin.tileHeight;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = g_skin.tilePixels + (y * width + x) * 3;
            tileScratch[y * width + x] = (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16);
        }
    }
    BITMAPINFO info;
    SkinMemset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; /* rows top-down, as stored */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(0);
    if (!screen) return 0;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HBRUSH brush = 0;
    if (bitmap) {
        /* SetDIBits converts the scratch pixels into the screen-compatible bitmap; if it fails, no
           brush is made and 0 is returned. */
        if (SetDIBits(screen, bitmap, 0, (UINT)height, tileScratch, &info, DIB_RGB_COLORS))
            brush = CreatePatternBrush(bitmap);
        /* The brush keeps its own copy of the pattern. */
        DeleteObject(bitmap);
    }
    ReleaseDC(0, screen);
    return brush;
}

/* Whatever object is in the slot is deleted before made is stored; a made of 0 leaves the slot
   empty. */
static void Replace(HGDIOBJ* slot, HGDIOBJ made) {
    if (*slot) DeleteObject(*slot);
    *slot = made;
}

void MakeSkinObjects(void) {
    DeleteScaledFonts();
    for (int i = 0; i < SKF_FONT_COUNT; ++i)
        Replace((HGDIOBJ*)&g_objects.fonts[i], g_skin.hasFont[i] ? CreateFontIndirectW(&g_skin.fonts[i]) : 0);
    /* A tile that fails or is absent gives solid brushes instead. */
    HBRUSH tile = MakeTileBrush();
    Replace((HGDIOBJ*)&g_objects.windowBrush, tile ? tile : CreateSolidBrush(g_skin.colours[SKC_WINDOW_BG]));
    /* The page slot gets its own tile brush because Replace deletes each slot's object separately,
       so one shared brush would be deleted twice. This must run before tilePixels is cleared. */
    HBRUSH pageTile = tile ? MakeTileBrush() : 0;
    Replace((HGDIOBJ*)&g_objects.pageBrush, pageTile ? pageTile : CreateSolidBrush(g_skin.colours[SKC_PAGE_BG]));
    Replace((HGDIOBJ*)&g_objects.editBrush, CreateSolidBrush(g_skin.colours[SKC_EDIT_BG]));
    Replace((HGDIOBJ*)&g_objects.listBrush, CreateSolidBrush(g_skin.colours[SKC_LIST_BG]));
    /* The tile's pixels belong to the caller's block: not kept. */
    g_skin.tilePixels = 0;
}

void DeleteSkinObjects(void) {
    DeleteScaledFonts();
    for (int i = 0; i < SKF_FONT_COUNT; ++i) Replace((HGDIOBJ*)&g_objects.fonts[i], 0);
    Replace((HGDIOBJ*)&g_objects.windowBrush, 0);
    Replace((HGDIOBJ*)&g_objects.pageBrush, 0);
    Replace((HGDIOBJ*)&g_objects.editBrush, 0);
    Replace((HGDIOBJ*)&g_objects.listBrush, 0);
}

/* Lookup order is the skin's font for the slot at this DPI, then the window's WM_GETFONT font,
   then the stock GUI font. A null hwnd skips the middle step. */
HFONT FontOrWindowFont(int slot, HWND hwnd, int dpi) {
    HFONT skinFont = SkinFontAt(slot, dpi);
    if (skinFont) return skinFont;
    HFONT own = hwnd ? (HFONT)SendMessageW(hwnd, WM_GETFONT, 0, 0) : 0;
    return own ? own : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

void FillSolid(HDC dc, const RECT* rect, COLORREF colour) {
    COLORREF old = SetBkColor(dc, colour);
    /* ETO_OPAQUE with no text fills rect with the background colour alone. */
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, rect, 0, 0, 0);
    SetBkColor(dc, old);
}

void FrameSolid(HDC dc, const RECT* rect, COLORREF colour) { FrameThick(dc, rect, colour, 1); }

/* Four bands, each width pixels thick, lie inside rect; the corners are painted twice. */
void FrameThick(HDC dc, const RECT* rect, COLORREF colour, int width) {
    if (width < 1) width = 1;
    RECT edge;
    edge = *rect; edge.bottom = edge.top + width; FillSolid(dc, &edge, colour);
    edge = *rect; edge.top = edge.bottom - width; FillSolid(dc, &edge, colour);
    edge = *rect; edge.right = edge.left + width; FillSolid(dc, &edge, colour);
    edge = *rect; edge.left = edge.right - width; FillSolid(dc, &edge, colour);
}

/* Step 0 gives a and step equal to steps gives b; with a=0, b=255 and step 2 of 4 the result is
   127, because of integer division. */
static int Mix(int a, int b, int step, int steps) { return a + (b - a) * step / steps; }

void FillGradient(HDC dc, const RECT* rect, COLORREF top, COLORREF bottom) {
    int height = rect->bottom - rect->top;
    if (height <= 0) return;
    /* A height of 1 would make steps 0 in Mix. */
    if (top == bottom || height == 1) {
        FillSolid(dc, rect, top);
        return;
    }
    for (int y = 0; y < height; ++y) {
        RECT line = {rect->left, rect->top + y, rect->right, rect->top + y + 1};
        COLORREF colour = RGB(Mix(GetRValue(top), GetRValue(bottom), y, height - 1),
                              Mix(GetGValue(top), GetGValue(bottom), y, height - 1),
                              Mix(GetBValue(top), GetBValue(bottom), y, height - 1));
        FillSolid(dc, &line, colour);
    }
}

void FillRounded(HDC dc, const RECT* rect, int radius, COLORREF fill, COLORREF edge, int width) {
    if (width < 1) width = 1;
    /* A radius of 0 or less gives a square fill with a square frame. */
    if (radius <= 0) {
        FillSolid(dc, rect, fill);
        FrameThick(dc, rect, edge, width);
        return;
    }
    HBRUSH brush = CreateSolidBrush(fill);
    /* A wider pen is kept inside the shape, as the thin one is. */
    HPEN pen = CreatePen(width > 1 ? PS_INSIDEFRAME : PS_SOLID, width, edge);
    /* If either object cannot be made, the shape is filled without an edge. */
    if (!brush || !pen) {
        if (brush) DeleteObject(brush);
        if (pen) DeleteObject(pen);
        FillSolid(dc, rect, fill);
        return;
    }
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    /* RoundRect takes the corner ellipse's width and height, so it is given twice the radius. */
    RoundRect(dc, rect->left, rect->top, rect->right, rect->bottom, radius * 2, radius * 2);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int width) {
    HPEN pen = CreatePen(PS_SOLID, width < 1 ? 1 : width, colour);
    if (!pen) return;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, 0);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

/* Replaces the sunken 3-D edge of a WS_EX_CLIENTEDGE control by a flat
   line and the inner colour up to the client area; the default has already
   drawn the scroll bars inside it. */
void DrawFlatClientEdge(HWND hwnd, HDC windowDc, COLORREF outer, COLORREF inner, int dpi) {
    if (!(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) return;
    HDC dc = windowDc ? windowDc : GetWindowDC(hwnd);
    if (!dc) return;
    RECT window;
    GetWindowRect(hwnd, &window);
    /* The edge is as wide as the system makes it at the window's DPI. */
    int edge = SkinMetricAt(SM_CXEDGE, dpi);
    /* The edge is at least 2 pixels, so both bands get at least a pixel. With edge 2 and a scaled
       line of 1, the outer band is 1 and the inner band is 1. */
    if (edge < 2) edge = 2;
    int line = SkinScale(1, dpi);
    if (line > edge - 1) line = edge - 1;
    /* Window-DC coordinates start at the window's top-left, so the rect runs from 0,0. */
    RECT rect = {0, 0, window.right - window.left, window.bottom - window.top};
    FrameThick(dc, &rect, outer, line);
    InflateRect(&rect, -line, -line);
    FrameThick(dc, &rect, inner, edge - line);
    if (!windowDc) ReleaseDC(hwnd, dc);
}

void PaintClient(HWND hwnd, WPARAM printDc, SkinnedWindow* entry, ClientPainter paint) {
    /* A nonzero wParam is a DC from the sender; drawing there without BeginPaint leaves the update
       region alone. */
    if (printDc) {
        paint(hwnd, (HDC)printDc, entry);
        return;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    /* EndPaint runs even when BeginPaint returned no DC. */
    if (dc) paint(hwnd, dc, entry);
    EndPaint(hwnd, &ps);
}
