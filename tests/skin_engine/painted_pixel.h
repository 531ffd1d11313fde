// One pixel of what a window paints into a memory DC of its client size:
// what the engine draws, read without the screen.
#pragma once

#include <windows.h>

#include <functional>

inline COLORREF PaintedPixel(HWND hwnd, int x, int y, const std::function<void(HDC)>& paint) {
    RECT client;
    GetClientRect(hwnd, &client);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    paint(memory);
    COLORREF pixel = GetPixel(memory, x, y);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixel;
}

// The pixel as the window prints its client area (WM_PRINTCLIENT).
inline COLORREF PrintedPixel(HWND hwnd, int x, int y) {
    return PaintedPixel(hwnd, x, y, [hwnd](HDC dc) {
        SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    });
}
