#include "runtime/thread_start.h"

#include <mutex>
#include <vector>

namespace {

// The handles of started threads that may still run. The record is never
// destroyed: threads are started and waited for while the process ends.
struct StartedThreads {
    std::mutex mutex;
    std::vector<HANDLE> handles;
};

StartedThreads& Started() {
    static auto* threads = new StartedThreads;
    return *threads;
}

bool HasEnded(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

// Closes and drops the handles of threads that have ended.
void ForgetEnded(std::vector<HANDLE>& handles) {
    std::erase_if(handles, [](HANDLE thread) {
        if (!HasEnded(thread)) return false;
        CloseHandle(thread);
        return true;
    });
}

DWORD WINAPI ThreadEntry(LPVOID parameter) {
    auto* routine = static_cast<std::function<void()>*>(parameter);
    (*routine)();
    delete routine;
    return 0;
}

// Waits for thread until timeoutMilliseconds have passed since start (a tick
// count), answering messages sent to this thread meanwhile. True when the
// thread has ended.
bool WaitAnswering(HANDLE thread, DWORD start, DWORD timeoutMilliseconds) {
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        const DWORD remaining = elapsed >= timeoutMilliseconds ? 0 : timeoutMilliseconds - elapsed;
        const DWORD result = MsgWaitForMultipleObjects(1, &thread, FALSE, remaining, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_OBJECT_0 + 1) return false;
        // Only sent messages are handled: posted ones stay for whoever pumps next.
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (remaining == 0) return HasEnded(thread);
    }
}

}  // namespace

bool StartThread(std::function<void()> routine) {
    if (!routine) return false;
    auto* owned = new std::function<void()>(std::move(routine));
    HANDLE thread = CreateThread(nullptr, 0, ThreadEntry, owned, 0, nullptr);
    if (!thread) {
        delete owned;
        return false;
    }
    // Kept until the thread is seen to have ended, so that the program's end
    // can wait for it.
    StartedThreads& started = Started();
    std::lock_guard<std::mutex> lock(started.mutex);
    ForgetEnded(started.handles);
    started.handles.push_back(thread);
    return true;
}

bool WaitForStartedThreads(DWORD timeoutMilliseconds) {
    // Copies of the handles: a thread started meanwhile may close the list's.
    std::vector<HANDLE> waited;
    bool allEnded = true;
    {
        StartedThreads& started = Started();
        std::lock_guard<std::mutex> lock(started.mutex);
        ForgetEnded(started.handles);
        for (HANDLE thread : started.handles) {
            HANDLE copy = nullptr;
            if (DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0))
                waited.push_back(copy);
            else
                allEnded = false;
        }
    }
    const DWORD start = GetTickCount();
    for (HANDLE thread : waited) {
        if (!WaitAnswering(thread, start, timeoutMilliseconds)) allEnded = false;
        CloseHandle(thread);
    }
    return allEnded;
}
