#pragma once
// Where a rich edit lays out its lines: inside its client area, left of its
// scroll bar. Window's thread only.
#include <windows.h>

// Keeps the rich edit's formatting rectangle inside its client area, with
// the insets the control chose.
void KeepRichEditLinesInside(HWND edit);

// After the rich edit's size changed: its lines wrap inside its new client
// area.
void RefitRichEditLines(HWND edit);
