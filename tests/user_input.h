#pragma once
// What the tests of windows do as a user would: press keys, move and click the mouse, look at
// pixels, and act inside a loop that waits for the user (a modal form, a message box).
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "input_events.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace test_support {

// Moves the mouse pointer (as the mouse does) to a point of a window's client area.
inline void MoveMouse(HWND hwnd, int x, int y) {
    POINT pt = OnScreen(hwnd, x, y);
    SetCursorPos(pt.x, pt.y);
}

// A left click with the mouse at a point of a window's client area.
inline void ClickMouse(HWND hwnd, int x, int y) { ClickAt(OnScreen(hwnd, x, y)); }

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

// A shown form on which the tests of a suite build their rows (in a colour of the suite's choice).
template <ui::Color kColor = ui::clBtnFace>
class FormHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host_ = new ui::Form(nullptr, {.ClassName = "TTestHost", .Caption = "Controls", .Left = 20, .Top = 20,
                                       .Width = 500, .Height = 360, .Color = kColor});
        host_->Show();
    }
    static void TearDownTestSuite() { delete host_; }
    inline static ui::Form* host_ = nullptr;
    ui::Form& host = *host_;
};

}  // namespace test_support
