#pragma once
// The DPI a window is drawn at, and the system's figures for a DPI. Forms are
// laid out in pixels at 96 DPI and scaled from there. The functions that give
// a DPI per window, or figures for any DPI, exist only on newer systems: they
// are looked up at run time, and where they are missing the system's one DPI
// stands for every window.
#include <windows.h>

constexpr int kFormDpi = 96;

// The DPIs Windows can set a screen to; a DPI change to any other is forged.
constexpr int kLowestScreenDpi = 48;
constexpr int kHighestScreenDpi = 960;
constexpr bool IsScreenDpi(int dpi) { return dpi >= kLowestScreenDpi && dpi <= kHighestScreenDpi; }

// value, in pixels at 96 DPI, at dpi: rounded to the nearest pixel.
int ScaleToDpi(int value, int dpi);

// The DPI the system draws at (the same for all screens).
int SystemDpi();

// The DPI of the screen the window is on.
int DpiOfWindow(HWND hwnd);

// The room the frame of a window of this style takes around its client
// area at dpi, as AdjustWindowRectEx gives it for an empty client area
// (left and top negative).
RECT FrameAtDpi(DWORD style, DWORD exStyle, int dpi);

// The default GUI font at dpi: the stock font the system made for its own
// DPI, its height scaled to dpi.
LOGFONTW DefaultGuiFontAt(int dpi);
