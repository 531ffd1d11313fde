/*
 * Edit boxes, rich edit boxes and labels. Plain edits and labels take their
 * colours from their parent (child_colours.c); a rich edit asks nobody, so
 * its colours are set on it, and colours the program sets later are turned
 * into the skin's. A flat border replaces the sunken edge.
 */
#include "engine_state.h"

#include <richedit.h>

/* Sent through EditProc: while the skin is suspended the system's colours
   go through (a background of the system's, text in its automatic colour). */
void ColourRichEdit(HWND hwnd) {
    SendMessageW(hwnd, EM_SETBKGNDCOLOR, 1, (LPARAM)g_skin.colours[SKC_EDIT_BG]);
    CHARFORMAT2W format;
    SkinMemset(&format, 0, sizeof format);
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR;
    format.dwEffects = CFE_AUTOCOLOR;
    format.crTextColor = g_skin.colours[SKC_EDIT_TEXT];
    SendMessageW(hwnd, EM_SETCHARFORMAT, SCF_ALL, (LPARAM)&format);
    SendMessageW(hwnd, EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&format);
}

/* The character formats of both character sets begin alike up to the text
   colour; only the colour is changed, in a copy. */
static LRESULT ForwardCharFormat(SkinnedWindow* entry, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const CHARFORMATW* given = (const CHARFORMATW*)lParam;
    union {
        CHARFORMATW format;
        unsigned char bytes[160];
    } copy;
    if (!given || given->cbSize < sizeof(CHARFORMATA) || given->cbSize > sizeof copy.bytes ||
        !(given->dwMask & CFM_COLOR))
        return CallNext(entry, hwnd, EM_SETCHARFORMAT, wParam, lParam);
    const unsigned char* from = (const unsigned char*)given;
    for (UINT i = 0; i < given->cbSize; ++i) copy.bytes[i] = from[i];
    copy.format.crTextColor = g_skin.colours[SKC_EDIT_TEXT];
    copy.format.dwEffects &= ~(DWORD)CFE_AUTOCOLOR;
    return CallNext(entry, hwnd, EM_SETCHARFORMAT, wParam, (LPARAM)&copy.format);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (g_skinSuspended) return PassOver(entry, hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) return ForwardNcDestroy(entry, hwnd, message, wParam, lParam);
    if (entry->kind == WK_LABEL) return CallNext(entry, hwnd, message, wParam, lParam);
    if (HandleScrollBarRepaint(hwnd, message)) return 0;
    switch (message) {
        case WM_NCPAINT:
        case WM_PRINT:
            return PaintNonClientAfter(entry, hwnd, message, wParam, lParam, g_skin.colours[SKC_EDIT_BG]);
        case WM_CREATE: {
            WindowKind kind = entry->kind;
            LRESULT result = CallNext(entry, hwnd, message, wParam, lParam);
            if (result != -1 && kind == WK_RICH_EDIT) ColourRichEdit(hwnd);
            return result;
        }
        default:
            break;
    }
    LRESULT result;
    if (message == EM_SETBKGNDCOLOR && entry->kind == WK_RICH_EDIT)
        result = CallNext(entry, hwnd, message, 0, (LPARAM)g_skin.colours[SKC_EDIT_BG]);
    else if (message == EM_SETCHARFORMAT && entry->kind == WK_RICH_EDIT)
        result = ForwardCharFormat(entry, hwnd, wParam, lParam);
    else
        result = CallNext(entry, hwnd, message, wParam, lParam);
    KeepScrollBarsSkinned(hwnd, message, wParam);
    return result;
}
