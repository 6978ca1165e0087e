// The engine's log files: which file each life opens, the line format, appending from two writers,
// the trim, and a program that runs on when its log cannot be opened.
#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"

namespace {

using test_support::EngineFixture;
using test_support::FileExists;
using test_support::LogMessages;
using test_support::WindowsUser;
using test_support::ReadFileText;
using test_support::WriteFileText;

SYSTEMTIME At(WORD hour, WORD minute, WORD second, WORD ms) { return test_support::MondayAt(hour, minute, second, ms); }

class EngineLog : public EngineFixture {
protected:
    std::string UserLogPath() const { return folder_ + "Pellar - " + WindowsUser() + ".log"; }
    void ResetFolder() {
        test_support::RemoveTree(folder_.substr(0, folder_.size() - 1));
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
};

TEST_F(EngineLog, EachLifeOpensItsFile) {
    struct Case {
        std::vector<std::string> arguments;
        bool userLogCreated;
        bool serviceLogWritten;
    } cases[] = {
        {{}, true, false},
        {{"-service"}, false, true},
        {{"-SERVICE"}, true, false},  // the switch is compared exactly: this is the window program
        {{"-once"}, true, false},
        {{"-uninstall"}, true, false},
    };
    const std::vector<std::string> startAndEnd = {"***Logging started.***", "***Logging ending.***"};
    for (const Case& c : cases) {
        std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        ResetFolder();
        StartEngine(c.arguments);
        FreeUpdateEngine();
        EXPECT_TRUE(FileExists(ServiceLog())) << label;  // created in every life
        EXPECT_EQ(FileExists(UserLogPath()), c.userLogCreated) << label;
        std::string written = ReadFileText(c.serviceLogWritten ? ServiceLog() : UserLogPath());
        EXPECT_EQ(LogMessages(written), startAndEnd) << label;
        if (!c.serviceLogWritten) {
            EXPECT_EQ(ReadFileText(ServiceLog()), "") << label;
        }
    }
}

TEST_F(EngineLog, LinesKeepMarkupAndGoToTheFrontEndToo) {
    TPellarGlobals& engine = StartEngine();
    std::string markup = "<img index=3> <a name=\"tos\" hint=\"Click\">x</a> & more";
    engine.Log(markup);
    EXPECT_EQ(front_->Lines.back(), markup);
    std::vector<std::string> messages = LogMessages(ReadFileText(UserLogPath()));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], markup);
    FreeUpdateEngine();
    EXPECT_NE(front_->Lines.back(), "***Logging ending.***") << "the closing line goes to the file only";
}

TEST_F(EngineLog, StampIsDateAndTimeButOnlyTheDateAtMidnight) {
    TPellarGlobals& engine = StartEngine();
    engine.Clock = [] { return At(0, 0, 0, 0); };
    engine.Log("midnight");
    engine.Clock = [] { return At(10, 20, 30, 0); };
    engine.Log("morning");
    std::string text = ReadFileText(UserLogPath());
    char date[64];
    SYSTEMTIME day = At(0, 0, 0, 0);
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, date, sizeof(date));
    EXPECT_NE(text.find(std::string("[") + date + "] midnight\r\n"), std::string::npos) << text;
    size_t morning = text.find("] morning\r\n");
    ASSERT_NE(morning, std::string::npos);
    size_t open = text.rfind('[', morning);
    std::string stamp = text.substr(open + 1, morning - open - 1);
    EXPECT_EQ(stamp.rfind(date, 0), 0u) << stamp;
    EXPECT_NE(stamp.find("10:20:30"), std::string::npos) << stamp;
}

TEST_F(EngineLog, TwoWritersAppendWithoutOverwriting) {
    // A second start of the window program writes to the same user log while the first runs.
    TPellarGlobals first(folder_, {});
    first.Log("first one");
    {
        TPellarGlobals second(folder_, {});
        second.Log("second one");
    }
    first.Log("first two");
    std::vector<std::string> expected = {"***Logging started.***", "first one",
                                         "***Logging started.***", "second one",
                                         "***Logging ending.***",  "first two"};
    EXPECT_EQ(LogMessages(ReadFileText(UserLogPath())), expected);
}

TEST_F(EngineLog, TrimKeepsTheLastLimitBytes) {
    const int kMissing = -2000;
    struct Case {
        int limitKb;  // written to LogSizeLimit unless kMissing
        size_t sizeBefore;
        size_t sizeAfter;
    } cases[] = {
        {1, 1024, 1024},         // exactly the limit: rewritten with the same content
        {1, 1023, 1023},         // one byte less: left alone
        {1, 5000, 1024},
        {0, 300, 0},             // 0 empties the file at every trim
        {-3, 150000, 102400},    // a negative limit counts as the default 100
        {kMissing, 150000, 102400},
        {4194304, 5000, 5000},   // 4 GiB: in 32 bits this limit would be 0 and empty the file
    };
    for (const Case& c : cases) {
        TPellarGlobals& engine = StartEngine();
        std::string content;
        for (size_t i = 0; i < c.sizeBefore; ++i) content.push_back(static_cast<char>('a' + i * 7 % 26));
        WriteFileText(UserLogPath(), content);  // beside the engine's open log, as another writer would
        Settings().DeleteValue("LogSizeLimit");
        if (c.limitKb != kMissing) Settings().WriteInteger("LogSizeLimit", c.limitKb);
        engine.TrimLog();
        std::string after = ReadFileText(UserLogPath());
        EXPECT_EQ(after, content.substr(c.sizeBefore - c.sizeAfter)) << c.limitKb << " " << c.sizeBefore;
        if (c.limitKb == kMissing) {
            EXPECT_EQ(Settings().ReadInteger("LogSizeLimit"), 100);
        }
        // Lines still go to the end after a trim.
        engine.Log("after trim");
        EXPECT_EQ(LogMessages(ReadFileText(UserLogPath())).back(), "after trim") << c.limitKb;
        FreeUpdateEngine();
    }
}

TEST_F(EngineLog, UnopenableLogLeavesTheProgramRunning) {
    // A log file name that is a folder cannot be opened.
    CreateDirectoryA(UserLogPath().c_str(), nullptr);
    TPellarGlobals& engine = StartEngine();
    EXPECT_EQ(engine.LogFilePath(), "");
    engine.Log("still logging");
    EXPECT_EQ(front_->Lines.back(), "still logging");
    engine.TrimLog();
    FreeUpdateEngine();
}

}  // namespace
