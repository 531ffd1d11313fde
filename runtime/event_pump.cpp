#include "runtime/event_pump.h"

#include <windows.h>

#include "runtime/dialog_keys.h"
#include "runtime/notification_header.h"

void ProcessPendingEvents() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT) return;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
        // The keyboard works as in the message loop, also while a fetch pumps.
        DispatchEvent(msg);
    }
}

void DispatchEvent(MSG& msg) {
    if (IsForgedNotification(msg)) return;
    if (HandleDialogKeys(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}
