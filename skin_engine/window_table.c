/*
 * The windows the engine has subclassed, with what it keeps per window. A
 * plain table rather than window properties: a property costs a call to the
 * window server on some platforms, on every message.
 *
 * Open addressing with linear probing. A removed entry is not marked but
 * filled by shifting later entries of its probe run back, so that a lookup
 * always stops at the first empty slot: however many windows have come and
 * gone, finding an unknown window visits only the run it would belong to.
 * Entries therefore move when another one is removed: a pointer to an entry
 * is good only until the next removal.
 */
#include "engine_state.h"

static SkinnedWindow table[SKINNED_WINDOW_TABLE_SIZE];

static unsigned HomeOf(HWND hwnd) { return ((unsigned)(UINT_PTR)hwnd >> 2) % SKINNED_WINDOW_TABLE_SIZE; }

static unsigned NextSlot(unsigned slot) { return (slot + 1) % SKINNED_WINDOW_TABLE_SIZE; }

/* The slot holding hwnd, or the empty slot where its run ends, or -1 when
   the table is full and hwnd is not in it; *visited counts the slots seen. */
static int SlotFor(HWND hwnd, unsigned* visited) {
    unsigned slot = HomeOf(hwnd);
    for (unsigned n = 0; n < SKINNED_WINDOW_TABLE_SIZE; ++n, slot = NextSlot(slot)) {
        if (visited) *visited = n + 1;
        if (table[slot].hwnd == hwnd || !table[slot].hwnd) return (int)slot;
    }
    return -1;
}

SkinnedWindow* FindSkinnedWindow(HWND hwnd) {
    if (!hwnd) return 0;
    int slot = SlotFor(hwnd, 0);
    return slot >= 0 && table[slot].hwnd == hwnd ? &table[slot] : 0;
}

SkinnedWindow* AddSkinnedWindow(HWND hwnd, WindowKind kind) {
    if (!hwnd) return 0;
    int slot = SlotFor(hwnd, 0);
    if (slot < 0 || table[slot].hwnd) return 0; /* full, or already there */
    SkinnedWindow* entry = &table[slot];
    SkinMemset(entry, 0, sizeof *entry);
    entry->hwnd = hwnd;
    entry->kind = kind;
    return entry;
}

/* True when an entry whose run starts at home may sit in slot to after
   slot from has been emptied: its home does not lie cyclically in
   (from, to]. */
static int MayMoveBack(unsigned home, unsigned from, unsigned to) {
    if (from <= to) return home <= from || home > to;
    return home <= from && home > to;
}

void RemoveSkinnedWindow(HWND hwnd) {
    SkinnedWindow* entry = FindSkinnedWindow(hwnd);
    if (!entry) return;
    unsigned empty = (unsigned)(entry - table);
    SkinMemset(&table[empty], 0, sizeof table[empty]);
    for (unsigned slot = NextSlot(empty); table[slot].hwnd; slot = NextSlot(slot)) {
        if (!MayMoveBack(HomeOf(table[slot].hwnd), empty, slot)) continue;
        table[empty] = table[slot];
        SkinMemset(&table[slot], 0, sizeof table[slot]);
        empty = slot;
    }
}

void ForEachSkinnedWindow(void (*visit)(SkinnedWindow* entry)) {
    for (unsigned slot = 0; slot < SKINNED_WINDOW_TABLE_SIZE; ++slot)
        if (table[slot].hwnd) visit(&table[slot]);
}

void ForgetAllSkinnedWindows(void) { SkinMemset(table, 0, sizeof table); }

unsigned SkinnedWindowLookupLength(HWND hwnd) {
    unsigned visited = 0;
    SlotFor(hwnd, &visited);
    return visited;
}
