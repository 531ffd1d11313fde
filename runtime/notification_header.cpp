#include "runtime/notification_header.h"

#include <cstddef>
#include <cstdint>

namespace {

// True when size bytes from address are committed, readable (and writable
// when asked for) memory.
bool IsUsable(const void* address, std::size_t size, bool writable) {
    auto at = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t end = at + size;
    if (end < at) return false;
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
    // One VirtualQuery: under a microsecond, nothing beside the message.
    return at && IsUsable(at, size, writable) ? at : nullptr;
}

const NMHDR* NotificationHeader(LPARAM lParam) {
    return static_cast<const NMHDR*>(MessagePointer(lParam, sizeof(NMHDR)));
}
