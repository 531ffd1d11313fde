#pragma once
// WM_NOTIFY carries a pointer to its header, and any program on the desktop
// can send or post WM_NOTIFY to any window: its pointer then means nothing
// in this process.
#include <windows.h>
#include <commctrl.h>

// The header lParam points at, or null when those bytes are not committed,
// readable memory of this process.
const NMHDR* NotificationHeader(LPARAM lParam);
