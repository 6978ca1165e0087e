// The URL launcher against the prefix's real registry and a real started program: the ".htm"
// class points at a recorder that writes down how it was started.
#include "components/url_launcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "browser_recorder.h"
#include "ui/registry.h"

namespace {

// Every test starts with ".htm" on a class of its own that has no open command yet, and no record.
class BrowserFixture : public ::testing::Test, protected test_support::BrowserRecorder {};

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
        Forget();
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
        Forget();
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
        Forget();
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
