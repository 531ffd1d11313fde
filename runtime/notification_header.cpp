#include "runtime/notification_header.h"

#include <cstddef>
#include <cstdint>

namespace {

// True when size bytes from address are committed, readable memory.
bool IsReadable(const void* address, std::size_t size) {
    auto at = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t end = at + size;
    if (end < at) return false;
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info)) return false;
        if (info.State != MEM_COMMIT || !(info.Protect & kReadable) || (info.Protect & PAGE_GUARD)) return false;
        at = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

}  // namespace

bool IsForgedNotification(const MSG& msg) {
    return msg.message == WM_NOTIFY && !NotificationHeader(msg.lParam);
}

const NMHDR* NotificationHeader(LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // One VirtualQuery: under a microsecond, nothing beside the message.
    return header && IsReadable(header, sizeof *header) ? header : nullptr;
}
