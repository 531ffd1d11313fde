#pragma once
// Mouse and keyboard input as the user gives it, through SendInput: the
// system queues it for whichever window lies under the cursor or has the
// focus when it arrives, and the window's thread handles it when it next
// reads its messages. Callable from any thread; screen coordinates.
#include <windows.h>

#include <string>
#include <vector>

namespace real_input {

inline INPUT MoveTo(POINT at) {
    // Absolute positions are given on a 0..65535 scale over the primary screen.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((at.x * 65536 + width - 1) / width);
    input.mi.dy = static_cast<LONG>((at.y * 65536 + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

inline INPUT Button(DWORD flag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    return input;
}

inline INPUT Key(WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// True when the system took every input.
inline bool Send(std::vector<INPUT> inputs) {
    return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// clicks 1: a click; 2: a double-click (both in one piece, so that nothing
// can come between them).
inline bool Click(POINT at, int clicks = 1) {
    std::vector<INPUT> inputs{MoveTo(at)};
    for (int i = 0; i < clicks; ++i) {
        inputs.push_back(Button(MOUSEEVENTF_LEFTDOWN));
        inputs.push_back(Button(MOUSEEVENTF_LEFTUP));
    }
    return Send(std::move(inputs));
}

// Presses and releases each key in turn (virtual-key codes: 'A'..'Z' type
// small letters).
inline bool Press(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        inputs.push_back(Key(key, false));
        inputs.push_back(Key(key, true));
    }
    return Send(std::move(inputs));
}

}  // namespace real_input
