#pragma once
// WM_NOTIFY carries a pointer to its header, and any program on the desktop
// can send or post WM_NOTIFY to any window: its pointer then means nothing
// in this process.
#include <windows.h>
#include <commctrl.h>

// The header lParam points at, or null when those bytes are not committed,
// readable memory of this process.
const NMHDR* NotificationHeader(LPARAM lParam);

// A queued WM_NOTIFY whose header is not readable: the message loops drop
// it, since the common controls and a skin engine read the header of every
// notification they get (a posted one crashed the list view).
bool IsForgedNotification(const MSG& msg);
