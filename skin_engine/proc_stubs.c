/*
 * Window procedure stubs. A procedure that the program puts in front of one
 * of ours keeps the address it replaced and calls it for as long as the
 * window lives. Were that address inside the engine's image, unloading the
 * engine would leave the program calling released memory, and nothing can
 * take a procedure out of the middle of such a chain. So the address put
 * into a window is a stub of its own, in memory outside the image: while
 * the engine is loaded the stub jumps to the engine's procedure; on unload
 * a stub still in a chain is rewritten to hand every message to the
 * window's original procedure, and the stubs then stay for the life of the
 * process (16 bytes a stub, one allocation).
 */
#include "engine_state.h"

#define STUB_BYTES 16
/* A procedure and a front procedure for every window of the table. */
#define STUB_COUNT (2 * SKINNED_WINDOW_TABLE_SIZE)

enum { STUB_FREE, STUB_TAKEN, STUB_PASSING };

static unsigned char* stubs;
static unsigned char stubState[STUB_COUNT];

static void PutWord(unsigned char* at, const void* value) {
    DWORD word = (DWORD)(UINT_PTR)value;
    for (int i = 0; i < 4; ++i) at[i] = (unsigned char)(word >> (8 * i));
}

/* The stubs' page can be executed and read, and is written only between
   these two: code that stays writable is code anyone who can write memory
   can change. Executable meanwhile, since other stubs of the page may run. */
static int Writing(void) {
    DWORD old = 0;
    return VirtualProtect(stubs, STUB_COUNT * STUB_BYTES, PAGE_EXECUTE_READWRITE, &old);
}

static void Written(unsigned char* stub) {
    DWORD old = 0;
    VirtualProtect(stubs, STUB_COUNT * STUB_BYTES, PAGE_EXECUTE_READ, &old);
    FlushInstructionCache(GetCurrentProcess(), stub, STUB_BYTES);
}

/* mov eax, target; jmp eax: the caller's arguments and return address stay
   as they are, so target answers the caller itself. */
static int WriteJump(unsigned char* stub, const void* target) {
    if (!Writing()) return 0;
    SkinMemset(stub, 0xCC, STUB_BYTES);
    stub[0] = 0xB8;
    PutWord(stub + 1, target);
    stub[5] = 0xFF;
    stub[6] = 0xE0;
    Written(stub);
    return 1;
}

/* pop eax; push original; push eax; mov eax, CallWindowProcW; jmp eax:
   original goes in as a first argument before the caller's four, and
   CallWindowProcW, which takes five, removes all of them on return. */
static void WritePassOn(unsigned char* stub, WNDPROC original) {
    if (!Writing()) return;
    SkinMemset(stub, 0xCC, STUB_BYTES);
    stub[0] = 0x58;
    stub[1] = 0x68;
    PutWord(stub + 2, (const void*)original);
    stub[6] = 0x50;
    stub[7] = 0xB8;
    PutWord(stub + 8, (const void*)CallWindowProcW);
    stub[12] = 0xFF;
    stub[13] = 0xE0;
    Written(stub);
}

static int IndexOf(WNDPROC stub) {
    unsigned char* at = (unsigned char*)stub;
    if (!stubs || at < stubs || at >= stubs + STUB_COUNT * STUB_BYTES) return -1;
    return (int)((at - stubs) / STUB_BYTES);
}

WNDPROC TakeProcStub(WNDPROC engineProc) {
    if (!stubs) {
        stubs = (unsigned char*)VirtualAlloc(0, STUB_COUNT * STUB_BYTES, MEM_RESERVE | MEM_COMMIT,
                                             PAGE_EXECUTE_READ);
        if (!stubs) return 0;
    }
    for (int i = 0; i < STUB_COUNT; ++i) {
        if (stubState[i] != STUB_FREE) continue;
        if (!WriteJump(stubs + i * STUB_BYTES, (const void*)engineProc)) return 0;
        stubState[i] = STUB_TAKEN;
        return (WNDPROC)(void*)(stubs + i * STUB_BYTES);
    }
    return 0;
}

void ReleaseProcStub(WNDPROC stub) {
    int i = IndexOf(stub);
    if (i >= 0) stubState[i] = STUB_FREE;
}

void PassProcStubTo(WNDPROC stub, WNDPROC original) {
    int i = IndexOf(stub);
    if (i < 0) return;
    stubState[i] = STUB_PASSING;
    WritePassOn(stubs + i * STUB_BYTES, original);
}

void RetireProcStubs(void) {
    if (!stubs) return;
    int passing = 0;
    for (int i = 0; i < STUB_COUNT; ++i) passing += stubState[i] == STUB_PASSING;
    if (!passing) {
        VirtualFree(stubs, 0, MEM_RELEASE);
    } else {
        /* Nothing should call the others; were anything to, it gets an answer. */
        for (int i = 0; i < STUB_COUNT; ++i)
            if (stubState[i] != STUB_PASSING) WriteJump(stubs + i * STUB_BYTES, (const void*)DefWindowProcW);
    }
    SkinMemset(stubState, STUB_FREE, sizeof stubState);
    stubs = 0;
}
