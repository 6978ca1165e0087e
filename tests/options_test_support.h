#pragma once
// What the tests of the Options dialog, the task editor and the Options button share: the engine
// on a test key with the stand-in adapters, a main window that owns the dialogs, and a stand-in for
// what the Options button needs of the main window.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/options_apply.h"
#include "client/options_form.h"
#include "engine_fixture.h"
#include "ui/form.h"
#include "user_input.h"

namespace options_test {

using test_support::PumpUntil;

// The adapters every test sees: two addresses on one adapter, one adapter without any.
constexpr char kAdapters[] = "LAN adapter=127.0.5.5,127.0.0.1;Unplugged=";

// The main window of the tests, for the whole run.
class MainWindow : public ui::Form {
public:
    MainWindow()
        : Form(nullptr, {.ClassName = "TTestPellar", .Caption = "Orvane Pellar", .Left = 0, .Top = 0, .Width = 640,
                         .Height = 560}) {
        Show();
    }
};

// The Options button's needs, noted as they are asked for.
class RecordingHost : public OptionsHost {
public:
    explicit RecordingHost(ui::Form& owner) : owner_(owner) {}

    ui::Form* OptionsOwner() override { return &owner_; }
    int OptionsPage() override { return Page; }
    void SetOptionsPage(int page) override {
        Page = page;
        Calls.push_back("page " + std::to_string(page));
    }
    std::string GetTrayPassword() override { return TrayPassword; }
    void SetTrayPassword(const std::string& password) override {
        TrayPassword = password;
        Calls.push_back("tray password");
    }
    void ObeyScheduleAgain() override { Calls.push_back("obey schedule"); }
    void SetStayOnlineTimer(bool enabled) override {
        StayOnlineTimer = enabled;
        Calls.push_back(std::string("stay online ") + (enabled ? "on" : "off"));
    }
    void CheckRemoteIP() override {
        Calls.push_back("check ip");
        if (OnCheckRemoteIP) OnCheckRemoteIP();
    }

    int Page = 0;
    std::string TrayPassword;
    bool StayOnlineTimer = false;
    std::vector<std::string> Calls;
    std::function<void()> OnCheckRemoteIP;

private:
    ui::Form& owner_;
};

class OptionsFixture : public test_support::EngineFixture {
protected:
    static void SetUpTestSuite() {
        main_ = new MainWindow();
        ui::Application::Get().SetMainForm(main_);
    }
    static void TearDownTestSuite() {
        ui::Application::Get().SetMainForm(nullptr);
        delete main_;
    }
    void SetUp() override {
        EngineFixture::SetUp();
        CoInitialize(nullptr);
        SetEnvironmentVariableA("PELLAR_STUB_ADAPTERS", kAdapters);
        stubAdapters_ = true;
        StartEngine();
        SetForegroundWindow(main_->Handle());
        PumpUntil([] { return GetForegroundWindow() == main_->Handle(); }, 5000);
    }
    void TearDown() override {
        CanRunAsServiceForTests() = nullptr;
        EngineFixture::TearDown();
        SetEnvironmentVariableA("PELLAR_STUB_ADAPTERS", nullptr);
        CoUninitialize();
    }

    // Shows a form (not modally) in front, so that real input reaches it.
    static void ShowInFront(ui::Form& form) {
        form.Show();
        SetForegroundWindow(form.Handle());
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }));
    }
    static inline MainWindow* main_ = nullptr;
    MainWindow& main = *main_;
};

}  // namespace options_test
