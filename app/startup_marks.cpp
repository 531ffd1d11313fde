/*
 * Marks go into a fixed array of kMostMarks slots, so noting one never allocates; those past the
 * sixteenth are dropped.
 */
#include "app/startup_marks.h"

#include <windows.h>

#include <cstdio>

namespace {

struct Mark {
    const char* step;
    double msSince1970;
};

constexpr int kMostMarks = 16;
Mark marks[kMostMarks];
int markCount = 0;
bool written = false;

double NowMsSince1970() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // FILETIME counts 100 ns from 1601; the Unix clock starts 11644473600 s later.
    constexpr ULONGLONG kUnixStart = 116444736000000000ULL;
    // Dividing 100 ns ticks by 10000 gives milliseconds, with the fraction that %.3f prints.
    return static_cast<double>(ticks - kUnixStart) / 10000.0;
}

}  // namespace

void MarkStartup(const char* step) {
    if (markCount < kMostMarks) marks[markCount++] = {step, NowMsSince1970()};
}

void WriteStartupMarks() {
    if (written) return;
    // Set before the variable is read, so a failed attempt is not retried.
    written = true;
    char path[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("QH_STARTUP_MARKS", path, sizeof path);
    // Zero means the variable is missing or empty; MAX_PATH or more means it did not fit.
    if (length == 0 || length >= sizeof path) return;
    std::FILE* file = std::fopen(path, "w");
    if (!file) return;
    for (int i = 0; i < markCount; ++i) std::fprintf(file, "%s %.3f\n", marks[i].step, marks[i].msSince1970);
    std::fclose(file);
}
