#pragma once
// A copy of a window's pixels as they are on the screen, frame included
// (read through its window DC), for comparing how windows are drawn.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct WindowCapture {
    int width = 0;
    int height = 0;
    // Top-down rows of 0x00RRGGBB.
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A top-down 32-bit bitmap of the size for dc (null: the screen's), its
// pixels, rows of 0x00RRGGBB, at *bits.
inline HBITMAP TopDownBitmap(HDC dc, int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Where the client area begins inside the window, in window pixels: x is
// the frame's border, y the border and the caption together.
inline POINT ClientOffset(HWND hwnd) {
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    return {origin.x - outer.left, origin.y - outer.top};
}

// What paint(memoryDc) draws into a top-down 32-bit bitmap of the size.
template <typename Paint>
WindowCapture PaintedPixels(int width, int height, Paint paint) {
    WindowCapture capture;
    capture.width = width;
    capture.height = height;
    capture.pixels.resize(static_cast<std::size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = TopDownBitmap(screen, width, height, &bits);
    HGDIOBJ old = SelectObject(memory, bitmap);
    paint(memory);
    GdiFlush();
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < capture.pixels.size(); ++i) capture.pixels[i] = source[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return capture;
}

// Other tests' windows may sit where this one is, and the window DC reads the
// screen: the window is kept above them while it is read.
inline WindowCapture CaptureWindow(HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    RECT outer;
    GetWindowRect(hwnd, &outer);
    HDC windowDc = GetWindowDC(hwnd);
    WindowCapture capture = PaintedPixels(outer.right - outer.left, outer.bottom - outer.top, [&](HDC memory) {
        BitBlt(memory, 0, 0, outer.right - outer.left, outer.bottom - outer.top, windowDc, 0, 0, SRCCOPY);
    });
    ReleaseDC(hwnd, windowDc);
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return capture;
}

// Writes the capture as a 32-bit top-down BMP file.
inline bool SaveBitmap(const WindowCapture& capture, const std::string& path) {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = capture.width;
    info.biHeight = -capture.height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    const DWORD bytes = static_cast<DWORD>(capture.pixels.size() * 4);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + bytes;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
                   std::fwrite(capture.pixels.data(), 4, capture.pixels.size(), out) == capture.pixels.size();
    return std::fclose(out) == 0 && written;
}

// Reads a file written by SaveBitmap; an empty capture when it cannot.
inline WindowCapture LoadBitmap32(const std::string& path) {
    WindowCapture capture;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return capture;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    if (std::fread(&file, sizeof file, 1, in) == 1 && std::fread(&info, sizeof info, 1, in) == 1 &&
        file.bfType == 0x4D42 && info.biBitCount == 32 && info.biHeight < 0 && info.biWidth > 0) {
        capture.width = info.biWidth;
        capture.height = -info.biHeight;
        capture.pixels.resize(static_cast<std::size_t>(capture.width) * capture.height);
        if (std::fread(capture.pixels.data(), 4, capture.pixels.size(), in) != capture.pixels.size()) {
            capture = WindowCapture{};
        }
    }
    std::fclose(in);
    return capture;
}
