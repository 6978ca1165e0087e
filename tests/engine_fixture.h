#pragma once
// A settings store on a test key, an update engine in a fresh program folder, and a front end that
// records what the engine asks of it.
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
#include "ui/timer.h"

namespace test_support {

// A settings key of each test program's own: test programs run side by side.
inline std::string EngineTestKey() {
    std::string name = ThisProgram().substr(ThisFolder().size());
    return "Software\\Halvorn\\PellarTest-" + name.substr(0, name.find('.'));
}

class TRecordingFrontEnd : public TFrontEnd {
public:
    explicit TRecordingFrontEnd(bool windowProgram)
        : windowProgram_(windowProgram), itemDoneWindow_([this](UINT msg, WPARAM wParam, LPARAM lParam) {
              if (msg != WM_ITEMDONE) return itemDoneWindow_.Default(msg, wParam, lParam);
              // As the window program does: only a row that is still alive is touched.
              ItemsDone.push_back(wParam);
              if (TUpdateItem* item = TUpdateItem::FromItemDone(wParam)) item->CancelRequest();
              return LRESULT{0};
          }) {}

    bool IsWindowProgram() const override { return windowProgram_; }
    void AddLogLine(const std::string& message) override { Lines.push_back(message); }
    void RequestStarting() override { ++RequestsStarted; }
    void RequestFinished() override { ++RequestsFinished; }
    void SetTrayHint(const std::string& hint) override { TrayHint = hint; }
    void SetIPMode(bool internal) override { IPModes.push_back(internal); }
    void SetItemIcon(TUpdateItem& item, int icon) override { Icons[&item] = icon; }
    TUpdateItem* FindItem(const std::string& name, bool isGroup) override {
        for (TUpdateItem* item : Items)
            if (item->Name == name && item->IsGroup == isGroup) return item;
        return nullptr;
    }
    ui::Timer& RetryTimer() override { return Retry; }
    bool Stopping() override { return StopWaiting || TFrontEnd::Stopping(); }
    void ProcessMessages() override {
        TFrontEnd::ProcessMessages();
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

    // The engine of a program started with these arguments, run by a recording front end.
    TPellarGlobals& StartEngine(std::vector<std::string> arguments = {}, bool windowProgram = true) {
        FreeUpdateEngine();
        UpdateEngine = new TPellarGlobals(folder_, arguments);
        front_ = std::make_unique<TRecordingFrontEnd>(windowProgram);
        UpdateEngine->SetFrontEnd(front_.get());
        return *UpdateEngine;
    }
    std::string UserLog() const { return folder_ + "Pellar - " + UpdateEngine->UserName() + ".log"; }
    std::string ServiceLog() const { return folder_ + "Service.log"; }
    ui::Registry& Settings() { return GlobalSettings->Registry; }

    std::string folder_;
    std::unique_ptr<TRecordingFrontEnd> front_;
};

}  // namespace test_support
