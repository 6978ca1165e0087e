// User tasks started for real through the shell: a recorder program notes each start.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/tasks.h"
#include "engine_fixture.h"

namespace {

using test_support::EngineFixture;
using test_support::ThisFolder;

struct Task {
    const char* command;
    bool checked;
    bool runAsService;
    const char* runHow = "Open";
};

class Tasks : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // COM is initialised on this thread after the base fixture's setup and released before its
        // teardown, so each test's shell starts run with COM in place.
        CoInitialize(nullptr);
        record_ = folder_ + "record.txt";
        // Started programs inherit this environment, so the recorder learns from this variable
        // which file to note each start in; TearDown clears it again.
        SetEnvironmentVariableA("PELLAR_RECORDER_FILE", record_.c_str());
        // A program whose path holds a blank, as a user's tools often do.
        programFolder_ = folder_ + "my tools";
        CreateDirectoryA(programFolder_.c_str(), nullptr);
        recorder_ = programFolder_ + "\\recorder.exe";
        CopyFileA((ThisFolder() + "recorder.exe").c_str(), recorder_.c_str(), FALSE);
    }
    void TearDown() override {
        SetEnvironmentVariableA("PELLAR_RECORDER_FILE", nullptr);
        CoUninitialize();
        EngineFixture::TearDown();
    }
    // Writes task n as the options dialog does: all five values.
    void WriteTask(int n, const Task& task) {
        // One subkey per number, Tasks\n under the engine's test key; OpenKey with true creates it
        // when it is missing.
        ui::Registry key(HKEY_CURRENT_USER);
        ASSERT_TRUE(key.OpenKey(test_support::EngineTestKey() + "\\Tasks\\" + std::to_string(n), true));
        key.WriteString("Name", "task " + std::to_string(n));
        key.WriteString("Command", task.command);
        key.WriteString("RunHow", task.runHow);
        key.WriteBool("Checked", task.checked);
        key.WriteBool("RunAsService", task.runAsService);
    }
    // The program path holds a blank ("my tools"), so it is quoted to keep it whole as the
    // program's name.
    std::string Quoted() const { return "\"" + recorder_ + "\""; }
    std::vector<std::string> Records(size_t count) {
        return test_support::RecordedStarts(record_, count, {"recorder.exe", "rec.exe"});
    }

    std::string record_, programFolder_, recorder_;
};

TEST_F(Tasks, QuotedProgramWithBlankGetsTheAddressInItsParameters) {
    TPellarGlobals& engine = StartEngine();
    // The address set here is what %ip becomes; lowercase shows the placeholder is matched
    // whatever its case, and the record "program|parameters" shows the quotes are gone from the
    // program.
    engine.CurrentIP = "10.0.0.2";
    WriteTask(0, {(Quoted() + " -a %ip").c_str(), true, false});
    engine.RunTasks();
    EXPECT_EQ(Records(1), std::vector<std::string>{recorder_ + "|-a 10.0.0.2"});
}

// Task 1 is unchecked and is skipped, but reading goes on past it; the missing task 3 ends the
// list, so task 4 never runs and only two starts are expected.
TEST_F(Tasks, OnlyTasksUpToTheFirstGapRunInOrder) {
    TPellarGlobals& engine = StartEngine();
    engine.CurrentIP = "127.0.0.7";
    WriteTask(0, {(Quoted() + " zero %IP").c_str(), true, false});
    WriteTask(1, {(Quoted() + " one").c_str(), false, true});  // not checked
    WriteTask(2, {(Quoted() + " two").c_str(), true, true});
    WriteTask(4, {(Quoted() + " four").c_str(), true, true});  // after the gap at 3
    engine.RunTasks();
    std::vector<std::string> records = Records(2);
    EXPECT_EQ(records.size(), 2u);
    // The two starts are not waited for, so their records may come in either order; sorting makes
    // the comparison independent of it.
    std::sort(records.begin(), records.end());  // started one after the other, not waited for
    EXPECT_EQ(records, (std::vector<std::string>{recorder_ + "|two", recorder_ + "|zero 127.0.0.7"}));
}

TEST_F(Tasks, TheServiceRunsOnlyTasksMeantForIt) {
    // As the service, task 0 (checked, but not for the service) is skipped and only task 1, marked
    // RunAsService, starts.
    TPellarGlobals& engine = StartEngine({"-service"}, false);
    WriteTask(0, {(Quoted() + " window-only").c_str(), true, false});
    WriteTask(1, {(Quoted() + " both").c_str(), true, true});
    engine.RunTasks();
    EXPECT_EQ(Records(1), std::vector<std::string>{recorder_ + "|both"});
}

TEST_F(Tasks, UnquotedProgramWithoutBlankRunsWithoutParameters) {
    TPellarGlobals& engine = StartEngine();
    std::string plain = folder_ + "rec.exe";
    CopyFileA(recorder_.c_str(), plain.c_str(), FALSE);
    // Without quotes or a blank the whole command is the program, so the record's parameters after
    // "|" are empty; an empty RunHow is passed as no verb.
    WriteTask(0, {plain.c_str(), true, false, ""});  // no verb: the shell's default
    engine.RunTasks();
    EXPECT_EQ(Records(1), std::vector<std::string>{plain + "|"});
}

TEST_F(Tasks, TheSharedSettingsKeyStaysWhereItIs) {
    // A task that cannot start must neither stop the next one nor leave the shared Settings object
    // on another key; the marker read back shows it still reads the settings key.
    TPellarGlobals& engine = StartEngine();
    Settings().WriteString("Marker", "settings");
    WriteTask(0, {"no-such-program-anywhere.exe", true, false});  // fails silently
    WriteTask(1, {(Quoted() + " next").c_str(), true, false});
    std::string pathBefore = Settings().CurrentPath();
    engine.RunTasks();
    EXPECT_EQ(Settings().CurrentPath(), pathBefore);
    EXPECT_EQ(Settings().ReadString("Marker"), "settings");
    EXPECT_EQ(Records(1), std::vector<std::string>{recorder_ + "|next"});
}

// The stored form as the Options dialog reads and writes it.
TEST_F(Tasks, WrittenTasksReadBackAndReplaceTheOldOnes) {
    StartEngine();
    ui::Registry raw(HKEY_CURRENT_USER);
    auto tasksKey = [] { return test_support::EngineTestKey() + "\\Tasks"; };
    // The third entry is entirely empty yet is written and read back as a task of its own, so an
    // empty task is no gap in the numbering.
    const std::vector<UserTask> three = {{"a", "\"C:\\x y\\a.exe\" %IP", "Open", true, false},
                                         {"b", "b.wav", "Play", false, true},
                                         {"", "", "", false, false}};
    WriteTasks(three);
    std::vector<UserTask> read = ReadTasks();
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i].Name, three[i].Name) << i;
        EXPECT_EQ(read[i].Command, three[i].Command) << i;
        EXPECT_EQ(read[i].RunHow, three[i].RunHow) << i;
        EXPECT_EQ(read[i].Checked, three[i].Checked) << i;
        EXPECT_EQ(read[i].RunAsService, three[i].RunAsService) << i;
    }
    ASSERT_TRUE(raw.OpenKey(tasksKey(), false));
    EXPECT_EQ(raw.GetKeyNames(), (std::vector<std::string>{"0", "1", "2"}));
    raw.CloseKey();
    ASSERT_TRUE(raw.OpenKey(tasksKey() + "\\1", false));
    // Flags are stored as DWORD values and texts as strings, the types the damaged-values test
    // below departs from.
    EXPECT_EQ(raw.DataType("Checked"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(raw.DataType("RunHow"), static_cast<DWORD>(REG_SZ));
    raw.CloseKey();

    // A shorter list leaves no old numbers behind; an empty one leaves no key at all.
    WriteTasks({three[1]});
    ASSERT_EQ(ReadTasks().size(), 1u);
    EXPECT_EQ(ReadTasks()[0].Name, "b");
    EXPECT_FALSE(raw.KeyExists(tasksKey() + "\\1"));
    WriteTasks({});
    EXPECT_FALSE(raw.KeyExists(tasksKey()));
    EXPECT_EQ(Settings().CurrentPath(), test_support::EngineTestKey()) << "the settings key stays open";
}

TEST_F(Tasks, DamagedValuesReadAsFalseOrEmpty) {
    StartEngine();
    ui::Registry raw(HKEY_CURRENT_USER);
    // Values of the wrong type: Name as an integer, Checked as the string "yes", RunAsService as
    // binary, and RunHow missing; only Command is well formed, so the task still counts.
    ASSERT_TRUE(raw.OpenKey(test_support::EngineTestKey() + "\\Tasks\\0", true));
    raw.WriteInteger("Name", 7);
    raw.WriteString("Checked", "yes");
    raw.WriteBinaryData("RunAsService", "\x01");
    raw.WriteString("Command", "run.exe");
    std::vector<UserTask> read = ReadTasks();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Name, "");
    EXPECT_EQ(read[0].Command, "run.exe");
    EXPECT_EQ(read[0].RunHow, "");
    EXPECT_FALSE(read[0].Checked);
    EXPECT_FALSE(read[0].RunAsService);
}

}  // namespace
