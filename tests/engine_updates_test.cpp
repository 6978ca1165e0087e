// The engine's requests and replies against the stand-in update server on 127.0.0.1:8245: the
// scrambled requests on the wire, the batch bound, every reply code's log line and icon, the retries,
// the schedule gate, the bound local address (stand-in adapters), tasks, the dial-up guard and the
// retirement of the version.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/base64.h"
#include "engine/reply_table.h"
#include "engine/request_codec.h"
#include "engine/update_query.h"
#include "engine_fixture.h"
#include "engine/request_sender.h"
#include "net/http_client.h"
#include "server_record.h"
#include "ui/timer.h"

namespace {

using test_support::ConfigureServer;
using test_support::EngineFixture;
using test_support::JsonQuote;
using test_support::ReadFileText;
using test_support::ServerRequest;
using test_support::ServerRequests;
using test_support::PumpUntil;

// Each of "+", "&", "=" and "@" is percent-escaped in the query, so "demo+1" travels as
// "demo%2B1"; kEscapedUser is the form that Query and UpdateQueryHead are given.
const char kUser[] = "demo+1&x=y@example.org";  // escaped in the query, like the password
const char kEscapedUser[] = "demo%2B1%26x%3Dy%40example.org";
const char kPassword[] = "pa&ss%";  // escaped in the query: pa%26ss%25
// Prefix of every update URL before its query: ScrambleRequest leaves it as it is, and the batch
// bound is measured on the Base64 of this prefix plus the query.
const char kUrlHead[] = "http://127.0.0.1:8245/pellarupdate.php?";

// Tests fill this by position, so {hosts} changes only the host list, and {"", codes} empties the
// hosts and sets the codes.
struct ServerSetup {
    std::string hosts = "#,home.example.org|office,pc1|office,pc2|";
    std::string codes = "{}";    // JSON object: name -> code
    std::string replies = "{}";  // JSON object: path -> canned reply
};

class EngineUpdates : public EngineFixture {
protected:
    // The base set-up runs first, then the engine gets the server host and credentials, and
    // Configure hands the server the same user and password.
    void SetUp() override {
        EngineFixture::SetUp();
        stubAdapters_ = true;
        CoInitialize(nullptr);
        Settings().WriteString("ServerHost", "127.0.0.1");
        GlobalSettings->SetUsername(kUser);
        GlobalSettings->SetPassword(kPassword);
        Configure({});
        SetEnvironmentVariableA("PELLAR_STUB_ADAPTERS", "LAN=127.0.5.5,127.0.0.1;Unplugged=;Broken=not-an-address");
    }
    // Rows are let go first. Then any service that the retirement test installed is stopped,
    // waited for up to 10 seconds and removed, so the next test does not find it.
    void TearDown() override {
        items_.clear();
        if (GlobalSettings->ServiceRunning()) {
            GlobalSettings->StopService();
            GlobalSettings->WaitServiceStopped(10000);
        }
        GlobalSettings->RemoveService();
        EngineFixture::TearDown();
        // Cleared after the base tear-down, in the reverse of SetUp's order; CoUninitialize
        // balances SetUp's CoInitialize.
        SetEnvironmentVariableA("PELLAR_STUB_ADAPTERS", nullptr);
        CoUninitialize();
    }
    // The host list, user and password go through JsonQuote, but codes and replies are pasted in
    // raw, so they must already be JSON objects.
    void Configure(const ServerSetup& setup) {
        ConfigureServer("{\"username\": " + JsonQuote(kUser) + ", \"password\": " + JsonQuote(kPassword) +
                        ", \"hosts\": " + JsonQuote(setup.hosts) + ", \"codes\": " + setup.codes +
                        ", \"replies\": " + setup.replies + "}");
        // Empties the server's record, so Updates() only sees requests made after the latest
        // Configure. A test that configures after StartEngine also drops whatever the start sent.
        test_support::WriteFileText(test_support::ServerFile("PELLAR_SERVER_RECORD"), "");
    }
    // The row lives behind a unique_ptr in items_, so its address stays valid as the vector grows,
    // while front_->Items holds only the raw pointer. Rows start checked, and the order they are
    // added in matters: a batch lists the last-added row first.
    TUpdateItem& AddItem(const std::string& name, bool group = false) {
        items_.push_back(std::make_unique<TUpdateItem>());
        TUpdateItem& item = *items_.back();
        item.Name = name;
        item.IsGroup = group;
        item.Checked = true;
        front_->Items.push_back(&item);
        return item;
    }
    // Returned in the order added; the query on the wire lists them the other way round.
    std::vector<TUpdateItem*> AllItems() {
        std::vector<TUpdateItem*> all;
        for (auto& item : items_) all.push_back(item.get());
        return all;
    }
    // A batch run of the given rows; returns once the reply of its last batch has been handled.
    void UpdateAndWait(std::vector<TUpdateItem*> rows, bool obeySchedule = true) {
        // With obeySchedule false the run is the user-requested kind, which ScheduleGate shows
        // going out in a blocked hour.
        UpdateEngine->UpdateHosts(rows, obeySchedule);
        EXPECT_TRUE(PumpUntil([] { return BatchIdle(); }, 20000));
    }
    // Idle needs both conditions: the batch client reports hcsIdle and it no longer holds a
    // ReceiveStream.
    static bool BatchIdle() {
        return UpdateEngine->BatchClient->State() == hcsIdle && UpdateEngine->BatchClient->ReceiveStream == nullptr;
    }
    // The row holds a client for its own request and drops it (Client becomes null) once that
    // request has ended, which is the signal waited on here.
    void UpdateNowAndWait(TUpdateItem& item) {
        item.UpdateNow();
        EXPECT_TRUE(PumpUntil([&] { return !item.Client; }, 20000));
    }
    // The server records every request, so only those on the update path count; ip.php requests
    // that tests send directly never show up here.
    std::vector<ServerRequest> Updates() {
        std::vector<ServerRequest> updates;
        for (const ServerRequest& r : ServerRequests())
            if (r.Field("path") == "/pellarupdate.php") updates.push_back(r);
        return updates;
    }
    // -100 means the front end never set an icon for the row. count() is checked first because
    // operator[] would insert a zero entry.
    int Icon(TUpdateItem& item) { return front_->Icons.count(&item) ? front_->Icons[&item] : -100; }
    // The query as the server decoded it: escaped user, escaped password, then the rows, each of
    // which starts with "&".
    std::string Query(const std::string& rows) {
        return std::string("username=") + kEscapedUser + "&pass=pa%26ss%25" + rows;
    }

    // Owns every row added. Clearing it frees rows whose pointers front_->Items still holds, so
    // the tests clear both together.
    std::vector<std::unique_ptr<TUpdateItem>> items_;
};

TEST_F(EngineUpdates, SingleRowRequestIsScrambledOnTheWire) {
    StartEngine();
    TUpdateItem& home = AddItem("home.example.org");
    UpdateNowAndWait(home);
    std::vector<ServerRequest> updates = Updates();
    ASSERT_EQ(updates.size(), 1u);
    std::string query = Query("&h[]=home.example.org");
    EXPECT_EQ(updates[0].Field("query"), query);
    // The expected wire form is ScrambleRequest applied to the whole URL with the default key.
    std::string scrambled = ScrambleRequest(kUrlHead + query, kDefaultRequestKey);
    EXPECT_EQ("GET /pellarupdate.php?" + updates[0].Field("raw_query") + " HTTP/1.0", updates[0].Field("request_line"));
    // This equality shows that scrambling keeps the URL head and replaces only the query. The
    // server turns the raw query back into the plain query checked above.
    EXPECT_EQ(kUrlHead + updates[0].Field("raw_query"), scrambled);
    EXPECT_EQ(updates[0].Field("User-Agent"), "Pellar v2.1.3");
    EXPECT_EQ(updates[0].Field("Pragma"), "no-cache");

    EXPECT_TRUE(front_->Logged("Updating host: home.example.org"));
    EXPECT_TRUE(front_->Logged("<img index=3> home.example.org: DNS update successful."));
    EXPECT_EQ(Icon(home), 3);
    // The window is sent the row's ItemDoneId rather than its address; ItemDoneNamesOnlyLiveRows
    // checks how that id is mapped back.
    EXPECT_EQ(front_->ItemsDone, std::vector<WPARAM>{home.ItemDoneId()}) << "posted to the window";
    EXPECT_EQ(front_->RequestsStarted, 1);
    EXPECT_EQ(front_->RequestsFinished, 1);

    // The same address again: the server answers "current"; a group is sent as g[].
    TUpdateItem& office = AddItem("office", true);
    // Sent again with the same address, home gets the "current" reply, which is logged with icon
    // index 4 instead of 3.
    UpdateNowAndWait(home);
    UpdateNowAndWait(office);
    EXPECT_TRUE(front_->Logged("<img index=4> home.example.org: DNS is current, no update needed."));
    EXPECT_TRUE(front_->Logged("Updating group: office"));
    EXPECT_TRUE(front_->Logged("<img index=3> office: Group DNS update successful."));
    EXPECT_EQ(Updates().back().Field("query"), Query("&g[]=office"));
}

TEST_F(EngineUpdates, BatchesAreSplitAtTheBoundLastRowFirst) {
    StartEngine();
    std::string hosts;
    for (int i = 0; i < 45; ++i) {
        // Each name is 4 + 3 + 60 + 12 = 79 characters, or 84 with its "&h[]=", which is enough
        // for 45 rows to need at least three batches.
        std::string name = "host" + std::to_string(100 + i) + std::string(60, 'x') + ".example.org";
        AddItem(name);
        hosts += "#," + name + "|";
    }
    // Configuring after the rows exist gives the server all 45 names and clears anything the start
    // sent.
    Configure({hosts});
    UpdateAndWait(AllItems());

    std::vector<ServerRequest> updates = Updates();
    ASSERT_GE(updates.size(), 3u);
    std::vector<std::string> sent;
    for (size_t b = 0; b < updates.size(); ++b) {
        std::string url = kUrlHead + updates[b].Field("query");
        // The bound applies to the Base64 length of the full URL, so each row costs about 4/3 of
        // its own length against it.
        EXPECT_LE(EncodeBase64(url).size(), kBatchBound) << "batch " << b;
        std::vector<std::string> names;
        for (size_t at = url.find("&h[]="); at != std::string::npos; at = url.find("&h[]=", at + 5))
            names.push_back(url.substr(at + 5, url.find('&', at + 5) - at - 5));
        ASSERT_FALSE(names.empty());
        // Batches are packed greedily: adding the next batch's first row to this batch's URL would
        // push it over the bound.
        if (b + 1 < updates.size()) {
            // The next batch's first row would not have fitted into this one.
            std::string next = kUrlHead + updates[b + 1].Field("query");
            size_t first = next.find("&h[]=") + 5;
            std::string nextName = next.substr(first, next.find('&', first) - first);
            EXPECT_GT(EncodeBase64(url + "&h[]=" + nextName).size(), kBatchBound) << "batch " << b;
        }
        sent.insert(sent.end(), names.begin(), names.end());
    }
    ASSERT_EQ(sent.size(), items_.size());
    // Rows go out last-added first across all batches, so sent[0] is the host144 row, the last one
    // added.
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], items_[items_.size() - 1 - i]->Name) << i;
    for (auto& item : items_) EXPECT_EQ(Icon(*item), 3) << item->Name;
    EXPECT_FALSE(front_->Retry.Enabled());
}

TEST_F(EngineUpdates, EveryReplyCodeBecomesItsLogLineAndIcon) {
    StartEngine();
    std::string codes = "{";
    // The codes 0 to 13 and 50 are each given to their own row, named "c" followed by the code.
    std::vector<int> table = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 50};
    for (int code : table) {
        AddItem("c" + std::to_string(code));
        // The separator check leaves out the comma before the first entry, which gives {"c0": 0,
        // "c1": 1, ...}.
        codes += std::string(codes.size() > 1 ? ", " : "") + "\"c" + std::to_string(code) + "\": " + std::to_string(code);
    }
    Configure({"", codes + "}"});
    UpdateAndWait(AllItems());
    for (size_t i = 0; i < table.size(); ++i) {
        // The expected line and icon come from ReplyTextFor with the 60-second retry, so every
        // code in the table is checked against that table's text.
        ReplyText expected = ReplyTextFor(table[i], items_[i]->Name, 60);
        EXPECT_TRUE(front_->Logged(expected.Line)) << expected.Line;
        EXPECT_EQ(Icon(*items_[i]), expected.Icon) << table[i];
    }
    EXPECT_FALSE(front_->Retry.Enabled()) << "server answers that carry a code are not retried";
}

TEST_F(EngineUpdates, AnUnreadableLineEndsTheWalkAndArmsTheRetry) {
    StartEngine({"-once"});
    // The query lists the last row first, and the server answers in query order: a, b, c.
    TUpdateItem& c = AddItem("c");
    TUpdateItem& b = AddItem("b");
    TUpdateItem& a = AddItem("a");
    // b's code is the string "x" rather than a number, so the server's line for b cannot be read.
    Configure({"", "{\"a\": 1, \"b\": \"x\", \"c\": 1}"});
    UpdateAndWait(AllItems());
    // a's success is still logged before the walk reaches b, yet all three rows end with icon 2
    // once the batch fails.
    EXPECT_TRUE(front_->Logged("<img index=3> a: DNS update successful."));
    EXPECT_TRUE(front_->Logged("<img index=2> b: Server unavailable, will retry in 60 seconds."));
    EXPECT_FALSE(front_->Logged("<img index=3> c: DNS update successful.")) << "the walk ended at b";
    EXPECT_TRUE(front_->Logged("<img index=2> Updating checked: Server unavailable, will retry in 60 seconds."));
    EXPECT_TRUE(front_->Retry.Enabled());
    // 60000 ms, the 60 seconds named in the log line.
    EXPECT_EQ(front_->Retry.Interval(), 60000u);
    for (TUpdateItem* row : {&a, &b, &c}) EXPECT_EQ(Icon(*row), 2) << row->Name;
    EXPECT_EQ(front_->Exits, 0) << "a failed update is no reason to exit";
}

TEST_F(EngineUpdates, FailedRepliesFailTheirRows) {
    struct Case {
        const char* label;
        const char* replies;
        bool aUpdated;  // row a keeps its good icon
    } cases[] = {
        {"status 500 with lines", R"({"/pellarupdate.php": {"status": 500, "body": "a:1\r\nb:1\r\n"}})", false},
        {"a row left unnamed", R"({"/pellarupdate.php": {"status": 200, "body": "a:1\r\n"}})", true},
        {"connection dropped", R"({"/pellarupdate.php": {"drop": true}})", false},
        {"empty reply", R"({"/pellarupdate.php": {"status": 200, "body": ""}})", false},
    };
    for (const Case& c : cases) {
        StartEngine({"-once"});
        // Each case starts the engine again and rebuilds its rows, so no row from the previous
        // case is judged.
        items_.clear();
        front_->Items.clear();
        // b is added first, so the query names a first; in the "a row left unnamed" case the body
        // therefore answers a but not b.
        TUpdateItem& b = AddItem("b");
        TUpdateItem& a = AddItem("a");
        Configure({"", "{}", c.replies});
        UpdateAndWait(AllItems());
        EXPECT_EQ(Icon(b), 2) << c.label;
        EXPECT_EQ(Icon(a), c.aUpdated ? 3 : 2) << c.label;
        EXPECT_EQ(front_->Logged("<img index=3> a: DNS update successful."), c.aUpdated) << c.label;
        EXPECT_TRUE(front_->Logged("<img index=2> Updating checked: Server unavailable, will retry in 60 seconds."))
            << c.label;
        EXPECT_TRUE(front_->Retry.Enabled()) << c.label;
        EXPECT_EQ(front_->Exits, 0) << c.label;
        // Disarmed by hand, so that in the next case Retry.Enabled shows that its own failure
        // armed the retry.
        front_->Retry.SetEnabled(false);
    }
}

TEST_F(EngineUpdates, ServiceRetriesWithItsTimerAndLogsTheSameLine) {
    // The second argument is false, as in the retirement test's window-less pass, and the engine
    // runs as a service.
    StartEngine({"-service"}, false);
    AddItem("a");
    Configure({"", "{}", R"({"/pellarupdate.php": {"status": 503, "body": ""}})"});
    // A small interval is set beforehand so that the 60000 ms read below must come from the
    // failure.
    front_->Retry.SetInterval(100);
    UpdateAndWait(AllItems());
    EXPECT_EQ(front_->Retry.Interval(), 60000u);
    EXPECT_TRUE(front_->Retry.Enabled());
    EXPECT_TRUE(front_->Logged("<img index=2> Updating checked: Server unavailable, will retry in 60 seconds."));
    EXPECT_TRUE(front_->Icons.empty()) << "the service has no rows to show";
}

TEST_F(EngineUpdates, ScheduleGate) {
    TPellarGlobals& engine = StartEngine();
    AddItem("b");
    AddItem("a");
    // One byte per hour: hour h of day d sits at d * 25 + h + 1. A zero byte blocks that hour and
    // any other value allows it, so 200 bytes cover days 0 to 7.
    std::string schedule(200, '\1');
    schedule[1 * 25 + 0 + 1] = 0;  // Monday 00:00 - 00:59
    schedule[1 * 25 + 1 + 1] = 0;  // Monday 01:00 - 01:59
    engine.SetScheduleList(schedule);
    engine.SetUseScheduleList(true);
    SYSTEMTIME at = test_support::MondayAt(0, 30);
    // The engine reads the time only through Clock, so changing at moves the engine's time without
    // waiting.
    engine.Clock = [&] { return at; };
    const std::string notice =
        "<img index=18> Access not allowed at this time due to scheduling, will retry at the top of the hour.  To "
        "change scheduling options, click <a name=schedulingoptions hint=\"Click here to edit your scheduling "
        "options.\">here</a>.";
    // Counts exact copies of the notice, which is meant to appear once per blocked hour slot.
    auto notices = [&] { return std::count(front_->Lines.begin(), front_->Lines.end(), notice); };

    UpdateAndWait(AllItems());
    EXPECT_TRUE(Updates().empty()) << "nothing goes out in a blocked hour";
    EXPECT_EQ(notices(), 1);
    // The slot is stored as hour + 1: Monday 00:30 stores 1, and Sunday 23:30 later stores 24.
    EXPECT_EQ(engine.ScheduleNoticeHour, 1);
    // From 00:30:00 to 01:00:00 is 1800 seconds, and 30 more make 1830 seconds, or 1830000 ms.
    EXPECT_EQ(front_->Retry.Interval(), 1830000u) << "30 seconds past the next full hour";
    EXPECT_TRUE(front_->Retry.Enabled());
    for (auto& item : items_) EXPECT_EQ(Icon(*item), 18);
    EXPECT_FALSE(front_->Logged("<img index=2> Updating checked: Server unavailable, will retry in 60 seconds."));

    UpdateAndWait(AllItems());
    EXPECT_EQ(notices(), 1) << "once per hour slot";
    at.wHour = 1;
    UpdateAndWait(AllItems());
    EXPECT_EQ(notices(), 2) << "the next slot logs it again";

    // A request that the user asked for does not obey the schedule, and the notice may come again.
    UpdateAndWait(AllItems(), false);
    EXPECT_EQ(Updates().size(), 1u);
    // A run that ignores the schedule also resets ScheduleNoticeHour to -1, so the next blocked
    // hour logs the notice again.
    EXPECT_EQ(engine.ScheduleNoticeHour, -1);
    UpdateNowAndWait(*items_[0]);  // a single row ignores the schedule too
    EXPECT_EQ(Updates().size(), 2u);
    // Sunday 23:10 uses the last byte.
    schedule[199] = 0;
    // Sunday is looked up as day 7, at 7 * 25 + 23 + 1 = 199. Byte 24, which day 0 would use,
    // still allows the hour, yet nothing goes out.
    engine.SetScheduleList(schedule);
    at.wDayOfWeek = 0;
    at.wHour = 23;
    UpdateAndWait(AllItems());
    EXPECT_EQ(Updates().size(), 2u);
    EXPECT_EQ(engine.ScheduleNoticeHour, 24);
}

TEST_F(EngineUpdates, BoundLocalAddress) {
    TPellarGlobals& engine = StartEngine();
    TUpdateItem& home = AddItem("home.example.org");
    engine.SetConAdapter(0);  // 127.0.5.5
    engine.SetAdapter(0);
    UpdateNowAndWait(home);
    ASSERT_EQ(Updates().size(), 1u);
    EXPECT_EQ(Updates()[0].Field("client"), "127.0.5.5");
    EXPECT_EQ(Updates()[0].Field("query"), Query("&h[]=home.example.org&ip=127.0.5.5")) << "the posted address";

    engine.SetAdapter(-1);
    for (int unusable : {1, 2}) {  // 127.0.0.1, and the unplugged adapter's 0.0.0.0
        engine.SetConAdapter(unusable);
        int reported = 0;
        THttpClient client;
        client.URL = "http://127.0.0.1:8245/ip.php";
        // reported stays 0 until the handler runs, and that change is what PumpUntil waits for.
        client.OnRequestDone = [&](THttpClient&, THttpRequest, uint16_t error) { reported = error; };
        engine.SendRequest(client, true);
        EXPECT_TRUE(PumpUntil([&] { return reported != 0; }));
        EXPECT_EQ(reported, ErrBadAdapter);
        UpdateNowAndWait(home);
        EXPECT_EQ(Icon(home), 2);
        EXPECT_TRUE(front_->Logged("home.example.org: Server unavailable, will retry in 60 seconds."));
    }
    EXPECT_EQ(Updates().size(), 1u) << "nothing was sent from an unusable address";
}

TEST_F(EngineUpdates, ARequestThatCannotStartFailsAndRetries) {
    TPellarGlobals& engine = StartEngine();
    AddItem("a");
    engine.SetConAdapter(3);  // "not-an-address": the client refuses to bind to it
    UpdateAndWait(AllItems());
    EXPECT_TRUE(Updates().empty());
    bool logged = false;
    // Only the start of the line is fixed and the failure text follows it, so rfind from position
    // 0 serves as a "starts with" test.
    for (const std::string& line : front_->Lines) logged = logged || line.rfind("<img index=2> The request could not be started: ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(front_->Retry.Enabled());
    EXPECT_EQ(Icon(*items_[0]), 2);
    EXPECT_EQ(engine.BatchClient->State(), hcsIdle) << "never a client stuck busy";
    // The dial-up guard switches the settings key while a request starts, and even a failed start
    // must leave Settings() on the engine's own key.
    EXPECT_EQ(Settings().RootKey(), HKEY_CURRENT_USER) << "the dial-up guard put the settings key back";
    EXPECT_EQ(Settings().CurrentPath(), test_support::EngineTestKey());
    // Clearing the bound adapter lets the same row go out normally.
    engine.SetConAdapter(-1);
    UpdateAndWait(AllItems());
    EXPECT_EQ(Updates().size(), 1u);
}

// The sender's refusals (a blocked hour, an unusable bound address, a start that fails) reach the
// client's handler as the end of a real request does: later, from the message loop, so that the
// handler may send again on its client, or free it.
TEST_F(EngineUpdates, RefusalsArriveFromTheMessageLoop) {
    TPellarGlobals& engine = StartEngine();
    struct Case {
        const char* label;
        bool blockEveryHour;
        int conAdapter;
        int error;
    } cases[] = {
        {"blocked hour", true, -1, ErrScheduleBlocked},
        {"unusable address", false, 1, ErrBadAdapter},    // 127.0.0.1
        {"start that fails", false, 3, kErrStartFailed},  // "not-an-address"
    };
    // Every hour is blocked, but only the first case switches the schedule on.
    engine.SetScheduleList(std::string(200, '\0'));
    for (const Case& c : cases) {
        engine.SetUseScheduleList(c.blockEveryHour);
        engine.SetConAdapter(c.conAdapter);
        auto client = std::make_unique<THttpClient>();
        client->URL = "http://127.0.0.1:8245/ip.php";
        bool sending = false;
        int insideSend = 0;
        std::vector<int> errors;
        // The handler's first call sends again on the same client and its second call frees the
        // client. sending is true only while SendRequest is on the stack, so insideSend counts
        // calls made from inside it.
        client->OnRequestDone = [&](THttpClient& sender, THttpRequest, uint16_t error) {
            insideSend += sending ? 1 : 0;
            errors.push_back(error);
            if (errors.size() == 1) {
                sending = true;
                engine.SendRequest(sender, true);  // the same client, again
                sending = false;
            } else {
                client.reset();  // freed in its own handler
            }
        };
        sending = true;
        engine.SendRequest(*client, true);
        sending = false;
        // Nothing may arrive synchronously: the refusal reaches the handler only later, through
        // the message loop.
        EXPECT_TRUE(errors.empty()) << c.label << ": not before SendRequest returns";
        EXPECT_TRUE(PumpUntil([&] { return !client; })) << c.label;
        // The second send is refused for the same reason, so both calls see the case's error.
        EXPECT_EQ(errors, (std::vector<int>{c.error, c.error})) << c.label;
        EXPECT_EQ(insideSend, 0) << c.label;
    }
    EXPECT_TRUE(Updates().empty());
}

// The buffer starts zeroed, so an unset variable gives an empty string.
std::string Environment(const char* name) {
    char value[256] = {};
    GetEnvironmentVariableA(name, value, sizeof(value));
    return value;
}

TEST_F(EngineUpdates, ThroughTheProxyWheneverOneIsNamed) {
    TPellarGlobals& engine = StartEngine();
    TUpdateItem& home = AddItem("home.example.org");
    // The stored address decides; the "use a proxy" flags are the options dialog's business.
    GlobalSettings->SetUseProxy(false);
    GlobalSettings->SetProxyAuth(false);
    GlobalSettings->SetProxyAddress("127.0.0.1");
    // The port and credentials come from the environment, so this test needs a proxy listening
    // there.
    GlobalSettings->SetProxyPort(Environment("PELLAR_PROXY_PORT"));
    GlobalSettings->SetProxyUsername(Environment("PELLAR_PROXY_USER"));
    GlobalSettings->SetProxyPassword(Environment("PELLAR_PROXY_PASS"));
    UpdateNowAndWait(home);
    std::vector<ServerRequest> updates = Updates();
    ASSERT_EQ(updates.size(), 1u);
    // Proxies add a Via header, so finding the proxy's name in it shows that the request passed
    // through the proxy.
    EXPECT_NE(updates[0].Field("Via").find("tinyproxy"), std::string::npos) << updates[0].line;
    EXPECT_EQ(updates[0].Field("query"), Query("&h[]=home.example.org"));
    EXPECT_TRUE(front_->Logged("<img index=3> home.example.org: DNS update successful."));

    // A wrong proxy password: the proxy refuses, the row fails and is retried.
    GlobalSettings->SetProxyPassword("wrong");
    UpdateNowAndWait(home);
    // The count stays at 1 because the proxy refuses the request before it reaches the server.
    EXPECT_EQ(Updates().size(), 1u);
    EXPECT_EQ(Icon(home), 2);
    EXPECT_TRUE(front_->Retry.Enabled());
    (void)engine;
}

TEST_F(EngineUpdates, AlternatePortReplacesTheFirst8245Only) {
    TPellarGlobals& engine = StartEngine();
    GlobalSettings->SetAltPort(true);
    THttpClient client;
    bool done = false;
    client.URL = "http://127.0.0.1:8245/x8245.php";
    client.OnRequestDone = [&](THttpClient&, THttpRequest, uint16_t) { done = true; };
    // SendRequest rewrites the URL before it returns: the ":8245" port becomes ":80", while the
    // "8245" inside "x8245.php" stays.
    engine.SendRequest(client, false);
    EXPECT_EQ(client.URL, "http://127.0.0.1:80/x8245.php");
    EXPECT_TRUE(PumpUntil([&] { return done; }, 20000));
}

TEST_F(EngineUpdates, TasksRunAfterTheLastBatchWithTheAddressThenOnceExits) {
    // Spaces and upper case are accepted, so " -ONCE " still makes the engine exit after the run.
    TPellarGlobals& engine = StartEngine({" -ONCE "});
    std::string record = folder_ + "record.txt";
    SetEnvironmentVariableA("PELLAR_RECORDER_FILE", record.c_str());
    ui::Registry task(HKEY_CURRENT_USER);
    task.OpenKey(test_support::EngineTestKey() + "\\Tasks\\0", true);
    task.WriteString("Command", "\"" + test_support::ThisFolder() + "recorder.exe\" ip=%IP");
    task.WriteString("RunHow", "Open");
    task.WriteBool("Checked", true);
    task.WriteBool("RunAsService", false);
    engine.CurrentIP = "127.0.0.8";
    AddItem("home.example.org");
    UpdateAndWait(AllItems());
    EXPECT_TRUE(PumpUntil([&] { return ReadFileText(record).find("|ip=127.0.0.8") != std::string::npos; }, 10000));
    // A single exit, after the task has started.
    EXPECT_EQ(front_->Exits, 1);
    SetEnvironmentVariableA("PELLAR_RECORDER_FILE", nullptr);
}

TEST_F(EngineUpdates, ARunAskedForDuringARunFollowsIt) {
    StartEngine();
    // Two rows that need two batches, so the run waits (and handles messages) between them.
    // The longest name that fits a batch alone, so that it cannot share one with b.
    const std::string head = UpdateQueryHead("127.0.0.1", kEscapedUser, "pa%26ss%25");
    // The name grows while one more "a" still fits, so it ends at the longest name that fits a
    // batch alone: if 40 fits and 41 does not, length stops at 40.
    size_t length = 1;
    while (RowFitsBatch(head, std::string(length + 1, 'a'))) ++length;
    TUpdateItem& a = AddItem(std::string(length, 'a'));
    // Not even "b" can join a's batch, so the run needs two batches and waits between them.
    ASSERT_FALSE(RowFitsBatch(head + "&h[]=b", a.Name));
    TUpdateItem& b = AddItem("b");
    TUpdateItem& c = AddItem("c");
    bool asked = false;
    // WhileWaiting runs while the front end waits between batches. It asks once, and only while a
    // run is in progress, for a run of c alone.
    front_->WhileWaiting = [&] {
        if (asked || !UpdateEngine->UpdateRunning()) return;
        asked = true;
        UpdateEngine->UpdateHosts({&c}, true);
    };
    UpdateEngine->UpdateHosts({&a, &b}, true);
    EXPECT_TRUE(PumpUntil([] { return BatchIdle(); }, 20000));
    front_->WhileWaiting = nullptr;
    EXPECT_TRUE(asked);
    std::vector<ServerRequest> updates = Updates();
    ASSERT_EQ(updates.size(), 3u);
    // b was added after a, so it goes first; a follows in its own batch, and c comes only after
    // both.
    EXPECT_EQ(updates[0].Field("query"), Query("&h[]=b"));
    EXPECT_EQ(updates[1].Field("query"), Query("&h[]=" + a.Name));
    EXPECT_EQ(updates[2].Field("query"), Query("&h[]=c")) << "the later run, after the first";
}

// A run lasts until the reply of its last batch has been handled: a run asked for while that reply
// is on its way waits for it, and the reply is judged against its own run's rows.
TEST_F(EngineUpdates, ARunAskedForWhileTheLastReplyIsOnItsWayFollowsIt) {
    StartEngine();
    TUpdateItem& a = AddItem("a");
    TUpdateItem& c = AddItem("c");
    // a's line is unreadable, so its run fails; every reply takes a second.
    Configure({"", R"({"a": "x", "c": 1})", R"({"/pellarupdate.php": {"delay": 1}})"});
    bool asked = false;
    ui::Timer later(50, true);
    // Polls every 50 ms until the batch client is busy with a's request, then asks once for c's
    // run.
    later.OnTimer = [&](ui::Timer& timer) {
        if (!ClientBusy(*UpdateEngine->BatchClient)) return;  // a's request is not out yet
        timer.SetEnabled(false);
        asked = true;
        UpdateEngine->UpdateHosts({&c}, true);
    };
    UpdateEngine->UpdateHosts({&a}, true);
    // Waits until the request has been made, no run is in progress and the batch client is idle.
    EXPECT_TRUE(PumpUntil([&] { return asked && !UpdateEngine->UpdateRunning() && BatchIdle(); }, 20000));
    std::vector<ServerRequest> updates = Updates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].Field("query"), Query("&h[]=a"));
    EXPECT_EQ(updates[1].Field("query"), Query("&h[]=c")) << "the later run is sent after the first one's reply";
    // Each reply is judged against its own run's rows: a fails with icon 2, and c succeeds with
    // icon 3.
    EXPECT_EQ(Icon(a), 2);
    EXPECT_EQ(Icon(c), 3);
    EXPECT_TRUE(front_->Logged("<img index=3> c: DNS update successful."));
    EXPECT_TRUE(front_->Retry.Enabled()) << "a's failure is retried";
}

// A front end that rebuilds its rows ends the run first: the rows are let go, the batch in flight
// is aborted and its reply not judged, and a run asked for afterwards goes on with the new rows.
TEST_F(EngineUpdates, AnEndedRunLetsGoOfItsRowsAndTheNextRunGoesOn) {
    StartEngine();
    const std::string head = UpdateQueryHead("127.0.0.1", kEscapedUser, "pa%26ss%25");
    // As in ARunAskedForDuringARunFollowsIt, this is the longest name that fits a batch alone, so
    // a and b go out separately, b first.
    size_t length = 1;
    while (RowFitsBatch(head, std::string(length + 1, 'a'))) ++length;
    AddItem(std::string(length, 'a'));
    AddItem("b");
    // The server knows only b and c, and every reply is delayed by a second, so the rebuild
    // happens while b's batch is out.
    Configure({"#,b|#,c|", "{}", R"({"/pellarupdate.php": {"delay": 1}})"});
    TUpdateItem* c = nullptr;
    ui::Timer rebuild(20, true);
    rebuild.OnTimer = [&](ui::Timer& timer) {
        if (UpdateEngine->BatchClient->State() == hcsIdle) return;  // b's batch is not out yet
        timer.SetEnabled(false);
        // EndUpdates has to let go of the run's rows at once, because the next lines free them.
        UpdateEngine->EndUpdates();
        EXPECT_TRUE(UpdateEngine->BatchItems.empty());
        front_->Items.clear();
        items_.clear();
        c = &AddItem("c");
        UpdateEngine->UpdateHosts({c}, true);
    };
    UpdateEngine->UpdateHosts(AllItems(), true);
    ASSERT_TRUE(PumpUntil([&] { return c && !UpdateEngine->UpdateRunning() && BatchIdle(); }, 20000));
    std::vector<ServerRequest> updates = Updates();
    ASSERT_EQ(updates.size(), 2u) << "a's batch is never sent";
    EXPECT_EQ(updates[0].Field("query"), Query("&h[]=b"));
    EXPECT_EQ(updates[1].Field("query"), Query("&h[]=c"));
    // No success for b and no failure line either, because the aborted reply is never judged.
    EXPECT_FALSE(front_->Logged("<img index=3> b: DNS update successful."));
    EXPECT_FALSE(front_->Logged("<img index=2> Updating checked: Server unavailable, will retry in 60 seconds."));
    EXPECT_TRUE(front_->Logged("<img index=3> c: DNS update successful."));
    EXPECT_EQ(Icon(*c), 3);
    EXPECT_FALSE(front_->Retry.Enabled());
    // The aborted batch still counts as finished, which keeps started and finished requests equal.
    EXPECT_EQ(front_->RequestsFinished, front_->RequestsStarted);
}

TEST_F(EngineUpdates, DialUpGuardRenamesAroundTheStartAndRestoresTheKey) {
    TPellarGlobals& engine = StartEngine();
    const std::string internet = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    auto names = [&] {
        ui::Registry key(HKEY_CURRENT_USER);
        key.OpenKey(internet, true);
        // "E" when EnableAutodial exists and "O" when OldEnableAutodial exists, so "EO" would mean
        // both.
        return std::string(key.ValueExists("EnableAutodial") ? "E" : "") + (key.ValueExists("OldEnableAutodial") ? "O" : "");
    };
    auto setAutodial = [&](bool present) {
        ui::Registry key(HKEY_CURRENT_USER);
        key.OpenKey(internet, true);
        // Each case starts from a known state: no Old value, and EnableAutodial present or absent
        // as the case says.
        key.DeleteValue("OldEnableAutodial");
        if (present) key.WriteInteger("EnableAutodial", 1);
        else key.DeleteValue("EnableAutodial");
    };
    // When autodial is not allowed, the value is renamed to OldEnableAutodial while the request
    // starts and renamed back afterwards. When autodial is allowed, or the value is absent,
    // nothing is renamed or created.
    struct Case {
        bool allowAutodial;
        bool valuePresent;
        const char* duringStart;
        const char* after;
    } cases[] = {
        {false, true, "O", "E"},
        {true, true, "E", "E"},
        {false, false, "", ""},
    };
    for (const Case& c : cases) {
        setAutodial(c.valuePresent);
        engine.SetAllowAutodial(c.allowAutodial);
        std::string during = "?";
        THttpClient client;
        client.URL = "http://127.0.0.1:8245/ip.php";
        // The names are read at hcsStarting, while the guard is in effect.
        client.OnStateChange = [&](THttpClient& sender) {
            if (sender.State() == hcsStarting) during = names();
        };
        bool done = false;
        client.OnRequestDone = [&](THttpClient&, THttpRequest, uint16_t) { done = true; };
        engine.SendRequest(client, false);
        EXPECT_EQ(during, c.duringStart) << c.allowAutodial << c.valuePresent;
        EXPECT_EQ(names(), c.after) << c.allowAutodial << c.valuePresent;
        // The guard opens another registry key along the way, so afterwards Settings() must be
        // back on the engine's key, which reading ServerHost confirms.
        EXPECT_EQ(Settings().RootKey(), HKEY_CURRENT_USER);
        EXPECT_EQ(Settings().CurrentPath(), test_support::EngineTestKey());
        EXPECT_EQ(Settings().ReadString("ServerHost"), "127.0.0.1") << "the settings key is open again";
        EXPECT_TRUE(PumpUntil([&] { return done; }, 20000));
    }
    setAutodial(false);
}

TEST_F(EngineUpdates, ItemDoneNamesOnlyLiveRows) {
    StartEngine();
    TUpdateItem& home = AddItem("home.example.org");
    UpdateNowAndWait(home);
    // The id of a live row maps back to that row.
    EXPECT_EQ(TUpdateItem::FromItemDone(home.ItemDoneId()), &home);
    EXPECT_EQ(TUpdateItem::FromItemDone(reinterpret_cast<WPARAM>(&home)), nullptr) << "an address names nothing";
    WPARAM gone = home.ItemDoneId();
    items_.clear();
    front_->Items.clear();
    // Once the row is freed, its id names nothing, even though the number itself has not changed.
    EXPECT_EQ(TUpdateItem::FromItemDone(gone), nullptr);
    // A message from elsewhere with any number touches nothing.
    SendMessageA(front_->ItemDoneWindow(), WM_ITEMDONE, gone, 0);
    // This message and the one with the freed row's id must both be ignored; the test fails only
    // if handling them touches freed memory or crashes.
    SendMessageA(front_->ItemDoneWindow(), WM_ITEMDONE, 0x12345678, 0);
}

TEST_F(EngineUpdates, RetirementStopsAndRemovesTheServiceAndEnds) {
    // Runs once without the window and once with it, and only the window pass shows the expiry
    // box.
    for (bool window : {false, true}) {
        TPellarGlobals& engine = StartEngine({}, window);
        items_.clear();
        front_->Items.clear();
        // A real service is installed and started so that the retirement has something to stop and
        // remove.
        ASSERT_TRUE(GlobalSettings->InstallService("\"" + test_support::ThisFolder() + "test_service.exe\""));
        ASSERT_TRUE(GlobalSettings->StartService());
        ASSERT_TRUE(PumpUntil([] { return GlobalSettings->ServiceRunning(); }, 10000));
        AddItem("z" + std::string(1409, 'z'));  // left for a second batch, which never goes out
        AddItem("b");
        AddItem("old");
        // The query lists old first, and its code 99 retires the version before b's line is acted
        // on, so b is never logged as updated.
        Configure({"", "{\"old\": 99, \"b\": 1}"});
        // Answers the first box with that caption by pressing OK. Without the window no box is
        // expected, and the list stays empty.
        test_support::BoxAnswerer answerer("Orvane Pellar ", {IDOK});
        UpdateAndWait(AllItems());
        EXPECT_EQ(answerer.Texts(), window ? std::vector<std::string>{"expired"} : std::vector<std::string>{});
        // The expiry is stored as a value named for the version, and it is deleted at the end of
        // the loop so that the next pass starts unexpired.
        EXPECT_TRUE(Settings().ReadBool("Expiredv2.1.3"));
        EXPECT_EQ(front_->Terminations, 1);
        // The service's removal is waited for, because it may finish after the run has ended.
        EXPECT_TRUE(PumpUntil([] { return !GlobalSettings->ServiceInstalled(); }, 10000));
        EXPECT_FALSE(front_->Logged("<img index=3> b: DNS update successful.")) << "nothing after the code";
        EXPECT_EQ(Updates().size(), 1u);
        Settings().DeleteValue("Expiredv2.1.3");
        (void)engine;
    }
}

}  // namespace
