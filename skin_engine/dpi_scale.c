/*
 * The DPI the engine draws a window at, and what a skin gives at 96 DPI
 * scaled to it: lengths, the system's metrics and the skin's fonts. The
 * per-window and per-DPI functions of newer systems are looked up at run
 * time; without them the system's one DPI holds for every window.
 */
#include "engine_state.h"

typedef UINT(WINAPI* DpiForWindowFunction)(HWND);
typedef int(WINAPI* MetricForDpiFunction)(int, UINT);

static int lookedUp;
static DpiForWindowFunction dpiForWindow;
static MetricForDpiFunction metricForDpi;

/* Fonts of the skin made for DPIs other than 96, a few DPIs at a time. */
#define SCALED_FONT_SETS 4
typedef struct ScaledFonts {
    int dpi;
    HFONT fonts[SKF_FONT_COUNT];
} ScaledFonts;
static ScaledFonts scaledFonts[SCALED_FONT_SETS];
static int nextFontSet;

static void LookUp(void) {
    if (lookedUp) return;
    lookedUp = 1;
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return;
    dpiForWindow = (DpiForWindowFunction)(void*)GetProcAddress(user32, "GetDpiForWindow");
    metricForDpi = (MetricForDpiFunction)(void*)GetProcAddress(user32, "GetSystemMetricsForDpi");
}

static int SystemDpi(void) {
    HDC screen = GetDC(0);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(0, screen);
    return dpi > 0 ? dpi : SKIN_BASE_DPI;
}

int SkinDpiOf(HWND hwnd) {
    /* A top-level window told of its DPI answers for itself and its children. */
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : 0;
    SkinnedWindow* entry = root ? FindSkinnedWindow(root) : 0;
    if (entry && entry->dpi > 0) return entry->dpi;
    LookUp();
    if (dpiForWindow && hwnd) {
        UINT dpi = dpiForWindow(hwnd);
        if (dpi > 0) return (int)dpi;
    }
    return SystemDpi();
}

int SkinScale(int value, int dpi) { return dpi == SKIN_BASE_DPI ? value : MulDiv(value, dpi, SKIN_BASE_DPI); }

int SkinMetricAt(int index, int dpi) {
    LookUp();
    if (metricForDpi) return metricForDpi(index, (UINT)dpi);
    int system = SystemDpi();
    int value = GetSystemMetrics(index);
    return dpi == system ? value : MulDiv(value, dpi, system);
}

HFONT SkinFontAt(int slot, int dpi) {
    if (slot < 0 || slot >= SKF_FONT_COUNT || !g_skin.hasFont[slot]) return 0;
    if (dpi == SKIN_BASE_DPI || dpi <= 0) return g_objects.fonts[slot];
    for (int i = 0; i < SCALED_FONT_SETS; ++i) {
        if (scaledFonts[i].dpi == dpi && scaledFonts[i].fonts[slot]) return scaledFonts[i].fonts[slot];
    }
    ScaledFonts* set = 0;
    for (int i = 0; i < SCALED_FONT_SETS && !set; ++i) {
        if (scaledFonts[i].dpi == dpi) set = &scaledFonts[i];
    }
    if (!set) {
        /* The oldest set makes room; no font of it is selected anywhere,
           since painting selects a font only while it draws. */
        set = &scaledFonts[nextFontSet];
        nextFontSet = (nextFontSet + 1) % SCALED_FONT_SETS;
        for (int i = 0; i < SKF_FONT_COUNT; ++i) {
            if (set->fonts[i]) DeleteObject(set->fonts[i]);
            set->fonts[i] = 0;
        }
        set->dpi = dpi;
    }
    LOGFONTW font = g_skin.fonts[slot];
    font.lfHeight = MulDiv(font.lfHeight, dpi, SKIN_BASE_DPI);
    font.lfWidth = MulDiv(font.lfWidth, dpi, SKIN_BASE_DPI);
    set->fonts[slot] = CreateFontIndirectW(&font);
    return set->fonts[slot] ? set->fonts[slot] : g_objects.fonts[slot];
}

void DeleteScaledFonts(void) {
    for (int i = 0; i < SCALED_FONT_SETS; ++i) {
        for (int j = 0; j < SKF_FONT_COUNT; ++j) {
            if (scaledFonts[i].fonts[j]) DeleteObject(scaledFonts[i].fonts[j]);
            scaledFonts[i].fonts[j] = 0;
        }
        scaledFonts[i].dpi = 0;
    }
    nextFontSet = 0;
}
