// The program body of Pellar20.exe, run for real: which life each command line starts, and the
// hand-over of a second start to a running window program (a stand-in window of class "TPellar").
#include <windows.h>

#include <gtest/gtest.h>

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
    DWORD Run(const std::string& arguments) {
        HANDLE process = StartProgram("\"" + program_ + "\"" + (arguments.empty() ? "" : " " + arguments), folder_);
        DWORD code = WaitProgram(process, 20000);
        if (process) CloseHandle(process);
        return code;
    }
    std::string UserLog() const { return folder_ + "Pellar - " + WindowsUser() + ".log"; }

    std::string folder_, program_;
    std::unique_ptr<TGlobals> settings_;  // the program's own settings key
};

TEST_F(ProgramEntry, ASecondStartHandsOverToTheRunningWindowOfItsVersion) {
    const char* current = "Orvane Pellar v2.1.3";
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
    for (const Case& c : cases) {
        std::string label = std::string("'") + c.arguments + "' with " + c.caption;
        std::string earlier = "an earlier line\r\n";
        WriteFileText(UserLog(), earlier);
        WriteFileText(folder_ + "Service.log", earlier);
        StandInWindow window(folder_ + "record.txt", c.caption);
        ASSERT_TRUE(window.Alive()) << label;
        EXPECT_EQ(Run(c.arguments), 0u) << label;

        bool updateAsked = window.Record().find("updateall 0 0") != std::string::npos;
        EXPECT_EQ(updateAsked, c.handsOver) << label;
        bool service = std::string(c.arguments) == "-service";
        std::string log = ReadFileText(service ? folder_ + "Service.log" : UserLog());
        std::vector<std::string> messages = LogMessages(log);
        if (c.handsOver) {
            // Start line, hand-over line, end line, after what was there: a hand-over does not trim.
            EXPECT_EQ(log.rfind(earlier, 0), 0u) << label;
            std::vector<std::string> expected = {"an earlier line", "***Logging started.***", kHandOver,
                                                 "***Logging ending.***"};
            EXPECT_EQ(messages, expected) << label;
        } else {
            // The service and the window program trim before they run.
            std::vector<std::string> expected = {"***Logging ending.***"};
            EXPECT_EQ(messages, expected) << label;
        }
    }
    settings_->Registry.DeleteValue("LogSizeLimit");
}

TEST_F(ProgramEntry, WithoutARunningWindowTheWindowProgramStarts) {
    EXPECT_EQ(Run(""), 0u);
    std::vector<std::string> messages = LogMessages(ReadFileText(UserLog()));
    std::vector<std::string> expected = {"***Logging started.***", "***Logging ending.***"};
    EXPECT_EQ(messages, expected);
    EXPECT_TRUE(FileExists(folder_ + "Service.log"));
}

}  // namespace
