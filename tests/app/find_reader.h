#pragma once
// Finds the reader's window among top-level windows by its title, for
// EnumWindows or EnumThreadWindows: found is an HWND* set to the first
// visible window whose title begins with the program's name.
#include <windows.h>

#include <string>

inline BOOL CALLBACK FindReader(HWND hwnd, LPARAM found) {
    char title[64] = {};
    GetWindowTextA(hwnd, title, sizeof title);
    if (IsWindowVisible(hwnd) && std::string(title).rfind("青禾小说阅读器", 0) == 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}
