#pragma once
// The threads that the program has started through the runtime's StartThread
// (the reader's table-of-contents workers) and that still run. They are told
// apart by the routine they began in, which the runtime shares between all of
// its threads and which one thread started here for the purpose shows. A test
// waits for none to be left before it looks at what they fill.
#include <windows.h>
#include <tlhelp32.h>

#include <functional>

#include "runtime/thread_start.h"

namespace program_threads {

// The routine thread `id` began in; null when it cannot be told.
inline void* StartRoutineOf(DWORD id) {
    using QueryThread = LONG(WINAPI*)(HANDLE, int, PVOID, ULONG, PULONG);
    constexpr int kThreadQuerySetWin32StartAddress = 9;
    static const auto query = reinterpret_cast<QueryThread>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
    if (!thread) return nullptr;
    void* start = nullptr;
    DWORD exitCode = 0;
    if (!query || query(thread, kThreadQuerySetWin32StartAddress, &start, sizeof(start), nullptr) != 0 ||
        !GetExitCodeThread(thread, &exitCode) || exitCode != STILL_ACTIVE)
        start = nullptr;
    CloseHandle(thread);
    return start;
}

inline void* RuntimeThreadRoutine() {
    static void* const routine = [] {
        HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        DWORD id = 0;
        void* start = nullptr;
        if (StartThread([&] {
                id = GetCurrentThreadId();
                SetEvent(started);
                WaitForSingleObject(release, INFINITE);
            }) &&
            WaitForSingleObject(started, 10000) == WAIT_OBJECT_0) {
            HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
            start = StartRoutineOf(id);
            SetEvent(release);
            if (thread) {
                WaitForSingleObject(thread, 10000);  // done with what it shares with this frame
                CloseHandle(thread);
            }
        }
        CloseHandle(started);
        CloseHandle(release);
        return start;
    }();
    return routine;
}

}  // namespace program_threads

// Threads started by StartThread that are still running; -1 when that cannot
// be told.
inline int RuntimeThreadsRunning() {
    void* routine = program_threads::RuntimeThreadRoutine();
    if (!routine) return -1;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int running = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId() &&
            program_threads::StartRoutineOf(entry.th32ThreadID) == routine)
            ++running;
    }
    CloseHandle(snapshot);
    return running;
}
