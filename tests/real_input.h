#pragma once
// Real mouse and keyboard input for the window tests: it goes through the system's input queue,
// so a control meets it as it would meet a user's (hit testing, capture, focus, double clicks).
// Input is handled later, from the message loop: a test waits for what it brings about.
#include <windows.h>

#include <string>

#include "input_events.h"

namespace real_input {

inline void SendMouse(DWORD flags, DWORD data = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof(in));
}

// Puts the pointer on a client point of the window, with the move the window sees.
inline void MoveTo(HWND hwnd, int x, int y) {
    POINT pt = test_support::OnScreen(hwnd, x, y);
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

// Keys as the keyboard sends them.
inline void Key(WORD vk) { test_support::PressKey(vk); }
inline void Type(const std::string& text) { test_support::TypeText(text); }

}  // namespace real_input
