// The program body of Pellar20.exe, run for real: which life each command line starts, and the
// hand-over of a second start to a running window program (a stand-in window of class "TPellar").
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine_test_support.h"

namespace {

using test_support::FileExists;
using test_support::LogMessages;
using test_support::StandInWindow;
using test_support::WindowsUser;
using test_support::ReadFileText;
using test_support::StartProgram;
using test_support::ThisFolder;
using test_support::PumpUntil;
using test_support::WaitProgram;
using test_support::WriteFileText;

const char kHandOver[] = "Pellar already running, switching to running copy.";
const char kCaption[] = "Orvane Pellar v2.1.3";
const UINT kTerminateGui = 12189;

class ProgramEntry : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = test_support::FreshFolder("entry_program") + "\\";
        program_ = folder_ + "Pellar20.exe";
        ASSERT_TRUE(CopyFileA((ThisFolder() + "..\\client\\Pellar20.exe").c_str(), program_.c_str(), FALSE));
        settings_ = std::make_unique<TGlobals>();
    }
    void TearDown() override {
        settings_.reset();
        test_support::RemoveTree(folder_.substr(0, folder_.size() - 1));
    }
    // Runs the program to its end. A window program that stays is told to end once its window is
    // there, as the installer does.
    DWORD Run(const std::string& arguments, bool staysAsWindow = false) {
        HANDLE process = StartProgram("\"" + program_ + "\"" + (arguments.empty() ? "" : " " + arguments), folder_);
        if (staysAsWindow) {
            HWND window = nullptr;
            EXPECT_TRUE(PumpUntil([&] { return (window = FindWindowA("TPellar", kCaption)) != nullptr; }, 20000))
                << "no main window";
            if (window) PostMessageA(window, kTerminateGui, 0, 0);
        }
        DWORD code = WaitProgram(process, 20000);
        if (process) CloseHandle(process);
        return code;
    }
    // The window program's settings for a start that shows its window and sends nothing: an
    // account, no splash, the stand-in address, and a schedule that blocks every hour.
    void QuietWindowProgram() {
        ui::Registry& registry = settings_->Registry;
        registry.WriteString("ServerHost", "127.0.0.1");
        registry.WriteString("WebHost", "127.0.0.1");
        registry.WriteBool("DisplaySplash", false);
        registry.WriteBool("Hidden", false);
        registry.WriteBool("StayOnline", false);
        registry.WriteBool("UseScheduleList", true);
        registry.WriteBinaryData("ScheduleList", std::string(200, '\0'));
        settings_->SetUsername("entry@example.org");
        settings_->WriteSecret("TrayPassword", std::string(1, '\0'));
    }
    void ForgetWindowProgram() {
        for (const char* name : {"ServerHost", "WebHost", "DisplaySplash", "Hidden", "StayOnline", "UseScheduleList",
                                 "ScheduleList", "Username", "TrayPassword"})
            settings_->Registry.DeleteValue(name);
    }
    std::string UserLog() const { return folder_ + "Pellar - " + WindowsUser() + ".log"; }

    std::string folder_, program_;
    std::unique_ptr<TGlobals> settings_;  // the program's own settings key
};

TEST_F(ProgramEntry, ASecondStartHandsOverToTheRunningWindowOfItsVersion) {
    const char* current = kCaption;
    struct Case {
        const char* arguments;
        const char* caption;
        bool handsOver;
    } cases[] = {
        {"", current, true},
        {"-once", current, true},
        {"-SERVICE", current, true},  // not the service switch: the window program's start
        {"whatever", current, true},
        {"", "Orvane Pellar v2.1.2", false},  // another version is not found
        {"-service", current, false},
    };
    settings_->Registry.WriteInteger("LogSizeLimit", 0);  // every trim empties the log
    QuietWindowProgram();
    for (const Case& c : cases) {
        std::string label = std::string("'") + c.arguments + "' with " + c.caption;
        std::string earlier = "an earlier line\r\n";
        WriteFileText(UserLog(), earlier);
        WriteFileText(folder_ + "Service.log", earlier);
        StandInWindow window(folder_ + "record.txt", c.caption);
        ASSERT_TRUE(window.Alive()) << label;
        bool service = std::string(c.arguments) == "-service";
        EXPECT_EQ(Run(c.arguments, !c.handsOver && !service), 0u) << label;

        bool updateAsked = window.Record().find("updateall 0 0") != std::string::npos;
        EXPECT_EQ(updateAsked, c.handsOver) << label;
        std::string log = ReadFileText(service ? folder_ + "Service.log" : UserLog());
        std::vector<std::string> messages = LogMessages(log);
        if (c.handsOver) {
            // Start line, hand-over line, end line, after what was there: a hand-over does not trim.
            EXPECT_EQ(log.rfind(earlier, 0), 0u) << label;
            std::vector<std::string> expected = {"an earlier line", "***Logging started.***", kHandOver,
                                                 "***Logging ending.***"};
            EXPECT_EQ(messages, expected) << label;
        } else if (service) {
            // The service trims before it runs.
            std::vector<std::string> expected = {"***Logging ending.***"};
            EXPECT_EQ(messages, expected) << label;
        } else {
            // So does the window program, which then lives until it is told to end.
            ASSERT_FALSE(messages.empty()) << label;
            EXPECT_NE(messages.front(), "an earlier line") << label;
            EXPECT_EQ(messages.back(), "***Logging ending.***") << label;
            EXPECT_EQ(std::count(messages.begin(), messages.end(), kHandOver), 0) << label;
        }
    }
    settings_->Registry.DeleteValue("LogSizeLimit");
    ForgetWindowProgram();
}

TEST_F(ProgramEntry, WithoutARunningWindowTheWindowProgramStarts) {
    QuietWindowProgram();
    EXPECT_EQ(Run("", true), 0u);
    ForgetWindowProgram();
    std::vector<std::string> messages = LogMessages(ReadFileText(UserLog()));
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front(), "***Logging started.***");
    EXPECT_EQ(messages.back(), "***Logging ending.***");
    EXPECT_TRUE(FileExists(folder_ + "Service.log"));
}

}  // namespace
