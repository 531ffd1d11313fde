/*
 * Probes the address space by reserving the requested bytes, then releasing them at once.
 */
#include "runtime/address_room.h"

#include <windows.h>

bool HasAddressRoom(std::size_t bytes) {
    void* room = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
    if (!room) return false;
    VirtualFree(room, 0, MEM_RELEASE);
    return true;
}
