// The URL launcher against the prefix's real registry and a real started program: the ".htm"
// class points at a recorder that writes down how it was started.
#include "components/url_launcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "pump.h"
#include "ui/registry.h"

namespace {

const char kClass[] = "PellarTestPage";

std::string Beside(const char* name) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string dir(path);
    return dir.substr(0, dir.find_last_of('\\') + 1) + name;
}

struct Record {
    int show = 0;
    std::string commandLine;
    std::vector<std::string> args;
};

// Points ".htm" at our own class for the length of a test and puts back what was there.
class BrowserFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        hadClass_ = reg.OpenKeyReadOnly(".htm");
        if (hadClass_) oldClass_ = reg.ReadString("");
        record_ = Beside("url_record.txt");
        DeleteFileA(record_.c_str());
        SetEnvironmentVariableA("PELLAR_URL_RECORD", record_.c_str());
        SetHtmClass(kClass);
    }
    void TearDown() override {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        reg.DeleteKey(kClass);
        if (hadClass_)
            SetHtmClass(oldClass_);
        else
            reg.DeleteKey(".htm");
        DeleteFileA(record_.c_str());
    }

    static void SetHtmClass(const std::string& name) {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(reg.OpenKey(".htm", true));
        reg.WriteString("", name);
    }
    static void SetOpenCommand(const std::string& command) {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(reg.OpenKey(std::string(kClass) + "\\shell\\open\\command", true));
        reg.WriteString("", command);
    }
    static std::string Recorder() { return "\"" + Beside("url_recorder.exe") + "\""; }

    // Waits for the recorder's file (it appears whole); false when none comes.
    bool WaitForRecord(Record& record) {
        std::ifstream in;
        if (!test_support::PumpUntil([&] {
                in.open(record_);
                return in.is_open();
            }))
            return false;
        std::string line;
        std::getline(in, line);
        record.show = std::stoi(line);
        std::getline(in, record.commandLine);
        while (std::getline(in, line)) record.args.push_back(line);
        return true;
    }

    std::string record_;
    bool hadClass_ = false;
    std::string oldClass_;
};

TEST_F(BrowserFixture, TheBrowserGetsTheAddressAsOneArgument) {
    const struct {
        const char* url;
    } cases[] = {
        {"http://127.0.0.1/help.html"},
        {"mailto:support@orvane.example"},
        {"http://127.0.0.1/a page.html"},
        // A quote in the address must not end the argument and add options of its own.
        {"http://127.0.0.1/\" -x \"y"},
        {"http://127.0.0.1/dir\\\" z"},
    };
    SetOpenCommand(Recorder() + " \"%1\"");
    for (const auto& c : cases) {
        DeleteFileA(record_.c_str());
        TLumeUrl launcher;
        launcher.Url = c.url;
        launcher.Execute();
        Record record;
        ASSERT_TRUE(WaitForRecord(record)) << c.url;
        EXPECT_EQ(record.args, std::vector<std::string>{c.url}) << record.commandLine;
    }
}

TEST_F(BrowserFixture, TheCommandIsCutAtThePlaceholder) {
    const struct {
        std::string command;
        std::string commandLine;
        std::vector<std::string> args;
    } cases[] = {
        {Recorder() + " \"%1\" --after", Recorder() + "  http://127.0.0.1/", {"http://127.0.0.1/"}},
        {Recorder() + " -first %1 -after", Recorder() + " -first  http://127.0.0.1/", {"-first", "http://127.0.0.1/"}},
        {Recorder() + " -nohome", Recorder() + " -nohome http://127.0.0.1/", {"-nohome", "http://127.0.0.1/"}},
    };
    for (const auto& c : cases) {
        DeleteFileA(record_.c_str());
        SetOpenCommand(c.command);
        TLumeUrl launcher;
        launcher.Url = "http://127.0.0.1/";
        launcher.Execute();
        Record record;
        ASSERT_TRUE(WaitForRecord(record)) << c.command;
        EXPECT_EQ(record.commandLine, c.commandLine);
        EXPECT_EQ(record.args, c.args) << c.command;
    }
}

TEST_F(BrowserFixture, TheShowCommandReachesTheBrowser) {
    SetOpenCommand(Recorder() + " \"%1\"");
    const struct {
        TUrlShowCmd show;
        int value;
    } cases[] = {{TUrlShowCmd::ssShowDefault, 10}, {TUrlShowCmd::ssShowMinNoActivate, 7}, {TUrlShowCmd::ssShowNormal, 1}};
    for (const auto& c : cases) {
        DeleteFileA(record_.c_str());
        TLumeUrl launcher;
        EXPECT_EQ(launcher.UrlShowCommand, TUrlShowCmd::ssShowDefault);
        launcher.UrlShowCommand = c.show;
        launcher.Url = "http://127.0.0.1/";
        launcher.Execute();
        Record record;
        ASSERT_TRUE(WaitForRecord(record));
        EXPECT_EQ(record.show, c.value);
    }
}

TEST_F(BrowserFixture, NoBrowserRegisteredDoesNothing) {
    // The class has no open command.
    TLumeUrl launcher;
    launcher.Url = "http://127.0.0.1/nothing";
    EXPECT_NO_THROW(launcher.Execute());
    // No ".htm" class at all.
    ui::Registry(HKEY_CLASSES_ROOT).DeleteKey(".htm");
    EXPECT_NO_THROW(launcher.Execute());
    // With a browser again, the next address is the first that the browser gets.
    SetHtmClass(kClass);
    SetOpenCommand(Recorder() + " \"%1\"");
    TLumeUrl sentinel;
    sentinel.Url = "http://127.0.0.1/sentinel";
    sentinel.Execute();
    Record record;
    ASSERT_TRUE(WaitForRecord(record));
    EXPECT_EQ(record.args, std::vector<std::string>{"http://127.0.0.1/sentinel"});
}

TEST_F(BrowserFixture, ABrowserThatCannotStartRaises) {
    SetOpenCommand("\"C:\\no\\such\\browser.exe\" \"%1\"");
    TLumeUrl launcher;
    launcher.Url = "http://127.0.0.1/";
    try {
        launcher.Execute();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Couldn't launch default browser");
    }
}

TEST(ClassesRootValue, ReadsTheDefaultValueOrFails) {
    ui::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("Software\\PellarTest\\Value", true));
    reg.WriteString("", "text");
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("Software\\PellarTest\\NoValue", true));
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("Software\\PellarTest\\Number", true));
    reg.WriteInteger("", 5);
    reg.CloseKey();
    std::string value = "kept";
    EXPECT_FALSE(TLumeUrl::ReadClassesRootValue(HKEY_CURRENT_USER, "Software\\PellarTest\\Missing", value));
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(TLumeUrl::ReadClassesRootValue(HKEY_CURRENT_USER, "Software\\PellarTest\\Number", value));
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(TLumeUrl::ReadClassesRootValue(HKEY_CURRENT_USER, "Software\\PellarTest\\NoValue", value));
    EXPECT_EQ(value, "");
    EXPECT_TRUE(TLumeUrl::ReadClassesRootValue(HKEY_CURRENT_USER, "Software\\PellarTest\\Value", value));
    EXPECT_EQ(value, "text");
    reg.DeleteKey("Software\\PellarTest");
}

}  // namespace
