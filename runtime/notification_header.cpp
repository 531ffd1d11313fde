#include "runtime/notification_header.h"

#include <cstddef>
#include <cstdint>

namespace {

// True when size bytes from address lie in the committed part of the calling
// thread's stack, read from its thread block without a system call.
bool IsOnThisThreadsStack(std::uintptr_t at, std::uintptr_t end) {
// The headers' NtCurrentTeb reads the segment register through a pointer
// that the compiler takes for an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    const auto* block = reinterpret_cast<const NT_TIB*>(NtCurrentTeb());
#pragma GCC diagnostic pop
    return at >= reinterpret_cast<std::uintptr_t>(block->StackLimit) &&
           end <= reinterpret_cast<std::uintptr_t>(block->StackBase);
}

// True when size bytes from address are committed, readable (and writable
// when asked for) memory.
bool IsUsable(const void* address, std::size_t size, bool writable) {
    auto at = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t end = at + size;
    if (end < at) return false;
    // Controls notify with a header on their stack: the common case needs no
    // question to the system, which every row added to a list would ask. The
    // committed stack is readable and writable.
    if (IsOnThisThreadsStack(at, end)) return true;
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    constexpr DWORD kWritable = PAGE_READWRITE | PAGE_EXECUTE_READWRITE;
    const DWORD wanted = writable ? kWritable : kReadable;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info)) return false;
        if (info.State != MEM_COMMIT || !(info.Protect & wanted) || (info.Protect & PAGE_GUARD)) return false;
        at = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

}  // namespace

bool IsForgedNotification(const MSG& msg) { return msg.message == WM_NOTIFY; }

const void* MessagePointer(LPARAM lParam, std::size_t size, bool writable) {
    const auto* at = reinterpret_cast<const void*>(lParam);
    return at && IsUsable(at, size, writable) ? at : nullptr;
}

const NMHDR* NotificationHeader(LPARAM lParam) {
    return static_cast<const NMHDR*>(MessagePointer(lParam, sizeof(NMHDR)));
}
