#pragma once
// What a window shows, read through the wide interface and given as Text:
// the same on every system code page, as the user sees it.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "text/utf16_text.h"

// A window's own text (caption, label, button, edit).
inline Text WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 2, L'\0');
    int copied = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
    return WideToText(text.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

// The caption of a tab control's page.
inline Text TabCaption(HWND tab, int page) {
    wchar_t caption[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = sizeof caption / sizeof caption[0];
    if (!SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item))) return "";
    return WideToText(item.pszText, wcslen(item.pszText));
}

// The title and width of a list view's column; width -1 when the list has
// no such column.
struct ColumnHeading {
    Text title;
    int width = -1;
};
inline ColumnHeading ListColumn(HWND list, int index) {
    wchar_t title[64] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title / sizeof title[0];
    if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column))) return {};
    return {WideToText(column.pszText, wcslen(column.pszText)), column.cx};
}
