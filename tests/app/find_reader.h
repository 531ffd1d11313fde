#pragma once
// Finds the reader's window among top-level windows by its title, for
// EnumWindows or EnumThreadWindows: found is an HWND* set to the first
// visible window whose title begins with the program's name.
#include <windows.h>

#include <cwchar>

// Read as UTF-16: the name is found whatever the system's code page.
inline BOOL CALLBACK FindReader(HWND hwnd, LPARAM found) {
    static const wchar_t kName[] = L"青禾小说阅读器";
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    if (IsWindowVisible(hwnd) && std::wcsncmp(title, kName, std::wcslen(kName)) == 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}
