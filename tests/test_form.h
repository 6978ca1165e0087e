#pragma once
// A visible top-level window to hold the controls of a test or demo program. Keep one for the
// whole program: without a window manager, Wine waits two seconds for every visible top-level
// window that goes away (the form tests run in a Wine desktop of their own, where that wait does
// not happen; tests/user_input.h drives windows as a user does).
#include <windows.h>

#include <functional>
#include <string>

#include "pump.h"
#include "ui/application.h"
#include "ui/control.h"

class TestForm : public ui::Control {
public:
    TestForm(const std::string& caption, int width, int height) {
        ui::ControlArgs args;
        args.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        args.Place(nullptr, 20, 20, width, height);
        args.Text = caption;
        CreateHandle("PellarTestForm", args);
    }
    // Sees every message before the form handles it.
    std::function<void(UINT msg)> OnMessage;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (OnMessage) OnMessage(msg);
        return Control::WndProc(msg, wParam, lParam);
    }
};

using test_support::PumpFor;
