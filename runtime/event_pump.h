#pragma once
// Dispatches the messages already queued for the calling thread and returns
// when the queue is empty or the next message is the quit message, which
// stays queued for the message loop. Never waits for new messages. Keys of
// the runtime's windows are handled as the message loop handles them
// (runtime/dialog_keys.h).
void ProcessPendingEvents();
