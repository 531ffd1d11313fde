/*
 * A pointer that a message carries may come from any program on the desktop
 * (a sent WM_NOTIFY, WM_DPICHANGED): before the engine reads or writes
 * through one it asks whether those bytes are memory of this process that
 * allow it.
 */
#include "engine_state.h"

/* The committed part of the calling thread's stack, read from its thread
   block without a system call: controls notify with a header there, and
   every row added to a list sends one. It is readable and writable. */
static int IsOnThisThreadsStack(UINT_PTR from, UINT_PTR end) {
/* The headers' NtCurrentTeb reads the segment register through a pointer
   that the compiler takes for an empty array. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    const NT_TIB* block = (const NT_TIB*)NtCurrentTeb();
#pragma GCC diagnostic pop
    return from >= (UINT_PTR)block->StackLimit && end <= (UINT_PTR)block->StackBase;
}

int IsMessageMemory(const void* at, unsigned size, int writable) {
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const DWORD wanted = writable ? (PAGE_READWRITE | PAGE_EXECUTE_READWRITE) : readable;
    UINT_PTR from = (UINT_PTR)at;
    UINT_PTR end = from + size;
    if (!at || end < from) return 0;
    if (IsOnThisThreadsStack(from, end)) return 1;
    while (from < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery((const void*)from, &info, sizeof info)) return 0;
        if (info.State != MEM_COMMIT || !(info.Protect & wanted) || (info.Protect & PAGE_GUARD)) return 0;
        from = (UINT_PTR)info.BaseAddress + info.RegionSize;
    }
    return 1;
}
