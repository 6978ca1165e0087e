// The service object in this process, without the service manager: its handlers and timers driven
// by the test's message loop, against the stand-in update server on 127.0.0.1:8245 and the
// stand-in adapter table.
#include "service/pellar_service.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/stream.h"
#include "engine/update_item.h"
#include "engine_fixture.h"
#include "net/http_client.h"
#include "server_record.h"

namespace {

using namespace test_support;

// Each entry ends with '|' and reads "group,host". The items test later expects three items: the
// two "office" entries become one group of two hosts, and each "#" entry becomes a lone host item.
const char kHosts[] = "#,home.example.org|office,pc1.example.org|office,pc2.example.org|#,spare.example.org|";

// Only a whole line that matches exactly counts. A line that merely contains the text does not.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Runs the service object on the test's own thread and message loop, against the engine that the
// base fixture starts. Each test reads the server's record and the service log from the point
// SetUp leaves them.
class ServiceTest : public EngineFixture {
protected:
    // Everything the service reads is written before the engine starts and before the service
    // object is built. The creation test shows that construction itself reads settings such as the
    // recheck interval.
    void SetUp() override {
        EngineFixture::SetUp();
        UseStubAdapters("lan=127.0.0.5;wan=127.0.0.6");
        Settings().WriteString("ServerHost", "127.0.0.1");
        GlobalSettings->SetUsername("svc@example.org");
        GlobalSettings->SetPassword("pw");
        Settings().WriteString("Hosts", kHosts);
        // "office" names the group, "home.example.org" a lone host, and "ghost" no item at all.
        // The start test shows "ghost" adds nothing to the batch.
        Settings().WriteString("Checked", "office|home.example.org|ghost|");
        Configure("");
        StartEngine({"-service"}, false);
        // Taken after the engine has started, so requests sent during start-up never show in
        // NewRequests.
        firstRecord_ = ServerRequests().size();
        // Built last, once the settings and engine are in place. Tests that change creation-time
        // settings must reset and rebuild it.
        service_ = std::make_unique<TOrvanePellarService>();
    }
    // The service goes first, because its handlers and clients use the global engine that the base
    // TearDown takes down.
    void TearDown() override {
        service_.reset();
        EngineFixture::TearDown();
    }

    // The server's account and host list, the echo, and further JSON members.
    static void Configure(const std::string& echo, const std::string& more = "") {
        ConfigureServer("{\"username\": \"svc@example.org\", \"password\": \"pw\", \"hosts\": " + JsonQuote(kHosts) +
                        ", \"echo\": " + JsonQuote(echo.empty() ? "192.0.2.10" : echo) + more + "}");
    }

    // With an empty path it returns every request since SetUp; with a path, only the requests for
    // it.
    std::vector<ServerRequest> NewRequests(const std::string& path = "") const {
        return ServerRequestsFrom(firstRecord_, path);
    }
    // Rereads the whole service log on each call, so counts take in every line since SetUp, across
    // all cases of a loop.
    std::vector<std::string> Messages() const { return LogMessages(ReadFileText(ServiceLog())); }

    // Both parts are needed: the state can be idle while a received reply still waits to be
    // handled.
    bool GrabberIdle() const {
        return service_->IPGrabber->State() == hcsIdle && !service_->IPGrabber->ReceiveStream;
    }
    // Idle only when no run is going and the batch client has neither a connection nor an
    // unhandled reply.
    static bool BatchIdle() {
        return !UpdateEngine->UpdateRunning() && UpdateEngine->BatchClient->State() == hcsIdle &&
               !UpdateEngine->BatchClient->ReceiveStream;
    }
    // One address check, through to its reply's handling.
    void CheckOnce() {
        // Returns once the request is sent; the reply is handled later from the message loop,
        // hence the pump with a ten-second limit.
        service_->CheckRemoteIP();
        ASSERT_TRUE(PumpUntil([&] { return GrabberIdle(); }, 10000)) << "no reply handled";
    }
    // Calls the handler straight away, whatever the timer's interval or enabled state. The test
    // then reads what the handler left in the timer.
    void Fire(ui::Timer& timer) { timer.OnTimer(timer); }

    std::unique_ptr<TOrvanePellarService> service_;
    size_t firstRecord_ = 0;
};

// The service manager calls OnStart and OnStop on another thread, which the std::thread stands in
// for.
TEST_F(ServiceTest, StartTellsTheWindowAndPostsTheFirstCheckToTheMainThread) {
    StandInWindow window(folder_ + "window.txt", "Orvane Pellar v2.1.3");
    bool started = false;
    // Joined before anything is pumped. The check is only posted to the main thread, so the
    // grabber must still be idle right after the join.
    std::thread serviceThread([&] { service_->OnStart(*service_, started); });
    serviceThread.join();
    EXPECT_TRUE(started);
    // The window program is told the service's status; "servicestatus 1 2" after the stop follows
    // the same form.
    EXPECT_NE(window.Record().find("servicestatus 1 1"), std::string::npos);
    EXPECT_TRUE(GrabberIdle()) << "the check must wait for the main thread";

    // The main loop runs the check, its good reply the batch of the ticked items.
    ASSERT_TRUE(PumpUntil([&] { return !NewRequests("/pellarupdate.php").empty() && BatchIdle(); }, 15000));
    // Exactly one address check, although the batch follows it.
    std::vector<ServerRequest> echo = NewRequests("/ip.php");
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(echo[0].Field("User-Agent"), "Pellar Service v2.1.3");
    // List order is home, office; a batch takes them last first; "ghost" names nothing.
    EXPECT_EQ(NewRequests("/pellarupdate.php")[0].Field("query"),
              "username=svc%40example.org&pass=pw&g[]=office&h[]=home.example.org");
    std::vector<std::string> messages = Messages();
    EXPECT_TRUE(Contains(messages, "Checking Remote IP Address."));
    EXPECT_TRUE(Contains(messages, "Current IP address found, using 192.0.2.10 for updates."));

    bool stopped = false;
    // Stopping also runs on a thread of its own, and only sets Stopping and tells the window; it
    // does not wait for the loop.
    serviceThread = std::thread([&] { service_->OnStop(*service_, stopped); });
    serviceThread.join();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(service_->Stopping);
    EXPECT_NE(window.Record().find("servicestatus 1 2"), std::string::npos);
}

// An echo equal to an adapter address counts as internal and arms the adapter watcher; any other
// echo arms the external watcher. One watcher is on and the other off, never both.
TEST_F(ServiceTest, AGoodEchoPicksTheWatcherAndOnlyANewAddressStartsABatch) {
    struct Case {
        const char* echo;
        bool internal;
    } cases[] = {{"127.0.0.6", true}, {"192.0.2.10", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.echo);
        // Cleared so that the first check of each case finds a new address and starts a batch.
        UpdateEngine->CurrentIP.clear();
        Configure(c.echo);
        CheckOnce();
        EXPECT_EQ(UpdateEngine->CurrentIP, c.echo);
        EXPECT_EQ(service_->IPWatcher.Enabled(), c.internal);
        EXPECT_EQ(service_->ExternalIPWatcher.Enabled(), !c.internal);
        EXPECT_TRUE(service_->UpdateAllTimer.Enabled());
        EXPECT_FALSE(service_->RetryGrabberTimer.Enabled());

        // The same address again: the watcher is re-armed and the line logged, but no batch.
        service_->UpdateAllTimer.SetEnabled(false);
        service_->IPWatcher.SetEnabled(false);
        service_->ExternalIPWatcher.SetEnabled(false);
        CheckOnce();
        EXPECT_FALSE(service_->UpdateAllTimer.Enabled());
        EXPECT_EQ(service_->IPWatcher.Enabled(), c.internal);
        EXPECT_EQ(service_->ExternalIPWatcher.Enabled(), !c.internal);
        std::vector<std::string> messages = Messages();
        // Two per echo: one for the new address and one for the repeat. The two cases use
        // different echoes, so the log, which is read cumulatively, still gives two for each.
        EXPECT_EQ(std::count(messages.begin(), messages.end(),
                             "Current IP address found, using " + std::string(c.echo) + " for updates."),
                  2);
    }
}

TEST_F(ServiceTest, WithAChosenAdapterItsAddressIsSetAtEveryDifferingEcho) {
    Settings().WriteInteger("Adapter", 1);
    for (int round = 0; round < 2; ++round) {
        // Disabled before each check, so Enabled below proves that this round's check started the
        // batch.
        service_->UpdateAllTimer.SetEnabled(false);
        CheckOnce();
        EXPECT_EQ(UpdateEngine->CurrentIP, "127.0.0.6") << round;
        EXPECT_TRUE(service_->UpdateAllTimer.Enabled()) << round;
    }
    std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Current IP address found, using 127.0.0.6 for updates."), 2);
}

TEST_F(ServiceTest, AFailedEchoIsRetriedInAMinuteAndNeverBecomesTheAddress) {
    // A server error, a body that is not a bare address, a body too short, an empty body, and a
    // dropped connection. Each must count as a failure.
    const char* replies[] = {
        "{\"status\": 500, \"body\": \"192.0.2.10\"}",
        "{\"body\": \"<b>192.0.2.10</b>\"}",
        "{\"body\": \"1.2.3\"}",  // under seven bytes
        "{\"body\": \"\"}",
        "{\"drop\": true}",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        Configure("", ", \"replies\": {\"/ip.php\": " + std::string(reply) + "}");
        // Set to an off state and an odd interval first, so the checks below prove that this
        // failure re-armed the timer at one minute.
        service_->RetryGrabberTimer.SetEnabled(false);
        service_->RetryGrabberTimer.SetInterval(1234);
        CheckOnce();
        EXPECT_EQ(UpdateEngine->CurrentIP, "");
        EXPECT_TRUE(service_->RetryGrabberTimer.Enabled());
        EXPECT_EQ(service_->RetryGrabberTimer.Interval(), 60000u);
        EXPECT_FALSE(service_->UpdateAllTimer.Enabled());
    }
    std::vector<std::string> messages = Messages();
    // One error line per failed reply, five in all.
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "Error connecting to server to check IP address.  Will retry in 60 seconds."),
              5);
}

TEST_F(ServiceTest, ABlockedHourRetriesAfterTheNextFullHourWithoutAnErrorLine) {
    // Every hour blocked, as in the keep-alive test.
    GlobalSettings->Registry.WriteBool("UseScheduleList", true);
    GlobalSettings->Registry.WriteBinaryData("ScheduleList", std::string(200, '\0'));
    CheckOnce();
    EXPECT_TRUE(service_->RetryGrabberTimer.Enabled());
    // The wait runs to just after the next full hour, so it lies anywhere from half a minute to a
    // little over an hour, depending on when the test runs.
    EXPECT_GE(service_->RetryGrabberTimer.Interval(), 30000u);
    EXPECT_LE(service_->RetryGrabberTimer.Interval(), 3630000u);
    // Not even the echo request is sent: the schedule stops it before the server.
    EXPECT_TRUE(NewRequests().empty());
    for (const auto& m : Messages()) EXPECT_EQ(m.find("Error connecting"), std::string::npos) << m;
}

TEST_F(ServiceTest, TheHostListIsReadFromTheRegistryAtEachBatch) {
    // A tick rebuilds HostItems from the registry, in list order, whether or not a batch follows.
    Fire(service_->UpdateAllTimer);
    ASSERT_EQ(service_->HostItems.size(), 3u);
    struct Expected {
        bool isGroup;
        std::string name;
        std::vector<std::string> hosts;
        bool checked;
    } expected[] = {
        {false, "home.example.org", {"home.example.org"}, true},
        {true, "office", {"pc1.example.org", "pc2.example.org"}, true},
        {false, "spare.example.org", {"spare.example.org"}, false},
    };
    for (size_t i = 0; i < 3; ++i) {
        const TUpdateItem& item = *service_->HostItems[i];
        EXPECT_EQ(item.IsGroup, expected[i].isGroup) << i;
        EXPECT_EQ(item.Name, expected[i].name) << i;
        EXPECT_EQ(item.Hosts, expected[i].hosts) << i;
        EXPECT_EQ(item.Checked, expected[i].checked) << i;
        // The service has no list view, so no item points at one.
        EXPECT_EQ(item.ListItem, nullptr) << i;
    }
    // The flag decides whether a group or a lone host is looked for. "office" is only a group, so
    // looking for a host of that name finds nothing.
    EXPECT_EQ(service_->FindUpdateItem("office", true), service_->HostItems[1].get());
    EXPECT_EQ(service_->FindUpdateItem("office", false), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return BatchIdle(); }, 10000));

    // Nothing ticked: the items are built, nothing is sent. A run ends when its last reply has been
    // handled, so a request, had there been one, would be on the record by the time it returns.
    Settings().WriteString("Checked", "");
    // Counted before the tick, so that any request from it would show as a difference.
    size_t updates = NewRequests("/pellarupdate.php").size();
    Fire(service_->UpdateAllTimer);
    EXPECT_EQ(service_->HostItems.size(), 3u);
    EXPECT_FALSE(UpdateEngine->UpdateRunning());
    EXPECT_EQ(NewRequests("/pellarupdate.php").size(), updates);

    // A missing host list: no items.
    Settings().DeleteValue("Hosts");
    // Without a host list the rebuild gives no items, and the items of the previous tick are gone.
    Fire(service_->UpdateAllTimer);
    EXPECT_TRUE(service_->HostItems.empty());
}

TEST_F(ServiceTest, ABusyBatchDefersTheRebuildInFiveSecondSteps) {
    MemoryStream held;
    // A receive stream marks a reply that has not been handled. The tick must then defer instead
    // of replacing items that the reply may still refer to.
    UpdateEngine->BatchClient->ReceiveStream = &held;  // a reply not yet handled
    Fire(service_->UpdateAllTimer);
    // Cleared at once, before `held` leaves scope, so that later ticks find the client free.
    UpdateEngine->BatchClient->ReceiveStream = nullptr;
    EXPECT_TRUE(service_->UpdateAllTimer.Enabled());
    EXPECT_EQ(service_->UpdateAllTimer.Interval(), 5000u);
    EXPECT_TRUE(service_->HostItems.empty());

    // While a run waits for its reply, a tick leaves the items that the run holds alone.
    Configure("", ", \"replies\": {\"/pellarupdate.php\": {\"delay\": 1.5}}");
    service_->UpdateAllTimer.SetEnabled(false);
    std::vector<TUpdateItem*> during;
    unsigned intervalDuring = 0;
    // Fires during the pump below, while the run waits the second and a half for its reply.
    ui::Timer nested(300, true);
    nested.OnTimer = [&](ui::Timer& t) {
        t.SetEnabled(false);
        for (const auto& item : service_->HostItems) during.push_back(item.get());
        Fire(service_->UpdateAllTimer);
        intervalDuring = service_->UpdateAllTimer.Interval();
        // The same items, at the same addresses: a tick during the run neither rebuilt nor freed
        // them.
        for (size_t i = 0; i < during.size(); ++i) EXPECT_EQ(service_->HostItems[i].get(), during[i]);
    };
    Fire(service_->UpdateAllTimer);  // sends the batch; its reply comes after a second and a half
    ASSERT_TRUE(PumpUntil([&] { return BatchIdle(); }, 10000));
    EXPECT_EQ(during.size(), 3u);
    EXPECT_EQ(intervalDuring, 5000u);
    // The deferred tick added no second batch.
    EXPECT_EQ(NewRequests("/pellarupdate.php").size(), 1u);
}

TEST_F(ServiceTest, AStopEndsTheWaitForABusyEchoClientWithoutSending) {
    Configure("", ", \"replies\": {\"/ip.php\": {\"delay\": 3}}");
    // Not pumped, so the reply stays in flight while the second check begins.
    service_->CheckRemoteIP();  // in flight for three seconds
    // The stop comes while the second check waits for the first one's reply.
    ui::Timer stop(1, true);
    stop.OnTimer = [&](ui::Timer& timer) {
        timer.SetEnabled(false);
        service_->Stopping = true;
    };
    // Blocks, pumping messages, until the client is free or Stopping is set. Here the stop comes
    // first, and the call returns without logging or sending.
    service_->CheckRemoteIP();
    EXPECT_TRUE(service_->Stopping);
    EXPECT_FALSE(GrabberIdle()) << "the wait ended at the stop, not at the first check's reply";
    std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Checking Remote IP Address."), 1);
}

TEST_F(ServiceTest, TheWatchersLeaveTheChecksToARunningWindowProgram) {
    // Written after the service was built, so the 2500 read back below comes from a watcher tick,
    // not from creation.
    Settings().WriteString("ExternalUpdate", "2500");
    {
        StandInWindow window(folder_ + "window.txt", "Orvane Pellar v2.1.3");
        // While the window program runs, both watchers tick, stay on, and start no check.
        ASSERT_TRUE(window.Alive());
        UpdateEngine->CurrentIP = "192.0.2.99";  // not local: the adapter watcher would check
        service_->ExternalIPWatcher.SetEnabled(true);
        service_->IPWatcher.SetEnabled(true);
        Fire(service_->ExternalIPWatcher);
        Fire(service_->IPWatcher);
        EXPECT_TRUE(service_->ExternalIPWatcher.Enabled());
        EXPECT_TRUE(service_->IPWatcher.Enabled());
        EXPECT_TRUE(GrabberIdle());
    }
    // Switched off, so that only the external watcher's check is on the record.
    service_->IPWatcher.SetEnabled(false);
    Fire(service_->ExternalIPWatcher);
    // A watcher switches itself off for the check and is switched on again only by a good reply.
    EXPECT_FALSE(service_->ExternalIPWatcher.Enabled());
    EXPECT_EQ(service_->ExternalIPWatcher.Interval(), 2500u);
    ASSERT_TRUE(PumpUntil([&] { return GrabberIdle() && !NewRequests("/ip.php").empty(); }, 10000));
    EXPECT_TRUE(service_->ExternalIPWatcher.Enabled());  // the good reply switched it on again

    // The adapter watcher checks only when the address is no longer one of the computer's own.
    UpdateEngine->CurrentIP = "127.0.0.5";
    service_->IPWatcher.SetEnabled(true);
    Fire(service_->IPWatcher);
    EXPECT_TRUE(service_->IPWatcher.Enabled());
    // Still only the external watcher's request.
    EXPECT_EQ(NewRequests("/ip.php").size(), 1u);
    // No adapter has this address, so the tick switches the watcher off and checks.
    UpdateEngine->CurrentIP = "127.0.0.7";
    Fire(service_->IPWatcher);
    EXPECT_FALSE(service_->IPWatcher.Enabled());
    ASSERT_TRUE(PumpUntil([&] { return NewRequests("/ip.php").size() == 2u; }, 10000));
}

TEST_F(ServiceTest, CreationReadsTheRecheckIntervalUnlessTheVersionIsRetired) {
    EXPECT_EQ(service_->IPGrabber->Agent, "Pellar Service v2.1.3");
    // The keep-alive client sends a browser-like agent, unlike the grabber.
    EXPECT_EQ(service_->StayOnlineClient->Agent, "Mozilla/3.0 (compatible)");
    EXPECT_TRUE(service_->RetryGrabberTimer.Enabled());
    EXPECT_TRUE(service_->StayOnlineTimer.Enabled());
    struct Case {
        const char* setting;
        bool retired;
        unsigned interval;
    } cases[] = {
        {"2500", false, 2500}, {"abc", false, 1800000}, {"0", false, 1800000},
        {"-1", false, 1800000}, {nullptr, false, 1800000}, {"2500", true, 300000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(missing)");
        // Destroyed before the settings change, since only a new object reads them.
        service_.reset();
        if (c.setting)
            Settings().WriteString("ExternalUpdate", c.setting);
        else
            Settings().DeleteValue("ExternalUpdate");
        if (c.retired)
            Settings().WriteBool("Expiredv2.1.3", true);
        else
            Settings().DeleteValue("Expiredv2.1.3");
        service_ = std::make_unique<TOrvanePellarService>();
        EXPECT_EQ(service_->ExternalIPWatcher.Interval(), c.interval);
        // The watcher is never on at creation; only a good echo switches one on.
        EXPECT_FALSE(service_->ExternalIPWatcher.Enabled());
    }
}

TEST_F(ServiceTest, TheKeepAliveSendsOnlyWhenSwitchedOnAndObeysTheSchedule) {
    // Every hour blocked, so that even a keep-alive request stops at the sender.
    GlobalSettings->Registry.WriteBool("UseScheduleList", true);
    GlobalSettings->Registry.WriteBinaryData("ScheduleList", std::string(200, '\0'));
    Fire(service_->StayOnlineTimer);
    // StayOnline is not yet set, so the tick chooses no address at all.
    EXPECT_EQ(service_->StayOnlineClient->URL, "");

    GlobalSettings->Registry.WriteBool("StayOnline", true);
    for (int tick = 0; tick < 40; ++tick) {
        std::string before = service_->StayOnlineClient->URL;
        Fire(service_->StayOnlineTimer);
        const std::string& url = service_->StayOnlineClient->URL;
        EXPECT_TRUE(url == before || (url.rfind("http://www.", 0) == 0 && url.back() == '/')) << url;
        // The blocked request is reported from the message loop, and handled.
        EXPECT_TRUE(PumpUntil([&] { return service_->StayOnlineClient->ReceiveStream == nullptr; }));
    }
    EXPECT_NE(service_->StayOnlineClient->URL, "");
    // Every request stopped at the schedule, so none reached the server.
    EXPECT_TRUE(NewRequests().empty());
}

// Settings damaged by hand or by another program never stop the service: each reads as its
// default, and the address check and the batch go on.
TEST_F(ServiceTest, DamagedSettingsReadAsTheirDefaults) {
    // Each setting is stored with the registry type it does not have: numbers as the text "1",
    // texts as the number 1.
    struct Damaged {
        const char* name;
        bool asText;  // stored as the text "1"; else as the number 1
    } damaged[] = {
        {"ExternalUpdate", false}, {"LogSizeLimit", true},    {"AltPort", true},    {"UseProxy", true},
        {"ProxyAddress", false},   {"ProxyPort", false},      {"ProxyUsername", false}, {"ProxyPassword", false},
        {"ProxyAuth", true},       {"Adapter", true},         {"ConAdapter", true}, {"UseScheduleList", true},
        {"ScheduleList", true},    {"AllowAutodial", true},   {"StayOnline", true},
    };
    for (const Damaged& d : damaged) {
        if (d.asText)
            Settings().WriteString(d.name, "1");
        else
            Settings().WriteInteger(d.name, 1);
    }
    // Rebuilt, so that creation reads the damaged values too.
    service_.reset();
    service_ = std::make_unique<TOrvanePellarService>();
    EXPECT_EQ(service_->ExternalIPWatcher.Interval(), 1800000u);
    CheckOnce();
    EXPECT_EQ(UpdateEngine->CurrentIP, "192.0.2.10");
    Fire(service_->UpdateAllTimer);
    std::vector<ServerRequest> updates = NewRequests("/pellarupdate.php");
    // A damaged proxy, port or schedule setting falls back to a direct request on the server's own
    // port, with nothing blocked.
    ASSERT_EQ(updates.size(), 1u) << "sent straight to the server, on its own port";
    EXPECT_EQ(updates[0].Field("query"), "username=svc%40example.org&pass=pw&g[]=office&h[]=home.example.org");
    Fire(service_->StayOnlineTimer);
    EXPECT_EQ(service_->StayOnlineClient->URL, "") << "the keep-alive is off";
    // Must not throw on a size limit of the wrong type.
    UpdateEngine->TrimLog();

    // A host list and ticks of another type: no items, nothing sent.
    Settings().WriteInteger("Hosts", 1);
    Settings().WriteInteger("Checked", 1);
    Fire(service_->UpdateAllTimer);
    EXPECT_TRUE(service_->HostItems.empty());
    EXPECT_EQ(NewRequests("/pellarupdate.php").size(), 1u);
    // Reading leaves every damaged value as it was found, type included.
    for (const Damaged& d : damaged)
        EXPECT_EQ(Settings().DataType(d.name), static_cast<DWORD>(d.asText ? REG_SZ : REG_DWORD)) << d.name;
}

// An error that reaches the service's message loop is logged, never shown in a box (no one may be
// there to answer it), and the service goes on.
TEST_F(ServiceTest, AnErrorInAHandlerIsLoggedAndTheServiceGoesOn) {
    // Answers any "Error" box, so that a box shown by mistake cannot hang the test; the check at
    // the end proves none appeared.
    BoxAnswerer boxes("Error", {IDOK});
    ui::Timer failing(1, true);
    // The exception leaves the handler inside the message loop. The timer is switched off first,
    // so it throws only once.
    failing.OnTimer = [](ui::Timer& timer) {
        timer.SetEnabled(false);
        throw std::runtime_error("broken <handler>");
    };
    // In the log, '<' in the message is written as "&lt;" and '>' is left as it is.
    EXPECT_TRUE(PumpUntil([&] { return Contains(Messages(), "<img index=2> Unexpected error: broken &lt;handler>"); }));
    // The service goes on working after the error.
    CheckOnce();
    EXPECT_EQ(UpdateEngine->CurrentIP, "192.0.2.10");
    EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
