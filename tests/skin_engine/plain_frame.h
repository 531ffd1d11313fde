#pragma once
// A top-level window class whose procedure is the default one: a frame the
// engine skins without any procedure of the program's in the way.
#include <windows.h>

inline const wchar_t* PlainFrameClass() {
    static const wchar_t* name = [] {
        WNDCLASSW frameClass{};
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.hInstance = GetModuleHandleW(nullptr);
        frameClass.lpszClassName = L"PlainFrame";
        frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        frameClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        RegisterClassW(&frameClass);
        return L"PlainFrame";
    }();
    return name;
}
