#pragma once
// A settings store on a test key, an update engine in a fresh program folder, and a front end that
// records what the engine asks of it. Tests of the local addresses start the engine with the
// project's stand-in IP helper library (tests/helpers/stub_iphlpapi.cpp, in the "stubnet" folder
// beside the tests), scripted through the environment.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/front_end.h"
#include "engine/program_window.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "engine/update_item.h"
#include "engine_test_support.h"
#include "ui/hidden_window.h"
#include "ui/system_library.h"
#include "ui/timer.h"

namespace test_support {

// A settings key of each test program's own: test programs run side by side.
inline std::string EngineTestKey() {
    std::string name = ThisProgram().substr(ThisFolder().size());
    return "Software\\Halvorn\\PellarTest-" + name.substr(0, name.find('.'));
}

// The folder of the stand-in IP helper library.
inline std::string StubAdaptersFolder() { return ThisFolder() + "stubnet"; }

// As the window program (windowProgram) or the service would answer the engine.
class RecordingFrontEnd : public FrontEnd {
public:
    explicit RecordingFrontEnd(bool windowProgram)
        : windowProgram_(windowProgram), itemDoneWindow_([this](UINT msg, WPARAM wParam, LPARAM lParam) {
              if (msg != WM_ITEMDONE) return itemDoneWindow_.Default(msg, wParam, lParam);
              // As the window program does: only a row that is still alive is touched.
              ItemsDone.push_back(wParam);
              if (TUpdateItem* item = TUpdateItem::FromItemDone(wParam)) item->CancelRequest();
              return LRESULT{0};
          }) {}

    void AddLogLine(const std::string& message) override { Lines.push_back(message); }
    void RequestStarting() override { ++RequestsStarted; }
    void RequestFinished() override { ++RequestsFinished; }
    // The service has no tray icon.
    void SetTrayHint(const std::string& hint) override {
        if (windowProgram_) TrayHint = hint;
    }
    void SetIPMode(bool internal) override { IPModes.push_back(internal); }
    // The service has no rows to show.
    void SetItemIcon(TUpdateItem& item, int icon) override {
        if (windowProgram_) Icons[&item] = icon;
    }
    TUpdateItem* FindItem(const std::string& name, bool isGroup) override {
        for (TUpdateItem* item : Items)
            if (item->Name == name && item->IsGroup == isGroup) return item;
        return nullptr;
    }
    ui::Timer& RetryTimer() override { return Retry; }
    bool RunsEveryTask() const override { return windowProgram_; }
    bool Stopping() override { return StopWaiting || FrontEnd::Stopping(); }
    void ProcessMessages() override {
        FrontEnd::ProcessMessages();
        if (WhileWaiting) WhileWaiting();
    }
    HWND ItemDoneWindow() override { return itemDoneWindow_.Handle(); }
    std::string ExpiredMessage() override { return windowProgram_ ? "expired" : ""; }
    void Terminate() override { ++Terminations; }
    void ExitProgram() override { ++Exits; }
    void ExternalUpdateChanged(const std::string& ms) override { ExternalUpdates.push_back(ms); }
    void SmoothScrollingChanged(bool on) override { SmoothScrolling.push_back(on); }
    int ConsolePanelHeight() override { return 129; }

    bool Logged(const std::string& line) const {
        for (const std::string& l : Lines)
            if (l == line) return true;
        return false;
    }

    std::vector<std::string> Lines;
    int RequestsStarted = 0, RequestsFinished = 0, Terminations = 0, Exits = 0;
    std::string TrayHint;
    std::vector<bool> IPModes;
    std::map<TUpdateItem*, int> Icons;
    std::vector<TUpdateItem*> Items;
    ui::Timer Retry{60000, false};
    std::function<void()> WhileWaiting;  // runs whenever the engine handles messages while it waits
    std::vector<WPARAM> ItemsDone;
    bool StopWaiting = false;
    std::vector<std::string> ExternalUpdates;
    std::vector<bool> SmoothScrolling;

private:
    bool windowProgram_;
    ui::HiddenWindow itemDoneWindow_;
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WipeKey();
        GlobalSettings = new TGlobals(HKEY_CURRENT_USER, EngineTestKey());
        folder_ = FreshFolder("engine_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) + "\\";
    }
    void TearDown() override {
        FreeUpdateEngine();
        FreeGlobalSettings();
        WipeKey();
        RemoveTree(folder_.substr(0, folder_.size() - 1));
    }
    static void WipeKey() { ui::Registry(HKEY_CURRENT_USER).DeleteKey(EngineTestKey()); }

    // The engine's adapters come from the stand-in library, which lists these ("name=address,...;...").
    void UseStubAdapters(const char* adapters) {
        stubAdapters_ = true;
        SetEnvironmentVariableA("PELLAR_STUB_ADAPTERS", adapters);
    }

    // The engine of a program started with these arguments, run by a recording front end.
    TPellarGlobals& StartEngine(std::vector<std::string> arguments = {}, bool windowProgram = true) {
        FreeUpdateEngine();
        // Only the engine's own load of the IP helper library goes to the stand-in's folder.
        if (stubAdapters_) ui::SetSystemLibraryFolderForTests(StubAdaptersFolder());
        UpdateEngine = new TPellarGlobals(folder_, arguments);
        ui::SetSystemLibraryFolderForTests("");
        front_ = std::make_unique<RecordingFrontEnd>(windowProgram);
        UpdateEngine->SetFrontEnd(front_.get());
        return *UpdateEngine;
    }
    std::string UserLog() const { return folder_ + "Pellar - " + UpdateEngine->UserName() + ".log"; }
    std::string ServiceLog() const { return folder_ + "Service.log"; }
    ui::Registry& Settings() { return GlobalSettings->Registry; }

    std::string folder_;
    std::unique_ptr<RecordingFrontEnd> front_;
    // The engine loads the stand-in IP helper library in place of the system's.
    bool stubAdapters_ = false;
};

}  // namespace test_support
