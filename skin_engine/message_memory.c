/*
 * A pointer that a message carries may come from any program on the desktop
 * (a sent WM_NOTIFY, WM_DPICHANGED): before the engine reads or writes
 * through one it asks whether those bytes are memory of this process that
 * allow it.
 */
#include "engine_state.h"

int IsMessageMemory(const void* at, unsigned size, int writable) {
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const DWORD wanted = writable ? (PAGE_READWRITE | PAGE_EXECUTE_READWRITE) : readable;
    UINT_PTR from = (UINT_PTR)at;
    UINT_PTR end = from + size;
    if (!at || end < from) return 0;
    while (from < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery((const void*)from, &info, sizeof info)) return 0;
        if (info.State != MEM_COMMIT || !(info.Protect & wanted) || (info.Protect & PAGE_GUARD)) return 0;
        from = (UINT_PTR)info.BaseAddress + info.RegionSize;
    }
    return 1;
}
