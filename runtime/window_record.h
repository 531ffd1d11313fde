#pragma once
// Where each of the runtime's top-level windows keeps its record, and how the
// parts below the window's procedure (the keys, the work cursor) find that
// record from a window handle without calling up into the window's code.
#include <windows.h>

#include <memory>

#include "runtime/window_state.h"

// The class of the runtime's top-level windows.
extern const wchar_t kRuntimeWindowClass[];

// Told by whoever registered the class (the window's code, with its
// procedure): RuntimeWindowOf knows the runtime's windows by its atom.
void NoteRuntimeWindowClass(ATOM atom);

// The window holds its record from now until DropRecord, which its
// WM_NCDESTROY calls; Window and Control handles may hold it longer.
void KeepRecord(HWND hwnd, const std::shared_ptr<WindowState>& record);
void DropRecord(HWND hwnd);

// The record that hwnd holds; null when it holds none. For the runtime's
// own windows only: any other window's user data is its own.
WindowState* RecordOf(HWND hwnd);

// On the window's thread: the record of hwnd when it is one of the runtime's
// top-level windows; null for any other window.
WindowState* RuntimeWindowOf(HWND hwnd);
