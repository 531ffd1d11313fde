#pragma once
// The runtime's private window messages. Any program on the desktop may send
// or post any message to any window, so these carry nothing that the handler
// has to trust: a control is named by its id and looked up in the window's
// own record, text travels through the control's record, never through the
// message, and every message carries this process's random key, without
// which it is ignored. The message number is registered under one fixed
// name; registered names can be read back by anyone, the key cannot.
#include <windows.h>

enum class PrivateRequest : unsigned {
    // To the top-level window. Argument: the list's control id.
    SuspendListRedraw = 1,
    // To the top-level window. Argument: the page (clamped to the pages).
    SelectPage,
    // To the top-level window. Argument: the label's control id.
    RefreshLabel,
    // To an edit: take the text gathered in its record. No argument.
    FlushEdit,
    // To the top-level window: show the pointer its work in progress asks
    // for now (runtime/busy_cursor.h). No argument.
    RefreshCursor,
};

// The argument travels in 24 bits: larger numbers arrive as kLargestArgument,
// smaller ones as kSmallestArgument (pages are clamped anyway; control ids
// are small).
constexpr int kLargestArgument = 0x7FFFFF;
constexpr int kSmallestArgument = -0x800000;

// The window message the requests travel in.
UINT PrivateMessageNumber();

// SendMessage of the request; the handler's result.
LRESULT SendPrivateMessage(HWND hwnd, PrivateRequest request, int argument = 0);
// PostMessage of the request; false when it could not be queued.
bool PostPrivateMessage(HWND hwnd, PrivateRequest request, int argument = 0);

// In a window procedure: true, with the request and its argument, when the
// message is one of this process's private messages with its key.
bool ReadPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, PrivateRequest& request, int& argument);
