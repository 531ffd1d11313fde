#pragma once
// Whether the process's address space still has room for a piece of work.
// Some of the system's controls do not survive an allocation that fails
// (the rich edit faults), so work that would grow one by much is refused
// beforehand when the room is not there.
#include <cstddef>

// True when bytes of address space could be reserved in one piece now. The
// reservation is given back at once; nothing is committed.
bool HasAddressRoom(std::size_t bytes);
