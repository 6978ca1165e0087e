#pragma once
// Real mouse and keyboard input for the window tests: it goes through the system's input queue,
// so a control meets it as it would meet a user's (hit testing, capture, focus, double clicks).
// Input is handled later, from the message loop: a test waits for what it brings about.
#include <windows.h>

#include <string>

namespace real_input {

inline POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    return pt;
}

inline void SendMouse(DWORD flags, DWORD data = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof(in));
}

// Puts the pointer on a client point of the window, with the move the window sees.
inline void MoveTo(HWND hwnd, int x, int y) {
    POINT pt = ScreenPoint(hwnd, x, y);
    SetCursorPos(pt.x, pt.y);
    SendMouse(MOUSEEVENTF_MOVE);
}

enum class Button { Left, Right };

inline void Press(Button button) { SendMouse(button == Button::Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN); }
inline void Release(Button button) { SendMouse(button == Button::Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP); }

inline void Click(HWND hwnd, int x, int y, Button button = Button::Left) {
    MoveTo(hwnd, x, y);
    Press(button);
    Release(button);
}

inline void SendKey(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(in));
}

inline void Key(WORD vk) {
    SendKey(vk, false);
    SendKey(vk, true);
}

// Types the characters of the US keyboard layout, with Shift where a character needs it.
inline void Type(const std::string& text) {
    for (char c : text) {
        const SHORT scan = VkKeyScanA(c);
        const bool shift = (scan >> 8) & 1;
        if (shift) SendKey(VK_SHIFT, false);
        Key(static_cast<WORD>(scan & 0xFF));
        if (shift) SendKey(VK_SHIFT, true);
    }
}

}  // namespace real_input
