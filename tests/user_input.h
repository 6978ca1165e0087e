#pragma once
// What the tests of windows do as a user would: press keys, move and click the mouse, look at
// pixels, and act inside a loop that waits for the user (a modal form, a message box).
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ui/timer.h"

namespace test_support {

// Presses and releases a key (with Alt, Shift or Ctrl held) into the window with the focus.
inline void PressKey(WORD key, std::vector<WORD> held = {}) {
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

// Types the text key by key, as the keyboard does.
inline void TypeText(const std::string& text) {
    for (char c : text) {
        SHORT scan = VkKeyScanA(c);
        std::vector<WORD> held;
        if (scan & 0x100) held.push_back(VK_SHIFT);
        PressKey(static_cast<WORD>(scan & 0xFF), held);
    }
}

// A point of a window's client area on the screen.
inline POINT OnScreen(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    return pt;
}

// Moves the mouse pointer (as the mouse does) to a point of a window's client area.
inline void MoveMouse(HWND hwnd, int x, int y) {
    POINT pt = OnScreen(hwnd, x, y);
    SetCursorPos(pt.x, pt.y);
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

// A left click with the mouse at a point of a window's client area.
inline void ClickMouse(HWND hwnd, int x, int y) {
    const POINT pt = OnScreen(hwnd, x, y);
    INPUT inputs[3] = {MouseAt(pt, 0), MouseAt(pt, MOUSEEVENTF_LEFTDOWN), MouseAt(pt, MOUSEEVENTF_LEFTUP)};
    SendInput(3, inputs, sizeof(INPUT));
}

// The colour shown at a point of a window's client area.
inline COLORREF PixelOf(HWND hwnd, int x, int y) {
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return color;
}

// Steps for code that waits in a loop of its own (a modal form, a message box): each step waits
// until its condition holds (none: at once), then acts. The steps run from a timer, so they go on
// inside any loop that dispatches messages, nested ones too. A step that waits 20 s fails the
// test and runs `stuck`, which must end the loop.
class Script {
public:
    struct Step {
        std::function<bool()> Ready;
        std::function<void()> Act;
    };

    Script(std::vector<Step> steps, std::function<void()> stuck)
        : steps_(std::move(steps)), stuck_(std::move(stuck)), timer_(10, true) {
        timer_.OnTimer = [this](ui::Timer&) { Tick(); };
    }

    bool Done() const { return next_ == steps_.size(); }

private:
    void Tick() {
        while (next_ < steps_.size()) {
            Step& step = steps_[next_];
            if (step.Ready && !step.Ready()) {
                if (!waitingSince_) waitingSince_ = GetTickCount();
                if (GetTickCount() - waitingSince_ < 20000) return;
                ADD_FAILURE() << "script step " << next_ << " never became ready";
                next_ = steps_.size();
                timer_.SetEnabled(false);
                if (stuck_) stuck_();
                return;
            }
            waitingSince_ = 0;
            ++next_;  // first: the step may open a loop of its own in which the next steps run
            if (step.Act) step.Act();
        }
        timer_.SetEnabled(false);
    }

    std::vector<Step> steps_;
    std::function<void()> stuck_;
    size_t next_ = 0;
    DWORD waitingSince_ = 0;
    ui::Timer timer_;
};

}  // namespace test_support
