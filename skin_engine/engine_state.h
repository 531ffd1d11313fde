/*
 * The engine's state: the attached skin with its GDI objects, and the table
 * of windows it has subclassed. Everything runs on the thread that attached
 * the skin (the hook is local to that thread).
 */
#ifndef SKIN_ENGINE_ENGINE_STATE_H
#define SKIN_ENGINE_ENGINE_STATE_H

#include <windows.h>

#include "skin_format.h"

typedef struct Skin {
    COLORREF colours[SKC_COLOUR_COUNT];
    int metrics[SKM_METRIC_COUNT];
    LOGFONTW fonts[SKF_FONT_COUNT];
    int hasFont[SKF_FONT_COUNT];
    /* Background tile (BGR triples), if the block has one. */
    int tileWidth;
    int tileHeight;
    const unsigned char* tilePixels;
} Skin;

/* GDI objects made from the skin. */
typedef struct SkinObjects {
    HFONT fonts[SKF_FONT_COUNT];
    HBRUSH windowBrush; /* the tile, or the window colour */
    HBRUSH pageBrush;   /* the tile, or the page colour */
    HBRUSH editBrush;
    HBRUSH listBrush;
} SkinObjects;

extern Skin g_skin;
extern SkinObjects g_objects;

/* Reads and checks a block; fills *skin only when it returns SKIN_OK. */
int ParseSkinBlock(const unsigned char* data, unsigned length, Skin* skin);
/* Makes the GDI objects of g_skin, replacing the previous ones. */
void MakeSkinObjects(void);
/* Deletes them (on unload). */
void DeleteSkinObjects(void);

typedef enum WindowKind {
    WK_NONE,
    WK_FRAME,
    WK_TAB,
    WK_BUTTON,
    WK_LIST,
    WK_HEADER,
    WK_EDIT,
    WK_RICH_EDIT,
    WK_LABEL
} WindowKind;

/* What a window's scroll bars showed when the engine last looked. */
typedef struct ScrollState {
    DWORD style;       /* WS_VSCROLL, WS_HSCROLL */
    int figures[2][4]; /* vertical, horizontal: min, max, page, position */
} ScrollState;

/* Where a top-level window's caption buttons lie, found by hit tests, and
   what they were found for: asking the default hit test pixel by pixel
   costs a hundred calls or so, too many for every paint of the frame. */
typedef struct CaptionCells {
    int width, height, clientLeft, clientTop, captionBottom, dpi, buttonWidth;
    DWORD style, exStyle;
    int sysLeft, sysRight, minLeft, minRight, maxLeft, maxRight, closeLeft, closeRight;
} CaptionCells;

typedef struct SkinnedWindow {
    HWND hwnd;
    WNDPROC next;       /* the procedure behind ours */
    WNDPROC frontNext;  /* behind our front procedure, once one is in place */
    WNDPROC proc;       /* the stub put into the window for our procedure */
    WNDPROC frontProc;  /* the stub for our front procedure, or 0 */
    WindowKind kind;
    int hot;
    int active;
    int trackedWidth;
    int trackedHeight;
    int trackedRadius;
    int dpi; /* top-level windows: the DPI of the last WM_DPICHANGED, 0 before one */
    int redrawOff; /* WM_SETREDRAW FALSE seen, and not yet TRUE */
    int repaintPosted; /* a repaint of the scroll bars is on its way */
    ScrollState scroll;
    CaptionCells cells; /* top-level windows; width 0 until first found */
} SkinnedWindow;

#define SKINNED_WINDOW_TABLE_SIZE 512

/* Entries move when another is removed: look an entry up again after
   anything that may have destroyed a window. */
SkinnedWindow* FindSkinnedWindow(HWND hwnd);
SkinnedWindow* AddSkinnedWindow(HWND hwnd, WindowKind kind);
void RemoveSkinnedWindow(HWND hwnd);
/* Every entry in the table; visit must not add or remove entries. */
void ForEachSkinnedWindow(void (*visit)(SkinnedWindow* entry));
void ForgetAllSkinnedWindows(void);
/* How many slots a lookup of hwnd visits (for the table's tests). */
unsigned SkinnedWindowLookupLength(HWND hwnd);

/* The addresses the engine puts into windows: one small stub per window
   procedure put in place, outside the engine's image, which jumps to the
   engine's procedure. Null when none is left. */
WNDPROC TakeProcStub(WNDPROC engineProc);
void ReleaseProcStub(WNDPROC stub);
/* On unload, for a stub still in a window's chain behind a procedure of
   someone else: from now on it calls original. */
void PassProcStubTo(WNDPROC stub, WNDPROC original);
/* On unload, after PassProcStubTo for every stub still needed: the stubs
   not needed lead to the default procedure; the stubs' memory is released
   when none was needed, else kept for the life of the process. */
void RetireProcStubs(void);

/* Window procedures, by kind. */
LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FrontProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/* Passes a message to the procedure behind ours, or to the default one. */
LRESULT CallNext(SkinnedWindow* window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
/* WM_NCDESTROY: forgets the window and passes the message on, as CallNext. */
LRESULT ForwardNcDestroy(SkinnedWindow* entry, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/* High contrast (high_contrast.c). While it is on, the engine draws nothing
   and every procedure of it hands the message on as if it were not there. */
extern int g_skinSuspended;
/* WM_SYSCOLORCHANGE, WM_SETTINGCHANGE: asks the system whether high
   contrast is on; when that changed, every skinned window follows and is
   repainted at once. */
void FollowHighContrast(void);
/* The message handed on while suspended (WM_NCDESTROY still forgets). */
LRESULT PassOver(SkinnedWindow* entry, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
/* The colours and shape a window takes from the skin, or gives back to the
   system while suspended. */
void ColourList(HWND hwnd);
void ColourRichEdit(HWND hwnd);
void RefitFrameRegion(HWND hwnd);

/* Scroll bars (scroll_bar_skin.c). Paints the window's standard bars in
   the skin, into a DC whose origin is the window's top-left (0: the
   window's own DC). */
void PaintScrollBars(HWND hwnd, HDC windowDc);
/* After the window has handled a message: paints its bars again where the
   platform may have drawn them meanwhile. */
void KeepScrollBarsSkinned(HWND hwnd, UINT message, WPARAM wParam);
/* The engine's own message that KeepScrollBarsSkinned posts: true when
   message is it (and the bars have been painted). */
int HandleScrollBarRepaint(HWND hwnd, UINT message);
/* WM_NCPAINT, WM_PRINT: the flat edge and the bars over the platform's. */
LRESULT PaintNonClientAfter(SkinnedWindow* entry, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            COLORREF inner);

/* Grid lines of a report list in the skin's line colour, over the list's. */
void DrawListGridLines(HWND hwnd, HDC dc);

/* Colours and notifications that hwnd, a skinned parent, answers for its
   children. True when handled; *result is then the answer. */
int HandleChildColours(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

/* True when size bytes at at are committed memory of this process that can
   be read (and written, when writable): for pointers carried by messages. */
int IsMessageMemory(const void* at, unsigned size, int writable);

/* DPI (dpi_scale.c). A skin gives every length at 96 DPI; the engine draws
   each window at the DPI of its screen. */
#define SKIN_BASE_DPI 96
/* The DPIs Windows can set a screen to. */
#define SKIN_LOWEST_DPI 48
#define SKIN_HIGHEST_DPI 960
int SkinDpiOf(HWND hwnd);
/* value, in pixels at 96 DPI, at dpi: rounded to the nearest pixel. */
int SkinScale(int value, int dpi);
/* A GetSystemMetrics figure as the system gives it at dpi. */
int SkinMetricAt(int index, int dpi);
/* The skin's font of that slot at dpi, 0 when the block has none. */
HFONT SkinFontAt(int slot, int dpi);
void DeleteScaledFonts(void);

/* Drawing helpers. Lines are "width" pixels thick, inside the rectangle. */
void FillGradient(HDC dc, const RECT* rect, COLORREF top, COLORREF bottom);
void FillSolid(HDC dc, const RECT* rect, COLORREF colour);
void FrameSolid(HDC dc, const RECT* rect, COLORREF colour);
void FrameThick(HDC dc, const RECT* rect, COLORREF colour, int width);
void FillRounded(HDC dc, const RECT* rect, int radius, COLORREF fill, COLORREF edge, int width);
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour, int width);
/* windowDc: a DC whose origin is the window's top-left, 0 for its own. */
void DrawFlatClientEdge(HWND hwnd, HDC windowDc, COLORREF outer, COLORREF inner, int dpi);
/* WM_PAINT / WM_PRINTCLIENT: paints into the DC that WM_PRINTCLIENT hands
   over (wParam), or between BeginPaint and EndPaint. */
typedef void (*ClientPainter)(HWND hwnd, HDC dc, SkinnedWindow* entry);
void PaintClient(HWND hwnd, WPARAM printDc, SkinnedWindow* entry, ClientPainter paint);
/* The skin's font of the slot at dpi, else the window's own font (hwnd may
   be 0), else the default GUI font. */
HFONT FontOrWindowFont(int slot, HWND hwnd, int dpi);

void* SkinMemset(void* destination, int value, unsigned count);

#endif
