/*
 * High contrast wins over the skin. A user who turns it on needs the
 * system's colours: the engine then leaves every window it skinned to its
 * own drawing (the windows stay in its table, so that it can take them up
 * again) and gives lists and rich edits the system's colours; when high
 * contrast goes off, the skin comes back. Either way everything is
 * repainted at once.
 */
#include "engine_state.h"

#include <commctrl.h>

int g_skinSuspended;

static int HighContrastIsOn(void) {
    HIGHCONTRASTW contrast;
    SkinMemset(&contrast, 0, sizeof contrast);
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

LRESULT PassOver(SkinnedWindow* entry, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) return ForwardNcDestroy(entry, hwnd, message, wParam, lParam);
    /* Still followed, so that the bars are kept up when the skin returns. */
    if (message == WM_SETREDRAW) entry->redrawOff = !wParam;
    return CallNext(entry, hwnd, message, wParam, lParam);
}

/* Windows are collected first: what is sent to them below may make the
   program create or destroy windows, which moves table entries. */
static HWND collected[SKINNED_WINDOW_TABLE_SIZE];
static unsigned collectedCount;

static void Collect(SkinnedWindow* entry) {
    if (collectedCount < SKINNED_WINDOW_TABLE_SIZE) collected[collectedCount++] = entry->hwnd;
}

static void TakeUpState(HWND hwnd) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry || !IsWindow(hwnd)) return;
    switch (entry->kind) {
        case WK_LIST: ColourList(hwnd); break;
        case WK_RICH_EDIT: ColourRichEdit(hwnd); break;
        case WK_FRAME: RefitFrameRegion(hwnd); break;
        default: break;
    }
}

void FollowHighContrast(void) {
    int on = HighContrastIsOn();
    if (on == g_skinSuspended) return;
    g_skinSuspended = on;
    collectedCount = 0;
    ForEachSkinnedWindow(Collect);
    unsigned count = collectedCount;
    for (unsigned i = 0; i < count; ++i) TakeUpState(collected[i]);
    for (unsigned i = 0; i < count; ++i) {
        HWND hwnd = collected[i];
        if (IsWindow(hwnd) && !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
            RedrawWindow(hwnd, 0, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}
