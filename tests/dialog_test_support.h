#pragma once
// The small dialogs in their setting: a stand-in for the main window (the main form, which the
// dialogs are centred on), the settings store on a test key whose web site and update server are
// this machine, and what the tests look at: places, frames, and pictures of the dialogs.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser_recorder.h"
#include "engine/settings.h"
#include "pump.h"
#include "screen_shot.h"
#include "ui/application.h"
#include "ui/form.h"
#include "user_input.h"

namespace dialog_test {

using test_support::PumpUntil;
using test_support::Script;

constexpr const char kSettingsKey[] = "Software\\PellarTest\\Dialogs";

// The address the update server and the web site live at in the tests: the stand-in server's
// when one runs beside the test, else this machine.
inline std::string LoopbackHost() {
    const char* host = std::getenv("PELLAR_SERVER_HOST");
    return host && *host ? host : "127.0.0.1";
}

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::Registry(HKEY_CURRENT_USER).DeleteKey(kSettingsKey);
        GlobalSettings = new TGlobals(HKEY_CURRENT_USER, kSettingsKey);
        GlobalSettings->SetServerHost(LoopbackHost());
        GlobalSettings->SetWebHost(LoopbackHost());
        // Away from the screen's middle, so that "centred on the main window" differs from
        // "centred on the screen".
        main_ = new ui::Form(nullptr, {.ClassName = "TPellarStandIn", .Caption = "Orvane Pellar v2.1.3",
                                       .Left = 40, .Top = 30, .Width = 640, .Height = 520});
        ui::Application::Get().SetMainForm(main_);
        main_->Show();
    }
    static void TearDownTestSuite() {
        delete main_;
        main_ = nullptr;
        FreeGlobalSettings();
        ui::Registry(HKEY_CURRENT_USER).DeleteKey(kSettingsKey);
    }

    ui::Form& Main() { return *main_; }

    // Runs the dialog modally while the script plays; returns the modal result.
    static int RunModal(ui::Form& form, std::vector<Script::Step> steps) {
        Script script(std::move(steps), [&form] { form.ModalResult = ui::mrAbort; });
        const int result = form.ShowModal();
        EXPECT_TRUE(script.Done());
        return result;
    }

private:
    inline static ui::Form* main_ = nullptr;
};

inline std::string ClassOf(HWND hwnd) {
    char name[64] = "";
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

inline POINT Middle(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

inline RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

// The window stands in the middle of `around` (to a pixel of rounding).
inline void ExpectCentredOn(HWND hwnd, const RECT& around) {
    const POINT window = Middle(WindowRect(hwnd)), target = Middle(around);
    EXPECT_NEAR(window.x, target.x, 1);
    EXPECT_NEAR(window.y, target.y, 1);
}

inline RECT WorkArea() {
    RECT r;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

inline void ExpectClientSize(const ui::Control& form, int width, int height) {
    EXPECT_EQ(form.ClientWidth(), ui::Scaled(width));
    EXPECT_EQ(form.ClientHeight(), ui::Scaled(height));
}

// Each control lies wholly inside its parent's client area and overlaps none of the others.
inline void ExpectInsideAndApart(const std::vector<const ui::Control*>& controls) {
    for (size_t i = 0; i < controls.size(); ++i) {
        const RECT a = controls[i]->BoundsRect();
        RECT parent;
        GetClientRect(GetParent(controls[i]->Handle()), &parent);
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= parent.right && a.bottom <= parent.bottom)
            << "control " << i << " (" << controls[i]->Text() << ") leaves the window";
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const RECT b = controls[j]->BoundsRect();
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &a, &b))
                << "\"" << controls[i]->Text() << "\" overlaps \"" << controls[j]->Text() << "\"";
        }
    }
}

// Each control of a row starts where the one before it ends, on the same line.
inline void ExpectInLine(const std::vector<const ui::Control*>& row) {
    for (size_t i = 1; i < row.size(); ++i) {
        EXPECT_EQ(row[i]->Left(), row[i - 1]->Left() + row[i - 1]->Width()) << "\"" << row[i]->Text() << "\"";
        EXPECT_EQ(row[i]->Top(), row[i - 1]->Top()) << "\"" << row[i]->Text() << "\"";
    }
}

// The dialogs' links open their pages in a recorder that stands in for the browser.
class DialogLinkTest : public DialogTest {
protected:
    void SetUp() override { browser.SetOpenCommand(browser.Recorder() + " \"%1\""); }
    test_support::BrowserRecorder browser;
};

// A point in the middle of a control, in its own client area.
inline POINT Centre(const ui::Control& control) { return {control.Width() / 2, control.Height() / 2}; }

inline void ClickOn(const ui::Control& control) {
    const POINT p = Centre(control);
    test_support::ClickMouse(control.Handle(), p.x, p.y);
}

// The ways to end a dialog whose Button1 is OK and Button2 Cancel: the dialog keys and the clicks.
template <class Dialog>
struct Ending {
    const char* name;
    std::function<void(Dialog&)> act;
    int result;
};

template <class Dialog>
std::vector<Ending<Dialog>> Endings() {
    return {
        {"Enter", [](Dialog&) { test_support::PressKey(VK_RETURN); }, ui::mrOk},
        {"Escape", [](Dialog&) { test_support::PressKey(VK_ESCAPE); }, ui::mrCancel},
        {"OK clicked", [](Dialog& form) { ClickOn(form.Button1); }, ui::mrOk},
        {"Cancel clicked", [](Dialog& form) { ClickOn(form.Button2); }, ui::mrCancel},
    };
}


}  // namespace dialog_test
