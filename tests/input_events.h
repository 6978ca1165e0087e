#pragma once
// Keys and mouse events as the keyboard and the mouse send them (SendInput), for the tests and
// the window driver.
#include <windows.h>

#include <string>
#include <vector>

namespace test_support {

// A point of a window's client area on the screen.
inline POINT OnScreen(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    return pt;
}

// Presses and releases a key (with Alt, Shift or Ctrl held) into the window with the focus.
inline void PressKey(WORD key, const std::vector<WORD>& held = {}) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD vk : held) add(vk, false);
    add(key, false);
    add(key, true);
    for (auto it = held.rbegin(); it != held.rend(); ++it) add(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Types the text key by key; characters without a key of their own are left out.
inline void TypeText(const std::string& text) {
    for (char c : text) {
        const SHORT scan = VkKeyScanA(c);
        if (scan == -1) continue;
        std::vector<WORD> held;
        if (scan & 0x100) held.push_back(VK_SHIFT);
        PressKey(static_cast<WORD>(scan & 0xFF), held);
    }
}

// A mouse event at a point of the screen: each carries its own place, so none lands where the
// pointer was before.
inline INPUT MouseAt(POINT pt, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

// A click with the mouse at a point of the screen.
inline void ClickAt(POINT pt, bool right = false) {
    INPUT inputs[3] = {MouseAt(pt, 0), MouseAt(pt, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
                       MouseAt(pt, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
    SendInput(3, inputs, sizeof(INPUT));
}

}  // namespace test_support
