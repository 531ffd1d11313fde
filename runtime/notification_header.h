#pragma once
// WM_NOTIFY carries a pointer to its header, and any program on the desktop
// can send or post WM_NOTIFY to any window: its pointer then means nothing
// in this process.
#include <windows.h>
#include <commctrl.h>

#include <cstddef>

// The size bytes lParam points at, or null when they are not committed,
// readable (and, when writable is asked for, writable) memory of this
// process. For every message that carries a pointer.
const void* MessagePointer(LPARAM lParam, std::size_t size, bool writable = false);

// The header lParam points at, or null when those bytes are not committed,
// readable memory of this process.
const NMHDR* NotificationHeader(LPARAM lParam);

// Any queued WM_NOTIFY: the message loops drop it. Notifications are sent,
// never posted, so a posted one is forged; and its header may point at
// memory that is readable in every process (the shared user data page) yet
// means nothing, which no check of readability tells.
bool IsForgedNotification(const MSG& msg);
