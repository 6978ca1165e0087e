// The engine's own settings, the address used for updates, and the wait until the next hour.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_fixture.h"

namespace {

using test_support::EngineFixture;

class UpdateEngineCore : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseStubAdapters("LAN=127.0.4.1,127.0.4.2");
    }
    void TearDown() override {
        SetEnvironmentVariableA("PELLAR_STUB_ADAPTERS", nullptr);
        EngineFixture::TearDown();
    }
};

TEST_F(UpdateEngineCore, SettingDefaults) {
    TPellarGlobals& engine = StartEngine();
    EXPECT_EQ(engine.GetExternalUpdate(), "1800000");
    EXPECT_EQ(Settings().ReadString("ExternalUpdate"), "1800000");
    EXPECT_FALSE(engine.GetUseScheduleList());
    EXPECT_TRUE(Settings().ValueExists("UseScheduleList"));
    EXPECT_EQ(engine.GetScheduleList(), std::string(200, '\1'));
    EXPECT_TRUE(engine.GetAllowSmoothScrolling());
    EXPECT_FALSE(engine.GetAllowAutodial());
    EXPECT_FALSE(engine.GetStayOnline());
    EXPECT_EQ(engine.GetPellarTop(), 0);
    EXPECT_EQ(engine.GetPellarSplitter(), 129) << "the console panel's height";
    for (const char* unwritten : {"ScheduleList", "AllowSmoothScrolling", "AllowAutodial", "StayOnline", "PellarTop",
                                  "PellarLeft", "PellarWidth", "PellarHeight", "PellarSplitter"})
        EXPECT_FALSE(Settings().ValueExists(unwritten)) << unwritten;
}

TEST_F(UpdateEngineCore, SettersStoreAndTellTheWindow) {
    TPellarGlobals& engine = StartEngine();
    engine.SetExternalUpdate("600000");
    EXPECT_EQ(engine.GetExternalUpdate(), "600000");
    EXPECT_EQ(front_->ExternalUpdates, std::vector<std::string>{"600000"});
    engine.SetAllowSmoothScrolling(false);
    EXPECT_FALSE(engine.GetAllowSmoothScrolling());
    EXPECT_EQ(front_->SmoothScrolling, std::vector<bool>{false});
    std::string schedule(200, '\1');
    schedule[26] = 0;
    engine.SetScheduleList(schedule);
    EXPECT_EQ(Settings().DataType("ScheduleList"), static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(engine.GetScheduleList(), schedule);
    Settings().WriteBinaryData("ScheduleList", std::string(100, '\0'));
    EXPECT_EQ(engine.GetScheduleList(), std::string(200, '\1')) << "a short value allows everything";
    engine.SetPellarSplitter(77);
    EXPECT_EQ(engine.GetPellarSplitter(), 77);
    engine.SetPellarWidth(385);
    EXPECT_EQ(engine.GetPellarWidth(), 385);
}

// The engine's getters by the store's one rule: a value of another registry type, or a number kept
// as text that is none, reads as the default and is left as it was.
TEST_F(UpdateEngineCore, DamagedSettingsReadAsTheirDefaults) {
    TPellarGlobals& engine = StartEngine();
    auto number = [&](int (TPellarGlobals::*get)()) {
        return [&engine, get] { return std::to_string((engine.*get)()); };
    };
    auto flag = [&](bool (TPellarGlobals::*get)()) {
        return [&engine, get] { return std::string((engine.*get)() ? "true" : "false"); };
    };
    struct Case {
        const char* name;
        bool asText;  // stored as text "1"; else as the number 1
        std::function<std::string()> read;
        std::string expected;
    } cases[] = {
        {"ExternalUpdate", false, [&] { return engine.GetExternalUpdate(); }, "1800000"},
        {"PellarHeight", true, number(&TPellarGlobals::GetPellarHeight), "0"},
        {"PellarLeft", true, number(&TPellarGlobals::GetPellarLeft), "0"},
        {"PellarTop", true, number(&TPellarGlobals::GetPellarTop), "0"},
        {"PellarWidth", true, number(&TPellarGlobals::GetPellarWidth), "0"},
        {"PellarSplitter", true, number(&TPellarGlobals::GetPellarSplitter), "129"},
        {"ScheduleList", true, [&] { return engine.GetScheduleList(); }, std::string(200, '\1')},
        {"UseScheduleList", true, flag(&TPellarGlobals::GetUseScheduleList), "false"},
        {"AllowAutodial", true, flag(&TPellarGlobals::GetAllowAutodial), "false"},
        {"AllowSmoothScrolling", true, flag(&TPellarGlobals::GetAllowSmoothScrolling), "true"},
        {"StayOnline", true, flag(&TPellarGlobals::GetStayOnline), "false"},
        {"LogSizeLimit", true, number(&TPellarGlobals::GetLogSizeLimit), "100"},
        {"Adapter", true, number(&TPellarGlobals::GetAdapter), "-1"},
        {"ConAdapter", true, number(&TPellarGlobals::GetConAdapter), "-1"},
    };
    for (const Case& c : cases) {
        if (c.asText)
            Settings().WriteString(c.name, "1");
        else
            Settings().WriteInteger(c.name, 1);
        std::string got;
        EXPECT_NO_THROW(got = c.read()) << c.name;
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(Settings().DataType(c.name), static_cast<DWORD>(c.asText ? REG_SZ : REG_DWORD)) << c.name;
        Settings().DeleteValue(c.name);
    }
    // Milliseconds kept as text that are no positive number.
    for (const char* text : {"abc", "-5", "0", ""}) {
        Settings().WriteString("ExternalUpdate", text);
        EXPECT_EQ(engine.GetExternalUpdate(), "1800000") << text;
        EXPECT_EQ(Settings().ReadString("ExternalUpdate"), text);
    }
}

TEST_F(UpdateEngineCore, CurrentAddressSwitchesTheFrontEndsMode) {
    struct Case {
        bool windowProgram;
        const char* ip;
        bool internal;
    } cases[] = {
        {true, "127.0.4.2", true},
        {true, "10.9.8.7", false},
        {false, "127.0.4.1", true},
        {false, "10.9.8.7", false},
    };
    for (const Case& c : cases) {
        TPellarGlobals& engine = StartEngine({}, c.windowProgram);
        engine.SetCurrentIP(c.ip);
        EXPECT_EQ(engine.CurrentIP, c.ip);
        EXPECT_EQ(front_->Lines.back(), std::string("Current IP address found, using ") + c.ip + " for updates.");
        EXPECT_EQ(front_->IPModes, std::vector<bool>{c.internal}) << c.ip;
        EXPECT_EQ(front_->TrayHint, c.windowProgram ? std::string("Orvane Pellar v2.1.3: ") + c.ip : "") << c.ip;
    }
}

TEST_F(UpdateEngineCore, AddressIsPlainTextInTheLog) {
    TPellarGlobals& engine = StartEngine();
    engine.SetCurrentIP("1.2.3.4<img index=1>&");
    EXPECT_EQ(front_->Lines.back(), "Current IP address found, using 1.2.3.4&lt;img index=1>&amp; for updates.");
}

TEST_F(UpdateEngineCore, MsToTopOfHourFollowsTheClock) {
    TPellarGlobals& engine = StartEngine();
    engine.Clock = [] {
        SYSTEMTIME t{};
        t.wHour = 10;
        return t;
    };
    EXPECT_EQ(engine.MsToTopOfHour(), 3630000);
    engine.Clock = [] {
        SYSTEMTIME t{};
        t.wHour = 23;
        t.wMinute = 59;
        t.wSecond = 59;
        t.wMilliseconds = 900;
        return t;
    };
    EXPECT_EQ(engine.MsToTopOfHour(), 30000);
}

}  // namespace
