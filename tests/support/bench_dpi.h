#pragma once
// The DPI of the bench a test runs on (scripts/bench-dpi), and figures of
// the form scaled to it, computed here apart from the runtime's own scaling.
#include <windows.h>

#include <cstdlib>

// value at 96 DPI at dpi, to the nearest pixel.
inline int Scaled(int value, int dpi) { return (value * dpi + 48) / 96; }

// The DPI that scripts/bench-dpi set for this run (0 outside it).
inline int BenchDpi() {
    const char* dpi = std::getenv("QH_BENCH_DPI");
    return dpi ? std::atoi(dpi) : 0;
}

// The DPI that the system reports to this process.
inline int SystemDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}
