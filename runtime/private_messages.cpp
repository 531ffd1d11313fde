#include "runtime/private_messages.h"

#include <bcrypt.h>

#include <algorithm>

namespace {

struct PrivateMessageKind {
    UINT message;
    WPARAM key;
};

// Never 0 or all ones: the first values a forger tries.
bool UsableKey(WPARAM key) { return key != 0 && key != ~WPARAM{0}; }

WPARAM RandomKey() {
    for (int attempt = 0; attempt < 4; ++attempt) {
        WPARAM key = 0;
        if (BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&key), sizeof key,
                                           BCRYPT_USE_SYSTEM_PREFERRED_RNG)) &&
            UsableKey(key)) {
            return key;
        }
    }
    // No system generator: what this process alone knows at this moment.
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    WPARAM key = static_cast<WPARAM>(counter.QuadPart) ^ (static_cast<WPARAM>(counter.QuadPart >> 32) * 2654435761u) ^
                 (GetCurrentProcessId() << 16) ^ GetCurrentThreadId() ^ reinterpret_cast<WPARAM>(&counter);
    return UsableKey(key) ? key : 0x6A09E667u;
}

const PrivateMessageKind& Kind() {
    static const PrivateMessageKind kind = [] {
        // One fixed name for every process: the system's table of registered
        // names never shrinks until the user logs off, so a name of each
        // process's own would take one more entry at every start. The key,
        // not the number, tells this process's messages from forged ones.
        UINT message = RegisterWindowMessageA("QingheRuntime.Private");
        // A full table: a fixed number of the application range; the key
        // still tells ours from any other.
        if (!message) message = WM_APP + 0x51;
        return PrivateMessageKind{message, RandomKey()};
    }();
    return kind;
}

LPARAM Pack(PrivateRequest request, int argument) {
    argument = std::clamp(argument, kSmallestArgument, kLargestArgument);
    return static_cast<LPARAM>((static_cast<DWORD>(request) << 24) | (static_cast<DWORD>(argument) & 0xFFFFFFu));
}

}  // namespace

UINT PrivateMessageNumber() { return Kind().message; }

LRESULT SendPrivateMessage(HWND hwnd, PrivateRequest request, int argument) {
    const PrivateMessageKind& kind = Kind();
    return SendMessageA(hwnd, kind.message, kind.key, Pack(request, argument));
}

bool PostPrivateMessage(HWND hwnd, PrivateRequest request, int argument) {
    const PrivateMessageKind& kind = Kind();
    return PostMessageA(hwnd, kind.message, kind.key, Pack(request, argument)) != FALSE;
}

bool ReadPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, PrivateRequest& request, int& argument) {
    const PrivateMessageKind& kind = Kind();
    if (message != kind.message || wParam != kind.key) return false;
    auto packed = static_cast<DWORD>(lParam);
    DWORD number = packed >> 24;
    if (number < static_cast<DWORD>(PrivateRequest::SuspendListRedraw) ||
        number > static_cast<DWORD>(PrivateRequest::RefreshCursor)) {
        return false;
    }
    request = static_cast<PrivateRequest>(number);
    // The low 24 bits, sign-extended.
    argument = static_cast<int>(packed << 8) >> 8;
    return true;
}
