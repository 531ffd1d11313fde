#pragma once
// Starting a routine on a thread of its own, and, when the program ends,
// waiting a bounded time for such threads.
#include <windows.h>

#include <functional>

// Runs routine on a new thread (default stack size) and returns at once;
// nobody waits for the thread while the program runs. False when the thread
// could not be started.
bool StartThread(std::function<void()> routine);

// Waits until every thread that StartThread started has ended, for at most
// timeoutMilliseconds (0: only looks). Messages sent to the calling thread
// meanwhile are handled, so a thread that waits for the caller's window
// services can end. True when no such thread is left running.
bool WaitForStartedThreads(DWORD timeoutMilliseconds);
