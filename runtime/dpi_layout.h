#pragma once
// A window's form at the DPI of its screen: the window's outer size and the
// places, sizes, column widths and fonts of its controls, scaled from the
// form's 96-DPI figures when the window is made, and again when it moves to
// a screen of another DPI. At 96 DPI every figure is the form's own. Window's
// thread only.
#include <windows.h>

#include "runtime/window_form.h"
#include "runtime/window_state.h"

FormPlace PlaceAtDpi(const FormPlace& place, int dpi);

// The outer size at dpi of a window whose form gives it width × height at
// 96 DPI: the client area that leaves inside the 96-DPI frame, scaled, in
// the frame of dpi.
SIZE OuterSizeAtDpi(int width, int height, DWORD style, DWORD exStyle, int dpi);

// Sizes the new window for the DPI of its screen (recorded in state) and,
// when the form says so, centres it. Nothing changes at 96 DPI.
void FitNewWindowToDpi(HWND hwnd, const WindowForm& form, WindowState& state);

// The font a control of the form gets at the window's DPI (state.dpi). The
// default GUI font at the system's DPI is the stock font itself; every font
// made is recorded in state.ownedFonts, the default one once per DPI.
HFONT FormFont(const ControlFont& font, WindowState& state);

// The controls as the form places them at dpi, with fonts made for it
// (the old ones deleted once no control uses them) and list columns scaled
// from the DPI before. Controls are moved, never made again: what they hold
// stays.
void LayOutAtDpi(WindowState& window, int dpi);
