#pragma once
// The keyboard in the runtime's windows, as users know it from dialogs:
// - Tab and Shift+Tab move the focus through the controls with a tab stop
//   on the current page, in form order, going round;
// - Ctrl+Tab and Ctrl+Shift+Tab turn to the next or previous page, going
//   round, and put the focus on the page's first tab stop;
// - Enter on a list bound to a double-click runs that event for the
//   selected row (nothing without one); on a push button it clicks the
//   button; anywhere else it clicks the window's default push button while
//   that one is shown. A held Enter acts once: its repeats are ignored.
// The runtime's forms have no editable multi-line edit, so no control keeps
// Tab or Enter for itself. Every other key goes through the system's dialog
// handling.
#include <windows.h>

struct WindowState;

// For every loop that takes the window thread's messages, before they are
// translated: true when msg was handled here and must not be dispatched.
bool HandleDialogKeys(MSG& msg);

// The control id of the window's default push button, 0 without one.
int DefaultButtonId(WindowState& window);
