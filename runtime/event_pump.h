#pragma once
#include <windows.h>

// Dispatches the messages already queued for the calling thread and returns
// when the queue is empty or the next message is the quit message, which
// stays queued for the message loop. Never waits for new messages. Keys of
// the runtime's windows are handled as the message loop handles them
// (runtime/dialog_keys.h).
void ProcessPendingEvents();

// What both message loops do with one message taken from the queue: a
// forged notification is dropped, a dialog key handled, anything else
// translated and dispatched.
void DispatchEvent(MSG& msg);
