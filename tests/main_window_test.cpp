// The main window in this process, with its timers and HTTP clients served by the test's message
// loop, against the stand-in update server on 127.0.0.1:8245 and the stand-in adapter table
// ("lan" 127.0.0.5, "wan" 127.0.0.6). Web pages go to a recorder that ".htm" points at.
#include "client/main_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "client/hint_window.h"
#include "client/news_form.h"
#include "client/options_form.h"
#include "client/password_form.h"
#include "client/user_form.h"
#include "client/window_program.h"
#include "engine/reply_table.h"
#include "engine/request_codec.h"
#include "engine/request_sender.h"
#include "engine/update_item.h"
#include "engine_fixture.h"
#include "net/http_client.h"
#include "server_record.h"
#include "ui/application.h"
#include "ui/color.h"
#include "ui/cursors.h"
#include "ui/hidden_window.h"
#include "ui/registry.h"

namespace {

using namespace test_support;

const char kUser[] = "win@example.org";
// The password holds '&', '%' and a space, which must arrive as typed after form or URL encoding.
const char kPassword[] = "p&ss w%rd";
// Each '|'-ended entry is "group,host". Entries whose group is "#" become rows under "Hosts", and
// the others are gathered into their group, so office gets pc1 and pc2-. A row's caption drops the
// "-." of a name, while the item's Name keeps it.
const char kHosts[] =
    "office,pc1.example.org|office,pc2-.example.org|#,home-.example.org|#,spare.example.org|";

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The URL launcher's ".htm" class points at a recorder for the length of a test.
class PageRecorder {
public:
    PageRecorder() {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        // The current default class of ".htm" is remembered, if the key exists, so that the
        // destructor can put it back.
        hadClass_ = reg.OpenKeyReadOnly(".htm");
        if (hadClass_) oldClass_ = reg.ReadString("");
        record_ = ThisFolder() + "main_window_page.txt";
        DeleteFileA(record_.c_str());
        // The recorder started for a page learns from this variable which file to write the page's
        // address into. Deleting the old file first makes NextPage wait for a fresh launch.
        SetEnvironmentVariableA("PELLAR_URL_RECORD", record_.c_str());
        SetClass(kClass);
        ui::Registry command(HKEY_CLASSES_ROOT);
        command.OpenKey(std::string(kClass) + "\\shell\\open\\command", true);
        // The test class's open command runs url_recorder.exe from the test folder, with the
        // address quoted as its argument.
        command.WriteString("", "\"" + ThisFolder() + "url_recorder.exe\" \"%1\"");
    }
    ~PageRecorder() {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        reg.DeleteKey(kClass);
        // The previous class is written back, or ".htm" is removed if there was none, and the test
        // class is always deleted.
        if (hadClass_)
            SetClass(oldClass_);
        else
            reg.DeleteKey(".htm");
        DeleteFileA(record_.c_str());
    }
    // The address the "browser" was started with (its last argument); empty when none came.
    std::string NextPage() {
        std::string page;
        // The wait is bounded, so if no file appears the read loop finds nothing and page stays
        // empty. Deleting the file after reading makes the next call wait for the next launch.
        PumpUntil([&] { return FileExists(record_); }, 20000);
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) page = line;
        in.close();
        DeleteFileA(record_.c_str());
        return page;
    }

private:
    static constexpr const char* kClass = "PellarMainWindowTestPage";
    static void SetClass(const std::string& name) {
        ui::Registry reg(HKEY_CLASSES_ROOT);
        reg.OpenKey(".htm", true);
        reg.WriteString("", name);
    }
    bool hadClass_ = false;
    std::string oldClass_;
    std::string record_;
};

class MainWindowTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseStubAdapters("lan=127.0.0.5;wan=127.0.0.6");
        Settings().WriteString("ServerHost", "127.0.0.1");
        Settings().WriteString("WebHost", "127.0.0.1");
        Settings().WriteBool("DisplaySplash", false);
        Settings().WriteBool("Hidden", false);
        Settings().WriteBool("StayOnline", false);
        GlobalSettings->SetUsername(kUser);
        GlobalSettings->SetPassword(kPassword);
        GlobalSettings->WriteSecret("TrayPassword", std::string(1, '\0'));
        // The stored ticks name a group, a host and "ghost", which no row carries. The first test
        // expects "ghost" to be dropped when the list is built.
        Settings().WriteString("Checked", "office|home-.example.org|ghost|");
        // The stand-in answers "changed" only for a new address: each test has one of its own.
        static int tests = 0;
        echo_ = "192.0.2." + std::to_string(100 + ++tests);
        Configure(echo_);
        StartEngine();
        firstRecord_ = ServerRequests().size();
    }
    void TearDown() override {
        window_.reset();
        EngineFixture::TearDown();
    }

    void Configure(const std::string& echo, const std::string& more = "") {
        // more is appended inside the JSON object, so it must begin with a comma, as the text that
        // Canned builds does.
        ConfigureServer(std::string("{\"username\": ") + JsonQuote(kUser) + ", \"password\": " + JsonQuote(kPassword) +
                        ", \"hosts\": " + JsonQuote(kHosts) + ", \"echo\": " + JsonQuote(echo) +
                        ", \"news_id\": \"1\"" + more + "}");
    }

    // Opens the window and waits until its start has run through: the address, the news, the
    // host list and (unless the host list fails) the batch of the ticked rows.
    TPellar& Open(bool batch = true) {
        window_ = std::make_unique<TPellar>();
        window_->Show();
        // With batch false the wait ends at idle alone. This is for starts whose host list fails,
        // because those send no batch.
        EXPECT_TRUE(PumpUntil([&] { return (!batch || !Requests("/pellarupdate.php").empty()) && Idle(); }, 30000))
            << "the start did not run through";
        return *window_;
    }
    TPellar& Window() { return *window_; }

    // Every client of the window and the engine has handled its last reply.
    bool Idle() const {
        TPellar& w = *window_;
        // The window is idle only when all of these hold: its four clients are free, no list row
        // holds a client of its own, the engine runs no update and its batch client is free, and
        // UpdateAll, Startup and EnableEditTimer are all off.
        for (THttpClient* client : {&w.HostLookup, &w.IPGrabber, &w.NewsID, &w.StayOnlineClient})
            if (ClientBusy(*client)) return false;
        for (int i = 0; i < w.ListView1.Count(); ++i)
            if (auto* item = dynamic_cast<TUpdateItem*>(w.ListView1.Item(i).Data()); item && item->Client) return false;
        return !UpdateEngine->UpdateRunning() && !ClientBusy(*UpdateEngine->BatchClient) && !w.UpdateAll.Enabled() &&
               !w.Startup.Enabled() && !w.EnableEditTimer.Enabled();
    }
    void WaitIdle() { ASSERT_TRUE(PumpUntil([&] { return Idle(); }, 30000)) << "the window stays busy"; }

    std::vector<ServerRequest> Requests(const std::string& path = "") const {
        return ServerRequestsFrom(firstRecord_, path);
    }
    std::vector<std::string> Messages() const { return LogMessages(ReadFileText(UserLog())); }
    // Mark moves the start mark, so later Requests() calls ignore everything recorded up to now.
    void Mark() { firstRecord_ = ServerRequests().size(); }
    bool LoggedStart(const std::string& start) const {
        for (const std::string& m : Messages())
            if (m.compare(0, start.size(), start) == 0) return true;
        return false;
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < window_->ListView1.Count(); ++i) captions.push_back(window_->ListView1.Item(i).Caption());
        return captions;
    }
    std::vector<int> Images() const {
        std::vector<int> images;
        for (int i = 0; i < window_->ListView1.Count(); ++i) images.push_back(window_->ListView1.Item(i).ImageIndex());
        return images;
    }
    ui::ListItem& Row(const std::string& caption) { return *window_->ListView1.FindCaption(caption); }
    TUpdateItem& Item(const std::string& caption) { return *dynamic_cast<TUpdateItem*>(Row(caption).Data()); }
    // The "<missing>" default tells an absent value apart from an empty one.
    std::string Stored(const char* name) { return GlobalSettings->ReadText(name, "<missing>"); }

    // The newest console line's text, without its mark-up.
    std::string NewestConsoleText() const {
        std::string text;
        if (const TMessageNode* line = window_->Console.Lines().Newest())
            for (const TMessageElement& element : line->Elements) text += element.Kind == nkSpace ? " " : element.Text;
        return text;
    }
    // One canned reply of the stand-in for a page, as its configuration's JSON member.
    static std::string Canned(const std::string& path, const std::string& reply) {
        // For example, Canned("/ip.php", "{\"drop\": true}") gives `, "replies": {"/ip.php":
        // {"drop": true}}`, ready to be appended by Configure.
        return ", \"replies\": {" + JsonQuote(path) + ": " + reply + "}";
    }
    // The parameters of a recorded request, as the stand-in decoded them (JSON text).
    static std::string Params(const ServerRequest& request) {
        size_t at = request.line.find("\"params\": ");
        size_t end = request.line.find("]], \"headers\"", at);
        if (at == std::string::npos || end == std::string::npos) return "";
        // The 10 skipped characters are the `"params": ` marker itself, and end + 2 keeps the
        // closing "]]". So `"params": [["a", "b"]], "headers"` yields `[["a", "b"]]`. If either
        // marker is missing, the result is empty.
        return request.line.substr(at + 10, end + 2 - at - 10);
    }

    std::unique_ptr<TPellar> window_;
    size_t firstRecord_ = 0;
    std::string echo_;
};

// Closes a modal form of the window as soon as it shows, from the form's own message loop.
class FormCloser {
public:
    explicit FormCloser(std::function<ui::Form*()> form, std::function<void(ui::Form&)> before = {})
        : form_(std::move(form)), before_(std::move(before)) {
        // A modal form runs its own message loop, and that loop still fires this timer. Each tick
        // asks form_ for the form and acts only once the form is visible.
        timer_.OnTimer = [this](ui::Timer&) {
            ui::Form* form = form_();
            if (!form || !form->Visible()) return;
            ++Shown;
            if (before_) before_(*form);
            // If before_ has set a ModalResult, the modal run ends with that result. Only a form
            // still at mrNone is closed.
            if (form->ModalResult == ui::mrNone) form->Close();
        };
    }
    int Shown = 0;

private:
    std::function<ui::Form*()> form_;
    std::function<void(ui::Form&)> before_;
    ui::Timer timer_{20, true};
};

TEST_F(MainWindowTest, StartBuildsTheListFromTheServersHostsAndSendsTheTickedRows) {
    TPellar& w = Open();
    EXPECT_EQ(w.Text(), "Orvane Pellar v2.1.3");
    EXPECT_EQ(w.ClassName(), "TPellar");

    std::vector<ServerRequest> all = Requests();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(Requests("/ip.php").size(), 1u);
    EXPECT_EQ(Requests("/ip.php")[0].Field("User-Agent"), "Pellar v2.1.3");
    EXPECT_EQ(Requests("/newsid.php").size(), 1u);
    std::vector<ServerRequest> list = Requests("/list-hosts.php");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].line.find("\"params\": [[\"email\", \"win@example.org\"], [\"pass\", \"p&ss w%rd\"]]"),
              std::string::npos)
        << list[0].line;
    // The ticked rows in list order are office and home; a batch sends them last first.
    std::vector<ServerRequest> updates = Requests("/pellarupdate.php");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_NE(updates[0].line.find("[\"h[]\", \"home-.example.org\"], [\"g[]\", \"office\"]"), std::string::npos)
        << updates[0].line;

    // Each of the header rows "Groups" and "Hosts" comes before its members, and the captions show
    // the names without their "-.".
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Groups", "office", "Hosts", "homeexample.org", "spare.example.org"}));
    EXPECT_EQ(Item("office").Hosts, (std::vector<std::string>{"pc1.example.org", "pc2example.org"}));
    EXPECT_TRUE(Item("office").IsGroup);
    EXPECT_EQ(Item("homeexample.org").Name, "home-.example.org");
    EXPECT_FALSE(Row("Groups").Checked());
    EXPECT_TRUE(Row("office").Checked());
    EXPECT_TRUE(Row("homeexample.org").Checked());
    EXPECT_FALSE(Row("spare.example.org").Checked());
    // Updated rows show 3, the unticked ones 1; the name that no row carries left "Checked".
    EXPECT_EQ(Images(), (std::vector<int>{1, 3, 1, 3, 1}));
    // Writing the ticks back drops "ghost", because no row carries it.
    EXPECT_EQ(Stored("Checked"), "office|home-.example.org|");
    EXPECT_EQ(Stored("Hosts"), kHosts);

    EXPECT_EQ(w.Label1.Text(), kUser);
    EXPECT_EQ(w.Label3.Text(), std::string("NAT/Router/Proxy ") + echo_);
    // Each value label starts exactly where its caption label ends.
    EXPECT_EQ(w.Label1.Left(), w.Label4.Left() + w.Label4.Width());
    EXPECT_EQ(w.Label10.Left(), w.Label9.Left() + w.Label9.Width());
    EXPECT_TRUE(w.ExternalIPWatcher.Enabled());
    EXPECT_FALSE(w.IPWatcher.Enabled());
    // 1800000 ms is thirty minutes, the recheck interval when the address is external.
    EXPECT_EQ(w.ExternalIPWatcher.Interval(), 1800000u);
    EXPECT_FALSE(w.StayOnlineTimer.Enabled());
    EXPECT_EQ(w.TrayIcon1.Hint(), std::string("Orvane Pellar v2.1.3: ") + echo_);
    // The list fills the space down to the splitter.
    EXPECT_EQ(w.ListView1.Height(), w.Splitter1.Top() - w.ListView1.Top());
    EXPECT_EQ(w.Splitter1.Height(), w.Button2.Height() + 6);
    EXPECT_EQ(w.ClientWidth(), w.Button1.Left() + w.Button1.Width() + 8);
    EXPECT_TRUE(w.Button1.Enabled());

    // Contains keeps only these lines and drops any other log lines in between, so the check is on
    // their order and on each being present.
    std::vector<std::string> expected = {
        "Checking Remote IP Address.",
        std::string("Current IP address found, using ") + echo_ + " for updates.",
        "Retrieving hosts, please wait.",
        "Host retrieval complete.  To add/remove hosts, click <a name=\"edithosts\" hint=\"Click here to sign in to "
        "Orvane's website, and edit your hosts.\">here</a>.",
        "Updating all checked hosts",
        "<img index=3> home-.example.org: DNS update successful.",
        "<img index=3> office: Group DNS update successful.",
    };
    std::vector<std::string> messages = Messages();
    std::vector<std::string> seen;
    for (const std::string& m : messages)
        if (Contains(expected, m)) seen.push_back(m);
    EXPECT_EQ(seen, expected);
}

TEST_F(MainWindowTest, AnEchoCountsOnlyAsADottedAddressAndPicksTheWatcher) {
    TPellar& w = Open();
    struct Case {
        const char* label;
        std::string echo, canned;
        std::string current;  // empty: the check failed
        bool internal, update;
    } cases[] = {
        {"one of the own addresses", "127.0.0.6", "", "127.0.0.6", true, true},
        {"the same again", "127.0.0.6", "", "127.0.0.6", true, false},
        {"behind a router", "192.0.2.44", "", "192.0.2.44", false, true},
        {"six bytes", "", "{\"body\": \"1.2.34\"}", "", false, false},
        {"an error page", "", "{\"status\": 500, \"body\": \"192.0.2.45\"}", "", false, false},
        {"mark-up", "", "{\"body\": \"<b>192.0.2.46</b>\"}", "", false, false},
        {"no reply", "", "{\"drop\": true}", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string before = UpdateEngine->CurrentIP;
        // A case with no echo of its own keeps the current address as the echo, and its canned
        // reply for /ip.php takes the place of the answer.
        Configure(c.echo.empty() ? before : c.echo, c.canned.empty() ? "" : Canned("/ip.php", c.canned));
        // The retry timer is turned off first, so its Enabled state afterwards shows what this
        // check did.
        w.RetryGrabberTimer.SetEnabled(false);
        Mark();
        w.CheckRemoteIP();
        WaitIdle();
        std::vector<std::string> messages = Messages();
        if (c.current.empty()) {
            // A failed check keeps the old address, arms the 60000 ms retry and sends no update.
            EXPECT_EQ(UpdateEngine->CurrentIP, before);
            EXPECT_TRUE(w.RetryGrabberTimer.Enabled());
            EXPECT_EQ(w.RetryGrabberTimer.Interval(), 60000u);
            EXPECT_EQ(messages.back(), "Error connecting to server to check IP address.  Will retry in 60 seconds.");
            EXPECT_TRUE(Requests("/pellarupdate.php").empty());
            continue;
        }
        EXPECT_EQ(UpdateEngine->CurrentIP, c.current);
        EXPECT_FALSE(w.RetryGrabberTimer.Enabled());
        EXPECT_EQ(w.InternalIP, c.internal);
        EXPECT_EQ(w.IPWatcher.Enabled(), c.internal);
        EXPECT_EQ(w.ExternalIPWatcher.Enabled(), !c.internal);
        EXPECT_EQ(w.Label3.Text(), (c.internal ? "Internal " : "NAT/Router/Proxy ") + c.current);
        EXPECT_TRUE(Contains(messages, "Current IP address found, using " + c.current + " for updates."));
        EXPECT_EQ(Requests("/pellarupdate.php").size(), c.update ? 1u : 0u);
    }

    // With an adapter chosen, its address is posted, and every good check sends it.
    Settings().WriteInteger("Adapter", 0);
    Configure("127.0.0.5");
    // Both checks send an update, even though the address stays the same the second time.
    for (int check = 0; check < 2; ++check) {
        Mark();
        w.CheckRemoteIP();
        WaitIdle();
        std::vector<ServerRequest> updates = Requests("/pellarupdate.php");
        ASSERT_EQ(updates.size(), 1u) << "check " << check;
        EXPECT_NE(Params(updates[0]).find("[\"ip\", \"127.0.0.5\"]"), std::string::npos) << Params(updates[0]);
        EXPECT_EQ(UpdateEngine->CurrentIP, "127.0.0.5");
    }
}

TEST_F(MainWindowTest, InInternalModeAnAddressThatIsNoLongerLocalIsCheckedAgain) {
    Configure("127.0.0.6");
    TPellar& w = Open();
    ASSERT_TRUE(w.IPWatcher.Enabled());
    Mark();
    SetEnvironmentVariableA("PELLAR_STUB_ADAPTERS", "lan=127.0.0.5;wan=127.0.0.7");
    Configure("127.0.0.7");
    // Its next tick finds the address gone.
    ASSERT_TRUE(PumpUntil([&] { return Contains(Messages(), "IP changed, attempting to grab external address."); }));
    WaitIdle();
    // The address gone from the adapters leads to exactly one /ip.php request, then to one update
    // for the new address.
    EXPECT_EQ(Requests("/ip.php").size(), 1u);
    EXPECT_EQ(UpdateEngine->CurrentIP, "127.0.0.7");
    EXPECT_TRUE(w.IPWatcher.Enabled());
    ASSERT_EQ(Requests("/pellarupdate.php").size(), 1u);
}

TEST_F(MainWindowTest, AFatalHostListReplyEmptiesTheListAndStopsTheTimers) {
    TPellar& w = Open();
    struct Case {
        const char* body;
        int icon;
        std::string line;
    } cases[] = {
        {"Error:3", 14,
         "Invalid Username/Password, please <a name=\"editpassword\" hint=\"Click here to edit your username and "
         "password options\">click here</a> to edit."},
        {"Error:4", 14,
         "Invalid Username/Password, please <a name=\"editpassword\" hint=\"Click here to edit your username and "
         "password options\">click here</a> to edit."},
        {"Error:6", 10,
         "Account banned, see <a name=\"toc\" hint=\"Click here to view Orvane TOS.\">http://127.0.0.1/tos.php</a> for "
         "TOS.  Click <a name=\"email support\" hint=\"Click here to e-mail support@orvane.net\">here</a> to e-mail "
         "support if you believe this ban is unwarrented"},
        {"Error:13", 8,
         "No hosts found on server, <a name=\"editpassword\" hint=\"Click here to change to a different "
         "account\">change</a> to a different account, or click <a name=\"edithosts\" hint=\"Click here to sign into "
         "Orvane's website and edit your hosts.\">here</a> to sign in to Orvane and create hosts."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case first brings back a good list of five rows and turns the three retry timers
        // on. This way the fatal reply can be seen clearing both.
        Configure(echo_);
        w.RequestHostList();
        WaitIdle();
        ASSERT_EQ(w.ListView1.Count(), 5);
        for (ui::Timer* timer : {&w.RetryUpdateTimer, &w.RetryGrabberTimer, &w.RetryHostLookupTimer}) timer->SetEnabled(true);
        w.FlashTrayTimer.SetEnabled(false);

        Configure(echo_, Canned("/list-hosts.php", "{\"body\": \"" + std::string(c.body) + "\"}"));
        w.RequestHostList();
        WaitIdle();
        EXPECT_EQ(Captions(), (std::vector<std::string>{"Groups", "Hosts"}));
        // Both header rows take the case's icon, and the same number becomes the tray flash's Tag.
        EXPECT_EQ(Images(), (std::vector<int>{c.icon, c.icon}));
        EXPECT_EQ(Stored("Hosts"), "");
        for (ui::Timer* timer :
             {&w.IPWatcher, &w.ExternalIPWatcher, &w.RetryUpdateTimer, &w.RetryGrabberTimer, &w.RetryHostLookupTimer})
            EXPECT_FALSE(timer->Enabled());
        EXPECT_EQ(w.FlashTrayTimer.Tag, c.icon);
        EXPECT_EQ(Messages().back(), c.line);
    }

    // A reply without a code that is no list is a failure; a code that means nothing here is ignored.
    Configure(echo_);
    w.RequestHostList();
    WaitIdle();
    // ":1" has the shape of a code but no meaning here. The list, the stored hosts and the log
    // stay unchanged, and the newest line is still the request's own.
    Configure(echo_, Canned("/list-hosts.php", "{\"body\": \":1\"}"));
    w.RequestHostList();
    WaitIdle();
    EXPECT_EQ(Messages().back(), "Retrieving hosts, please wait.");
    EXPECT_EQ(w.ListView1.Count(), 5);
    EXPECT_FALSE(w.RetryHostLookupTimer.Enabled());
    // "badauth" is neither a code nor a list, so it counts as a failure: the 30-second retry is
    // armed and the stored hosts are kept.
    Configure(echo_, Canned("/list-hosts.php", "{\"body\": \"badauth\"}"));
    w.RequestHostList();
    WaitIdle();
    EXPECT_EQ(Messages().back().substr(0, 52), "Host retrieval failed, will retry in 30 seconds.  Us");
    EXPECT_TRUE(w.RetryHostLookupTimer.Enabled());
    EXPECT_EQ(Stored("Hosts"), kHosts);
}

TEST_F(MainWindowTest, AFailedHostListShowsTheStoredHostsAndRetriesAtTheTopOfABlockedHour) {
    Settings().WriteString("Hosts", kHosts);
    Configure(echo_, Canned("/list-hosts.php", "{\"status\": 500, \"body\": \"office,x|\"}"));
    TPellar& w = Open(false);
    const std::string failed =
        "Host retrieval failed, will retry in 30 seconds.  Using previous hosts for time being.  If this problem "
        "persists, click <a name=\"altport\" hint=\"Click here to set the Pellar to use the alternate port.  This may "
        "help if you are behind a firewall or proxy.\">here</a> to try on another port.";
    EXPECT_EQ(Messages().back(), failed);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Groups", "office", "Hosts", "homeexample.org", "spare.example.org"}));
    EXPECT_TRUE(Row("office").Checked());
    EXPECT_TRUE(w.RetryHostLookupTimer.Enabled());
    EXPECT_EQ(w.RetryHostLookupTimer.Interval(), 30000u);
    EXPECT_TRUE(Requests("/pellarupdate.php").empty());

    // A blocked hour: the retry waits for the next hour, the ticked rows show the block.
    UpdateEngine->SetUseScheduleList(true);
    UpdateEngine->SetScheduleList(std::string(200, '\0'));
    size_t lines = Messages().size();
    w.RequestHostList();
    WaitIdle();
    // The retry waits for the next hour, so its interval varies with the clock, between 30000 and
    // 3630000 ms (one hour plus 30 seconds).
    EXPECT_GE(w.RetryHostLookupTimer.Interval(), 30000u);
    EXPECT_LE(w.RetryHostLookupTimer.Interval(), 3630000u);
    EXPECT_TRUE(w.RetryHostLookupTimer.Enabled());
    // The ticked rows show icon 18, and the unticked and header rows keep 1.
    EXPECT_EQ(Images(), (std::vector<int>{1, 18, 1, 18, 1}));
    std::vector<std::string> messages = Messages();
    // Only the lines logged since lines are searched: the ordinary failure text must not have been
    // logged for the blocked hour.
    EXPECT_FALSE(Contains(std::vector<std::string>(messages.begin() + static_cast<long>(lines), messages.end()), failed));

    // The next ordinary failure says 30 seconds again.
    UpdateEngine->SetUseScheduleList(false);
    w.RequestHostList();
    WaitIdle();
    EXPECT_EQ(Messages().back(), failed);
    EXPECT_EQ(w.RetryHostLookupTimer.Interval(), 30000u);

    // The timed batch retry takes the rows that waited for an allowed hour with the failed ones.
    Row("spare.example.org").SetChecked(true);
    WaitIdle();
    // The icons are set by hand: spare is unavailable, office is blocked by the schedule, and home
    // is updated (3). The retry must take the first two and leave home out.
    Row("spare.example.org").SetImageIndex(kIconUnavailable);
    Row("office").SetImageIndex(kIconScheduleBlocked);
    Row("homeexample.org").SetImageIndex(3);
    Mark();
    w.RetryUpdateTimer.OnTimer(w.RetryUpdateTimer);
    WaitIdle();
    std::vector<ServerRequest> updates = Requests("/pellarupdate.php");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(Params(updates[0]).substr(Params(updates[0]).find("[\"h[]\"")),
              "[\"h[]\", \"spare.example.org\"], [\"g[]\", \"office\"]]");
    messages = Messages();
    ASSERT_GE(messages.size(), 3u);
    // The batch's opening line is the third from last, and two more lines follow it.
    EXPECT_EQ(messages[messages.size() - 3], "Updating all checked hosts");
}

// The settings key held open for reading only, so that every write into it fails, until the scope
// ends or a request starts (its start moves the shared key and opens it again in full).
class ReadOnlySettings {
public:
    ReadOnlySettings() { EXPECT_TRUE(GlobalSettings->Registry.OpenKeyReadOnly("\\" + GlobalSettings->KeyPath)); }
    ~ReadOnlySettings() { GlobalSettings->Registry.OpenKey("\\" + GlobalSettings->KeyPath, false); }
};

// Errors that reach the program's last resort (a message box) are noted instead, for a scope.
class ReportedErrors {
public:
    ReportedErrors() {
        ui::Application::Get().OnException = [this](const std::exception& e) { Texts.push_back(e.what()); };
    }
    ~ReportedErrors() { ui::Application::Get().OnException = nullptr; }
    std::vector<std::string> Texts;
};

// Whether the list shows anything but its background inside a row.
bool RowDrawn(ui::ListView& list, ui::ListItem& row) {
    RECT r = row.DisplayRect(ui::DisplayCode::Bounds);
    COLORREF background = ui::ColorToRGB(list.Color());
    // A row counts as drawn as soon as one pixel in its bounding rectangle differs from the list's
    // background colour, and the scan stops at that pixel. The device context is released
    // afterwards.
    HDC dc = GetDC(list.Handle());
    bool drawn = false;
    for (int y = r.top; y < r.bottom && !drawn; ++y)
        for (int x = r.left; x < r.right && !drawn; ++x) drawn = GetPixel(dc, x, y) != background;
    ReleaseDC(list.Handle(), dc);
    return drawn;
}

TEST_F(MainWindowTest, AHostListThatCannotBeStoredStillShowsAndTheButtonsComeBack) {
    TPellar& w = Open();
    const std::string hostsLine = "Could not store the host list (Hosts) in the settings.";
    const std::string checkedLine = "Could not store the checked hosts (Checked) in the settings.";
    auto count = [&](const std::string& line) {
        std::vector<std::string> messages = Messages();
        return std::count(messages.begin(), messages.end(), line);
    };
    // The new list has one row more, below the rows drawn so far.
    Configure(echo_, Canned("/list-hosts.php",
                            "{\"body\": " + JsonQuote(std::string(kHosts) + "#,added.example.org|") + "}"));
    ReportedErrors errors;
    {
        // The request starts before the key turns read-only, because the start of a request
        // reopens the key in full, as ReadOnlySettings notes. Only the reply meets the read-only
        // key.
        w.RequestHostList();
        ReadOnlySettings readOnly;  // the reply meets it
        WaitIdle();
        EXPECT_TRUE(w.Button1.Enabled());
        EXPECT_TRUE(w.Button2.Enabled());
        EXPECT_EQ(count(hostsLine), 1);
        EXPECT_EQ(count(checkedLine), 1) << "once for the rows ticked from the stored names";
        ASSERT_EQ(Captions(), (std::vector<std::string>{"Groups", "office", "Hosts", "homeexample.org",
                                                        "spare.example.org", "added.example.org"}));
        // The pump runs until the added row, below the rows drawn before, has painted.
        EXPECT_TRUE(PumpUntil([&] { return RowDrawn(w.ListView1, Row("added.example.org")); }))
            << "the list does not paint";
        EXPECT_TRUE(Row("office").Checked());
    }
    {
        // A tick that cannot be stored still sends its row, and is not told twice.
        ReadOnlySettings readOnly;
        Mark();
        Row("added.example.org").SetChecked(true);
        WaitIdle();
        EXPECT_TRUE(Item("added.example.org").Checked);
        std::vector<ServerRequest> updates = Requests("/pellarupdate.php");
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(Params(updates[0]).substr(Params(updates[0]).find("[\"h[]\"")), "[\"h[]\", \"added.example.org\"]]");
        // A second tick that cannot be stored is not logged again: the count stays at 1.
        EXPECT_EQ(count(checkedLine), 1);
    }
    EXPECT_EQ(Stored("Hosts"), kHosts);
    EXPECT_EQ(Stored("Checked"), "office|home-.example.org|");
    // No exception reached the program's last resort.
    EXPECT_EQ(errors.Texts, std::vector<std::string>{});

    // Writable again, the next change is stored; a later failure is told again.
    Row("spare.example.org").SetChecked(true);
    WaitIdle();
    // The newly stored list holds the tick of spare as well as added.example.org, which was sent
    // earlier but never stored.
    EXPECT_EQ(Stored("Checked"), "office|home-.example.org|spare.example.org|added.example.org|");
    {
        ReadOnlySettings readOnly;
        Row("spare.example.org").SetChecked(false);
    }
    // After a successful write, the next failure is logged again, and the stored value keeps its
    // last good state.
    EXPECT_EQ(count(checkedLine), 2);
    EXPECT_EQ(Stored("Checked"), "office|home-.example.org|spare.example.org|added.example.org|");
}

TEST_F(MainWindowTest, ATickSendsItsRowAtOnceAndTheMenuTicksOrUnticksAll) {
    TPellar& w = Open();
    Mark();
    Row("spare.example.org").SetChecked(true);
    WaitIdle();
    std::vector<ServerRequest> updates = Requests("/pellarupdate.php");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(Params(updates[0]).substr(Params(updates[0]).find("[\"h[]\"")), "[\"h[]\", \"spare.example.org\"]]");
    EXPECT_EQ(Stored("Checked"), "office|home-.example.org|spare.example.org|");
    EXPECT_EQ(Row("spare.example.org").ImageIndex(), 3);
    EXPECT_TRUE(Contains(Messages(), "Updating host: spare.example.org"));
    EXPECT_TRUE(Item("spare.example.org").Checked);
    // No extra comment needed beyond the message.
    EXPECT_FALSE(Item("spare.example.org").Client) << "the row's own client goes with its WM_ITEMDONE";

    // A header row never keeps a tick.
    Row("Groups").SetChecked(true);
    EXPECT_FALSE(Row("Groups").Checked());

    w.PopupMenu1Popup(w.PopupMenu1);
    // With every host row ticked, "Check All" is off and "Uncheck All" is on.
    EXPECT_FALSE(w.CheckAllItems1->Enabled);
    EXPECT_TRUE(w.UncheckAllItems1->Enabled);

    Mark();
    w.UncheckAllItems1Click(*w.UncheckAllItems1);
    EXPECT_EQ(Stored("Checked"), "");
    EXPECT_EQ(Images(), (std::vector<int>{1, 1, 1, 1, 1}));
    w.PopupMenu1Popup(w.PopupMenu1);
    EXPECT_TRUE(w.CheckAllItems1->Enabled);
    EXPECT_FALSE(w.UncheckAllItems1->Enabled);

    w.CheckAllItems1Click(*w.CheckAllItems1);
    // "Check All" does not send at once: UpdateAll's Tag is still 0 right after the click and
    // becomes 1 once the messages have run.
    EXPECT_EQ(w.UpdateAll.Tag, 0);
    WaitIdle();
    EXPECT_EQ(w.UpdateAll.Tag, 1);
    updates = Requests("/pellarupdate.php");
    ASSERT_EQ(updates.size(), 1u) << "unticking sends nothing; ticking all sends one batch";
    // The batch lists the ticked rows last first.
    EXPECT_EQ(Params(updates[0]).substr(Params(updates[0]).find("[\"h[]\"")),
              "[\"h[]\", \"spare.example.org\"], [\"h[]\", \"home-.example.org\"], [\"g[]\", \"office\"]]");
    EXPECT_FALSE(Row("Groups").Checked());
    EXPECT_FALSE(Row("Hosts").Checked());
    EXPECT_EQ(Stored("Checked"), "office|home-.example.org|spare.example.org|");

    // While a request runs (the edit button is off), only "Manage Host List" stays.
    w.Button1.SetEnabled(false);
    w.PopupMenu1Popup(w.PopupMenu1);
    for (ui::MenuItem* item : {w.CheckAllItems1, w.UncheckAllItems1, w.RefreshHostList1, w.UpdateNow1})
        EXPECT_FALSE(item->Enabled) << item->Caption;
    EXPECT_TRUE(w.ManageHostList1->Enabled);
    w.Button1.SetEnabled(true);
}

TEST_F(MainWindowTest, TheHostListsMenuItemsCarryTheirHints) {
    // The menu items are checked right after the window is made, with no start run.
    window_ = std::make_unique<TPellar>();
    TPellar& w = *window_;
    struct Case {
        ui::MenuItem* item;
        const char* caption;
        std::string hint;
    } cases[] = {
        {w.UpdateNow1, "&Update Checked Hosts/Groups Now",
         "Updates the DNS server with your current IP for the checked items (normally not needed)."},
        {w.RefreshHostList1, "&Refresh Host List",
         "Refreshes list of available hosts for this login (done automatically on startup)."},
        {w.ManageHostList1, "&Manage Host List", ""},
        {w.CheckAllItems1, "Check &All Items", ""},
        {w.UncheckAllItems1, "Uncheck &All Items", ""},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr) << c.caption;
        EXPECT_EQ(c.item->Caption, c.caption);
        EXPECT_EQ(c.item->Hint, c.hint) << c.caption;
    }
}

TEST_F(MainWindowTest, RebuildingTheListEndsTheBatchAndTheRequestsThatHoldItsRows) {
    TPellar& w = Open();
    // A delay of 2 keeps the batch's reply pending, so the steps below happen while it is in
    // flight.
    Configure(echo_, Canned("/pellarupdate.php", "{\"delay\": 2}"));
    Mark();
    // The batch's run waits for its reply with the messages running: the steps happen from there.
    int step = 0;
    ui::Timer during(20, true);
    // The timer fires inside the batch's wait. Step 0 ticks a row so that a single-row request
    // runs as well. Step 1 waits until that row holds its client, then rebuilds the list from a
    // normal reply. Step 2 ends the sequence.
    during.OnTimer = [&](ui::Timer& timer) {
        if (step == 0 && UpdateEngine->BatchClient->State() != hcsIdle) {
            Row("spare.example.org").SetChecked(true);  // a single-row request in flight as well
            step = 1;
        } else if (step == 1 && Item("spare.example.org").Client) {
            Configure(echo_);
            w.RequestHostList();
            timer.SetEnabled(false);
            step = 2;
        }
    };
    w.StartUpdateAll();
    // The new list's batch goes out and is answered for every ticked row (updated, or current
    // when the aborted one reached the server after all).
    auto answered = [](int image) { return image == 3 || image == 4; };
    ASSERT_TRUE(PumpUntil([&] {
        std::vector<int> images = Images();
        return step == 2 && Idle() && images.size() == 5 && answered(images[1]) && answered(images[3]) &&
               answered(images[4]);
    }, 30000)) << "step " << step << ", idle " << Idle() << ", last line " << Messages().back();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Groups", "office", "Hosts", "homeexample.org", "spare.example.org"}));
    std::vector<std::string> messages = Messages();
    // The aborted batch must not report the server as unavailable or arm the update retry.
    EXPECT_FALSE(Contains(messages, "<img index=2> Updating checked: Server unavailable, will retry in 60 seconds."));
    EXPECT_FALSE(w.RetryUpdateTimer.Enabled());
}

TEST_F(MainWindowTest, ATickLooksItsRowUpAgainAfterHandlingMessages) {
    TPellar& w = Open();
    Mark();
    // The list is rebuilt while the tick's handler lets the messages run: the rebuild waits in the
    // queue when the tick comes.
    bool rebuilt = false;
    // WM_APP rebuilds the list from kHosts and applies the stored ticks again. It is posted before
    // the tick, so the rebuild waits in the queue and runs while the tick's handler lets messages
    // run.
    ui::HiddenWindow rebuild([&](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg != WM_APP) return rebuild.Default(msg, wParam, lParam);
        w.LoadHostList(kHosts);
        w.ApplyCheckedList();
        rebuilt = true;
        return 0;
    });
    PostMessageA(rebuild.Handle(), WM_APP, 0, 0);
    Row("spare.example.org").SetChecked(true);
    EXPECT_TRUE(rebuilt) << "the rebuild did not run inside the tick";
    WaitIdle();
    std::vector<ServerRequest> updates = Requests("/pellarupdate.php");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(Params(updates[0]).substr(Params(updates[0]).find("[\"h[]\"")), "[\"h[]\", \"spare.example.org\"]]");
    // The row found by caption after the rebuild is ticked and updated, with its request sent
    // once.
    EXPECT_TRUE(Row("spare.example.org").Checked());
    EXPECT_EQ(Row("spare.example.org").ImageIndex(), 3);
}

TEST_F(MainWindowTest, ARequestOnABusyClientWaitsOnATimerAndEveryReplyFreesItsClient) {
    TPellar& w = Open();
    // Each of the three pages answers after a delay of 1, so the second call of each pair finds
    // its client busy.
    Configure(echo_, ", \"replies\": {\"/ip.php\": {\"delay\": 1}, \"/list-hosts.php\": {\"delay\": 1}, "
                     "\"/newsid.php\": {\"delay\": 1}}");
    Mark();
    size_t checks = 0;
    for (const std::string& m : Messages()) checks += m == "Checking Remote IP Address.";
    w.CheckRemoteIP();
    w.CheckRemoteIP();
    w.RequestHostList();
    w.RequestHostList();
    w.RequestNewsID();
    w.RequestNewsID();
    // The second calls returned at once, without a request or a wait of their own.
    size_t checksNow = 0;
    for (const std::string& m : Messages()) checksNow += m == "Checking Remote IP Address.";
    // Only the first CheckRemoteIP logged its line.
    EXPECT_EQ(checksNow, checks + 1);
    EXPECT_TRUE(ClientBusy(w.IPGrabber));
    // In the end each page has been asked twice: each second call went out once its client was
    // free again.
    ASSERT_TRUE(PumpUntil([&] { return Requests("/newsid.php").size() == 2 && Requests("/ip.php").size() == 2 &&
                                       Requests("/list-hosts.php").size() == 2 && Idle(); }, 30000));

    // The keep-alive's request gives the buttons back like every other one.
    Configure(echo_);
    w.StayOnlineStream = std::make_unique<MemoryStream>();
    w.StayOnlineClient.ReceiveStream = w.StayOnlineStream.get();
    w.StayOnlineClient.URL = "http://127.0.0.1:8245/keepalive.htm";
    UpdateEngine->SendRequest(w.StayOnlineClient, true);
    // Both buttons are off while the request runs, and they come back with its reply.
    EXPECT_FALSE(w.Button1.Enabled());
    EXPECT_FALSE(w.Button2.Enabled());
    ASSERT_TRUE(PumpUntil([&] { return w.Button1.Enabled() && w.Button2.Enabled() && Idle(); }));
    // The stream is released once the reply has been handled.
    EXPECT_FALSE(w.StayOnlineStream);
}

TEST_F(MainWindowTest, ConsoleLinksAndTheWindowsLinksRunTheirActions) {
    PageRecorder pages;
    TPellar& w = Open();
    struct Page {
        std::string link, address;
    } cases[] = {
        {"toc", "http://127.0.0.1/tos.php"},
        {"TOS", "http://127.0.0.1/tos.php"},
        {"email support", "mailto:support@orvane.net"},
    };
    for (const Page& c : cases) {
        w.ConsoleLink(w.Console, c.link, "", "");
        EXPECT_EQ(pages.NextPage(), c.address) << c.link;
    }
    w.Label6Click(w.Label6);
    EXPECT_EQ(pages.NextPage(), "http://127.0.0.1/pellar/win20b-bugs.php");
    EXPECT_EQ(w.Label6.Hint(), "Click to open http://127.0.0.1/pellar/win20b-bugs.php");
    w.SpeedButton3Click(w.SpeedButton3);
    EXPECT_EQ(pages.NextPage(), "http://127.0.0.1/pellar/help/");

    // The host management page carries the account scrambled; the console alone says what next.
    size_t logged = Messages().size();
    w.ManageHostList1->Click();
    // The page carries the username with '@' escaped as %40 and the password escaped as the
    // settings escape it. The whole address then goes through ScrambleRequest.
    EXPECT_EQ(pages.NextPage(), GlobalSettings->ScrambleRequest(
                                    "http://127.0.0.1/members/dns/?username=win%40example.org&password=" +
                                    GlobalSettings->EscapeUrlChars(kPassword)));
    EXPECT_EQ(NewestConsoleText(),
              "Once you have finished editing your hosts, click here to refresh the above list.");
    // The next step is shown in the console only and is not logged.
    EXPECT_EQ(Messages().size(), logged);

    Mark();
    w.ConsoleLink(w.Console, "refreshhosts", "", "");
    WaitIdle();
    EXPECT_EQ(Requests("/list-hosts.php").size(), 1u);

    // The alternate port: port 80, where the stand-in does not listen, then back to 8245.
    w.ConsoleLink(w.Console, "altport", "", "");
    EXPECT_TRUE(GlobalSettings->GetAltPort());
    WaitIdle();
    std::vector<std::string> messages = Messages();
    EXPECT_TRUE(Contains(messages,
                         "Alternate port option set.  Attempting to refresh hosts using port 80.  If this still does not "
                         "work and you are connected to the internet, you may want to contact <a name=\"email support\" "
                         "hint=\"Click here to e-mail Orvane Support Services\">support@orvane.net</a> for more help."));
    // Port 80 fails, so the alternate-port attempt ends in a host-list failure.
    EXPECT_EQ(messages.back().substr(0, 36), "Host retrieval failed, will retry in");
    Mark();
    w.ConsoleLink(w.Console, "altport", "", "");
    EXPECT_FALSE(GlobalSettings->GetAltPort());
    WaitIdle();
    // Back on 8245 the list comes through and the retry timer is off.
    EXPECT_EQ(Requests("/list-hosts.php").size(), 1u);
    EXPECT_FALSE(w.RetryHostLookupTimer.Enabled());
    EXPECT_TRUE(LoggedStart("Alternate port option unset.  Attempting to refresh hosts using port 8245.  If this"));

    // The scheduling link opens Options on its scheduling page; the button next time on the first.
    // Cancelled, they send nothing, and neither does a link of no one's.
    Mark();
    {
        std::vector<int> pages;
        // Whenever Options shows, the closer records the active page and then cancels. The
        // scheduling link opens page 2, and the options link opens page 0.
        FormCloser options(
            [] { return dynamic_cast<ui::Form*>(ui::Control::FromHandle(FindWindowA("TOptions", "Options"))); },
            [&](ui::Form& form) { pages.push_back(static_cast<TOptions&>(form).PageControl1.ActivePageIndex()); });
        w.ConsoleLink(w.Console, "schedulingoptions", "", "");
        EXPECT_EQ(w.Button2.Tag, 0);
        w.ConsoleLink(w.Console, "options", "", "");
        EXPECT_EQ(pages, (std::vector<int>{2, 0}));
    }

    w.ConsoleLink(w.Console, "nothing of ours", "", "");
    w.RequestNewsID();  // a sentinel behind anything the link might have sent
    WaitIdle();
    std::vector<std::string> paths;
    for (const ServerRequest& request : Requests()) paths.push_back(request.Field("path"));
    // Only the sentinel was requested, so neither the cancelled dialogs nor the unknown link sent
    // anything.
    EXPECT_EQ(paths, std::vector<std::string>{"/newsid.php"});

    // Names are compared lower-cased; the account dialog runs modally.
    FormCloser closer([&]() -> ui::Form* { return w.UserForm.get(); });
    w.ConsoleLink(w.Console, "EditPassword", "", "");
    EXPECT_EQ(closer.Shown, 1);
    // The account dialog is freed after its modal run.
    EXPECT_FALSE(w.UserForm);

    w.ConsoleLink(w.Console, "viewnews", "", "");
    ASSERT_NE(w.NewsForm, nullptr);
    TNews* news = w.NewsForm;
    w.ConsoleLink(w.Console, "viewnews", "", "");
    EXPECT_EQ(w.NewsForm, news) << "one news window at a time";
    news->Close();
    ASSERT_TRUE(PumpUntil([&] { return w.NewsForm == nullptr; }));
}

TEST_F(MainWindowTest, RowIconsFollowTheTickAndOnlyTheNewsKeepsTheTrayFlashing) {
    TPellar& w = Open();
    w.FlashTrayTimer.SetEnabled(false);
    // An unticked row gets 1 whatever index is asked for, and 3 does not start the tray flash.
    w.SetItemIcon(&Row("spare.example.org"), 3);
    EXPECT_EQ(Row("spare.example.org").ImageIndex(), 1);
    EXPECT_FALSE(w.FlashTrayTimer.Enabled());
    // A ticked row keeps 7, and that index starts the flash with Tag 7.
    w.SetItemIcon(&Row("office"), 7);
    EXPECT_EQ(Row("office").ImageIndex(), 7);
    EXPECT_TRUE(w.FlashTrayTimer.Enabled());
    EXPECT_EQ(w.FlashTrayTimer.Tag, 7);
    // The window has shown: an error index stops at the first tick.
    w.FlashTrayTimer.OnTimer(w.FlashTrayTimer);
    EXPECT_FALSE(w.FlashTrayTimer.Enabled());
    // After the timer fires, the tray shows the program's icon again, index -1.
    EXPECT_EQ(w.TrayIconIndex, -1);

    // The news goes on alternating, shown or hidden.
    w.FlashTray(17);
    for (bool hidden : {false, true}) {
        if (hidden) w.Hide();
        // The news flash alternates between 17 and -1 on every tick, and the tray icon is never
        // empty.
        for (int expected : {17, -1, 17, -1}) {
            w.FlashTrayTimer.OnTimer(w.FlashTrayTimer);
            EXPECT_EQ(w.TrayIconIndex, expected);
            EXPECT_FALSE(w.TrayIcon1.Icon().Empty());
        }
        EXPECT_TRUE(w.FlashTrayTimer.Enabled());
    }
    w.Show();

    // A null row applies the index to every row, the headers included, and to the tray flash.
    w.SetItemIcon(nullptr, 8);
    EXPECT_EQ(Images(), (std::vector<int>{8, 8, 8, 8, 8}));
    EXPECT_EQ(w.FlashTrayTimer.Tag, 8);
    // An unsupported reply has no picture of its own: the tray keeps the program's icon.
    w.SetItemIcon(&Row("office"), -1);
    EXPECT_EQ(w.FlashTrayTimer.Tag, -1);
    EXPECT_EQ(Row("office").ImageIndex(), -1);
}

TEST_F(MainWindowTest, TheNewsPollComparesIdsAndTheNewsWindowStoresTheNewest) {
    // The start stores "0" in place of "abc".
    Settings().WriteString("OldNews", "abc");
    TPellar& w = Open();
    const std::string fresh =
        "<a name=\"viewnews\" hint=\"Click here to view latest news\"><img index=17></a> News retrieved, new news to "
        "view.  Click <a name=\"viewnews\" hint=\"Click here to view our latest news\">here</a> to view it.";
    const std::string failed =
        "<a name=\"viewnews\" hint=\"Click here to view latest news\"><img index=17></a> News retrieval failed, will "
        "retry in 60 seconds.";
    EXPECT_EQ(Stored("OldNews"), "0");
    EXPECT_TRUE(Contains(Messages(), fresh));
    EXPECT_EQ(w.LatestNewsID, "1");
    EXPECT_TRUE(w.ShowNews1->Default);
    EXPECT_FALSE(w.Show1->Default);
    EXPECT_EQ(w.FlashTrayTimer.Tag, 17);
    // 21600000 ms is six hours, the normal poll interval. After a failed poll the interval is
    // 60000.
    EXPECT_EQ(w.RetryNewsIDTimer.Interval(), 21600000u);

    struct Case {
        const char* label;
        std::string oldNews, reply;
        std::string logged;  // empty: nothing
        std::string latest;
    } cases[] = {
        {"a newer id, blanks around it", "0", "{\"body\": \" 12 \"}", fresh, "12"},
        {"the same id", "12", "{\"body\": \"12\"}", "", "12"},
        {"an older id", "12", "{\"body\": \"3\"}", "", "12"},
        {"too large for 32 bits", "0", "{\"body\": \"4294967296\"}", failed, "12"},
        {"not a number", "0", "{\"body\": \"<html>\"}", failed, "12"},
        {"an error page", "0", "{\"status\": 500, \"body\": \"20\"}", failed, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // OldNews is set first, so each case compares the reply against its own stored id.
        w.SetOldNews(c.oldNews);
        Configure(echo_, Canned("/newsid.php", c.reply));
        size_t lines = Messages().size();
        w.RequestNewsID();
        WaitIdle();
        std::vector<std::string> messages = Messages();
        EXPECT_EQ(messages.size(), lines + (c.logged.empty() ? 0 : 1));
        if (!c.logged.empty()) {
            EXPECT_EQ(messages.back(), c.logged);
        }
        EXPECT_EQ(w.LatestNewsID, c.latest);
        EXPECT_EQ(w.RetryNewsIDTimer.Interval(), c.logged == failed ? 60000u : 21600000u);
        EXPECT_TRUE(w.RetryNewsIDTimer.Enabled());
    }

    // Opening the news stops the flashing and fetches the newest id once more, silently.
    Configure(echo_, Canned("/newsid.php", "{\"body\": \"15\"}"));
    size_t lines = Messages().size();
    w.ShowNews1->Click();
    ASSERT_NE(w.NewsForm, nullptr);
    EXPECT_FALSE(w.FlashTrayTimer.Enabled());
    EXPECT_TRUE(w.Show1->Default);
    WaitIdle();
    EXPECT_EQ(w.LatestNewsID, "15");
    // The silent fetch adds no log line.
    EXPECT_EQ(Messages().size(), lines);
    // While it is open the tray item only brings it to the front.
    TNews* news = w.NewsForm;
    w.ShowNews1->Click();
    EXPECT_EQ(w.NewsForm, news);
    news->Close();
    ASSERT_TRUE(PumpUntil([&] { return w.NewsForm == nullptr; }));
    // Closing the news window stores the newest id as read.
    EXPECT_EQ(Stored("OldNews"), "15");
    // The next poll logs again.
    Configure(echo_, Canned("/newsid.php", "{\"body\": \"16\"}"));
    w.RequestNewsID();
    WaitIdle();
    EXPECT_EQ(Messages().back(), fresh);
}

TEST_F(MainWindowTest, WindowMessagesOfTheOtherLivesAreHandled) {
    TPellar& w = Open();
    HWND window = w.Handle();
    size_t lines = Messages().size();
    // Of these four status messages only two log a line, a start notice followed by a stop notice.
    SendMessageA(window, WM_SERVICESTATUS, 0, 1);
    SendMessageA(window, WM_SERVICESTATUS, 1, 3);
    SendMessageA(window, WM_SERVICESTATUS, 1, 1);
    SendMessageA(window, WM_SERVICESTATUS, 1, 2);
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), lines + 2);
    EXPECT_EQ(messages[lines], "SERVICE: Started sucessfully.  Service will log to <font color=clGreen>" + folder_ +
                                   "Service.log</font> and will not process updates while graphical version is running.");
    EXPECT_EQ(messages[lines + 1], "SERVICE: Stopped sucessfully.");

    Mark();
    SendMessageA(window, WM_UPDATEALL, 0, 0);
    WaitIdle();
    EXPECT_EQ(Requests("/pellarupdate.php").size(), 1u);

    // A number that names no row of the list touches neither the rows nor a request in flight.
    Mark();
    Row("spare.example.org").SetChecked(true);
    THttpClient* inFlight = Item("spare.example.org").Client.get();
    ASSERT_NE(inFlight, nullptr);
    std::vector<ui::ListItemData*> items;
    for (int i = 0; i < w.ListView1.Count(); ++i) items.push_back(w.ListView1.Item(i).Data());
    std::vector<std::string> captions = Captions();
    std::vector<int> images = Images();
    // Neither 0x7FFF1234 nor an id 1000 past office's names a row. The rows, their data pointers
    // and the client in flight must all stay as they were.
    SendMessageA(window, WM_ITEMDONE, 0x7FFF1234, 0);
    SendMessageA(window, WM_ITEMDONE, Item("office").ItemDoneId() + 1000, 0);
    EXPECT_EQ(Captions(), captions);
    EXPECT_EQ(Images(), images);
    for (int i = 0; i < w.ListView1.Count(); ++i) EXPECT_EQ(w.ListView1.Item(i).Data(), items[i]) << i;
    ASSERT_EQ(Item("spare.example.org").Client.get(), inFlight);
    EXPECT_TRUE(ClientBusy(*inFlight));
    WaitIdle();
    EXPECT_EQ(Row("spare.example.org").ImageIndex(), 3) << "its reply came";
    EXPECT_EQ(Requests("/pellarupdate.php").size(), 1u);

    // WM_QUERYENDSESSION returns 1, allowing the session to end, and marks the window for a real
    // close.
    EXPECT_EQ(SendMessageA(window, WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_TRUE(w.ReallyClose);
    // Another program cancelled the shutdown: closing hides to the tray again.
    SendMessageA(window, WM_ENDSESSION, FALSE, 0);
    EXPECT_FALSE(w.ReallyClose);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(w.Visible());
    EXPECT_FALSE(ui::Application::Get().Terminated());
    w.Show1Click(*w.Show1);
    EXPECT_TRUE(w.Visible());

    // The minimise command, whatever its low bits, hides the window to the tray.
    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE | 2, 0);
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(GlobalSettings->ReadFlag("Hidden", false), true);
    // Hidden, the window loses WS_EX_APPWINDOW, and Show gives it back. The Hidden setting follows
    // both changes.
    EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    w.Show1Click(*w.Show1);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(GlobalSettings->ReadFlag("Hidden", true), false);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
}

TEST_F(MainWindowTest, TheUnlockPasswordIsStoredProtectedAndGuardsTheWindow) {
    TPellar& w = Open();
    w.SetTrayPassword("");
    std::string stored = Stored("TrayPassword");
    EXPECT_NE(stored, "<missing>");
    EXPECT_EQ(w.GetTrayPassword(), "");
    w.SetTrayPassword("s3cret");
    EXPECT_EQ(w.GetTrayPassword(), "s3cret");
    EXPECT_EQ(Stored("TrayPassword").find("czNjcmV0"), std::string::npos) << "stored as plain base64";
    EXPECT_EQ(Stored("TrayPassword").substr(0, 4), "dp1:");

    struct Case {
        bool hidden;
        const char* password;
        bool startHidden;
    } cases[] = {{false, "", false}, {false, "s3cret", true}, {true, "", true}, {true, "s3cret", true}};
    for (const Case& c : cases) {
        Settings().WriteBool("Hidden", c.hidden);
        w.SetTrayPassword(c.password);
        EXPECT_EQ(w.IsStartHidden(), c.startHidden) << c.hidden << " " << c.password;
    }
    w.SetTrayPassword("");
    Settings().DeleteValue("Hidden");
    // With Hidden deleted, the answer is false and the value is written back.
    EXPECT_FALSE(w.IsStartHidden());
    EXPECT_TRUE(Settings().ValueExists("Hidden"));

    // With a password "Show" asks for it; a wrong one leaves the window hidden.
    w.SetTrayPassword("s3cret");
    w.Hide1Click(*w.Hide1);
    ASSERT_FALSE(w.Visible());
    struct Attempt {
        const char* typed;
        bool shows;
    } attempts[] = {{"S3CRET", false}, {"s3cret", true}};
    for (const Attempt& a : attempts) {
        BoxAnswerer boxes("Error", {IDOK});
        FormCloser typist([&]() -> ui::Form* { return w.PasswordForm.get(); },
                          [&](ui::Form&) {
                              // The typist fills in the password and sets mrOk itself, so the
                              // modal run ends with that result instead of being closed.
                              w.PasswordForm->Edit1.SetText(a.typed);
                              w.PasswordForm->ModalResult = ui::mrOk;
                          });
        w.Show1Click(*w.Show1);
        EXPECT_EQ(typist.Shown, 1);
        EXPECT_FALSE(w.PasswordForm);
        EXPECT_EQ(w.Visible(), a.shows) << a.typed;
        EXPECT_EQ(boxes.Texts(), a.shows ? std::vector<std::string>{}
                                         : std::vector<std::string>{"Invalid password, please try again."});
    }

    // A missing password wipes the account at its next test.
    Settings().DeleteValue("TrayPassword");
    EXPECT_EQ(w.GetTrayPassword(), "");
    EXPECT_EQ(GlobalSettings->GetUsername(), "");
    EXPECT_EQ(GlobalSettings->GetPassword(), "");
    EXPECT_EQ(Stored("Hosts"), "");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Groups", "Hosts"}));
    // Reading the password writes the value back.
    EXPECT_TRUE(Settings().ValueExists("TrayPassword"));
}

// Hidden to the tray, the program takes an open news window along and brings it back with the
// window, whichever way it went; the tray's "Show News" shows the news on its own, and a news
// window that was closed stays closed.
TEST_F(MainWindowTest, TheNewsWindowGoesToTheTrayAndComesBackWithTheWindow) {
    TPellar& w = Open();
    w.ShowNews1->Click();
    ASSERT_NE(w.NewsForm, nullptr);
    const HWND news = w.NewsForm->Handle();
    // Three ways of hiding, each followed by Show, must take the news window along and bring it
    // back.
    const struct {
        const char* label;
        std::function<void()> hide;
    } hides[] = {
        {"the tray's Hide", [&] { w.Hide1Click(*w.Hide1); }},
        {"the close box", [&] { SendMessageA(w.Handle(), WM_CLOSE, 0, 0); }},
        {"the minimise command", [&] { SendMessageA(w.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
    };
    for (const auto& hide : hides) {
        SCOPED_TRACE(hide.label);
        ASSERT_TRUE(IsWindowVisible(news));
        hide.hide();
        EXPECT_FALSE(w.Visible());
        EXPECT_FALSE(IsWindowVisible(news));
        w.Show1Click(*w.Show1);
        EXPECT_TRUE(w.Visible());
        EXPECT_TRUE(IsWindowVisible(news));
    }

    w.Hide1Click(*w.Hide1);
    // While the main window is hidden, "Show News" shows only the news window.
    w.ShowNews1->Click();
    EXPECT_TRUE(IsWindowVisible(news));
    EXPECT_FALSE(w.Visible());
    w.Show1Click(*w.Show1);
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(IsWindowVisible(news));

    w.NewsForm->Close();
    ASSERT_TRUE(PumpUntil([&] { return w.NewsForm == nullptr && !IsWindow(news); }));
    w.Hide1Click(*w.Hide1);
    w.Show1Click(*w.Show1);
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.NewsForm, nullptr);
    EXPECT_EQ(FindWindowA("TNews", nullptr), nullptr);
}

// An exception that escapes the window's start (here the account dialog, shown between two of its
// modal runs, cannot run modally again) is reported, and the program ends without its window
// instead of being cut off; the engine goes on without the window.
TEST_F(MainWindowTest, AnExceptionThatEscapesTheStartIsReportedAndTheProgramEnds) {
    // Without a username the start shows the account dialog.
    Settings().DeleteValue("Username");
    std::vector<std::string> reported;
    ui::Application::Get().OnException = [&](const std::exception& e) { reported.push_back(e.what()); };
    int step = 0;
    HWND window = nullptr;
    ui::Timer player(20, true);
    // Step 0 closes the account dialog as soon as it shows. Step 1 waits for this thread's box
    // titled "Orvane Pellar", shows the dialog without a modal run, and answers the box with No.
    // The start then tries to run the dialog, which is still showing, modally again.
    player.OnTimer = [&](ui::Timer&) {
        TPellar* w = MainWindow;
        HWND box = FindWindowA("#32770", "Orvane Pellar");
        // A box with the same title from another thread is ignored.
        if (box && GetWindowThreadProcessId(box, nullptr) != GetCurrentThreadId()) box = nullptr;
        if (step == 0 && w && w->UserForm && w->UserForm->Visible()) {
            window = w->Handle();
            w->UserForm->Close();
            step = 1;
        } else if (step == 1 && box && IsWindowVisible(box)) {
            w->UserForm->Show();
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, IDNO)));
            step = 2;
        }
    };
    const int exitCode = RunWindowProgramLife();
    ui::Application::Get().OnException = nullptr;
    // The start ends with exit code 1 and without its window, the application is not terminated,
    // and the engine still logs.
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(reported, std::vector<std::string>{"a form that shows already cannot be made modal"});
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(ui::Application::Get().Terminated());
    UpdateEngine->Log("after the start");
    EXPECT_EQ(Messages().back(), "after the start");
}

TEST_F(MainWindowTest, AnUnreadableRecheckIntervalFallsBackToThirtyMinutes) {
    struct Case {
        const char* stored;
        unsigned interval;
    } cases[] = {{"abc", 1800000}, {"0", 1800000}, {"-5", 1800000}, {"99999999999", 1800000}, {"120000", 120000}};
    for (const Case& c : cases) {
        Settings().WriteString("ExternalUpdate", c.stored);
        window_ = std::make_unique<TPellar>();
        EXPECT_EQ(window_->ExternalIPWatcher.Interval(), c.interval) << c.stored;
        // A new setting reaches the live watcher at once.
        UpdateEngine->SetExternalUpdate("600000");
        EXPECT_EQ(window_->ExternalIPWatcher.Interval(), 600000u);
        window_.reset();
    }
}

TEST_F(MainWindowTest, TheLayoutIsStoredAtACloseAndRestoredAtTheNextStart) {
    TPellar& w = Open();
    w.SetBounds(100, 120, 420, 520);
    w.Close();
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(UpdateEngine->GetPellarLeft(), 100);
    EXPECT_EQ(UpdateEngine->GetPellarTop(), 120);
    EXPECT_EQ(UpdateEngine->GetPellarWidth(), 420);
    EXPECT_EQ(UpdateEngine->GetPellarHeight(), 520);
    // The splitter value that is stored is Panel3's height.
    EXPECT_EQ(UpdateEngine->GetPellarSplitter(), w.Panel3.Height());
    window_.reset();
    Settings().WriteBool("Hidden", false);
    Settings().WriteInteger("PellarSplitter", 160);
    TPellar& again = Open();
    RECT r = again.BoundsRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right - r.left, 420);
    EXPECT_EQ(r.bottom - r.top, 520);
    EXPECT_EQ(again.Panel3.Height(), 160);
    EXPECT_EQ(again.ListView1.Height(), again.Splitter1.Top() - again.ListView1.Top());

    // Made as small as it may be, the window keeps the list's rows above the bar.
    again.SetBounds(100, 120, 100, 100);
    EXPECT_EQ(again.Width(), again.Constraints.MinWidth);
    EXPECT_EQ(again.Height(), again.Constraints.MinHeight);
    EXPECT_GE(again.Splitter1.Top(), again.Splitter1.TopLeftLimit);
    EXPECT_EQ(again.ListView1.Height(), again.Splitter1.Top() - again.ListView1.Top());
}

TEST_F(MainWindowTest, TheMemberCountOfAGroupShowsItsHostsUntilTheMouseMoves) {
    TPellar& w = Open();
    ui::ListItem& office = Row("office");
    RECT label = office.DisplayRect(ui::DisplayCode::Label);
    int open = 0;
    {
        HDC dc = GetDC(w.ListView1.Handle());
        ui::Canvas canvas(dc);
        canvas.Font.Assign(w.ListView1.Font());
        // The caption's start is measured with the list's own font, so that x lands on the member
        // count just past "office (".
        open = canvas.TextWidth("office (");
        ReleaseDC(w.ListView1.Handle(), dc);
    }
    // x is two pixels past the measured width, counted from label.left + 5. label.left + 8 lies on
    // the caption itself.
    int x = label.left + 5 + open + 2, y = label.top + 2;
    w.ListView1MouseMove(w.ListView1, 0, label.left + 8, y);
    EXPECT_NE(w.ListView1.Cursor(), ui::HandCursor()) << "the caption is no link";
    w.ListView1MouseMove(w.ListView1, 0, x, y);
    EXPECT_EQ(w.ListView1.Cursor(), ui::HandCursor());
    w.ListView1MouseUp(w.ListView1, ui::MouseButton::Left, 0, x, y);
    ASSERT_TRUE(w.HostsHintWindow->Visible());
    // The hint lists the group's hosts, each ending with CR LF.
    EXPECT_EQ(w.HostsHintWindow->Text(), "pc1.example.org\r\npc2example.org\r\n");
    EXPECT_NE(w.ListView1.Cursor(), ui::HandCursor());
    // A move to x+2 keeps the hint, and a move to x+3 hides it.
    w.ListView1MouseMove(w.ListView1, 0, x + 2, y + 1);
    EXPECT_TRUE(w.HostsHintWindow->Visible());
    w.ListView1MouseMove(w.ListView1, 0, x + 3, y);
    EXPECT_FALSE(w.HostsHintWindow->Visible());
}

TEST_F(MainWindowTest, TheWheelScrollsTheConsoleOrTheListUnderTheMouse) {
    TPellar& w = Open();
    std::string many;
    // Forty host rows and forty log lines make both the list and the console long enough to
    // scroll.
    for (int i = 0; i < 40; ++i) many += "#,host" + std::to_string(i) + ".example.org|";
    w.LoadHostList(many);
    for (int i = 0; i < 40; ++i) UpdateEngine->Log("line " + std::to_string(i));
    // The console's smooth scroll has come down to the newest line.
    ASSERT_TRUE(PumpUntil([&] { return w.Console.ScrollPos() == w.Console.ScrollTarget(); }));
    // Smooth scrolling is turned off, so a wheel step moves the position at once.
    w.Console.Scrolling().SetSmoothScrolling(false);

    RECT console = w.Console.BoundsRect();
    POINT inConsole{(console.left + console.right) / 2, (console.top + console.bottom) / 2};
    // The console's rectangle is in Panel3's client coordinates, and the list's is in the
    // window's. Both are turned into screen points, as the wheel handler expects.
    ClientToScreen(w.Panel3.Handle(), &inConsole);
    int before = w.Console.CurrentScrollPos();
    // A positive notch moves toward older lines and is handled. The opposite notch returns to the
    // same position.
    EXPECT_TRUE(w.FormMouseWheel(w, 0, WHEEL_DELTA, inConsole));
    int step = w.Console.CurrentScrollPos() - before;
    EXPECT_GT(step, 0) << "towards older lines";
    w.FormMouseWheel(w, 0, -WHEEL_DELTA, inConsole);
    EXPECT_EQ(w.Console.CurrentScrollPos(), before);

    RECT list = w.ListView1.BoundsRect();
    POINT inList{(list.left + list.right) / 2, (list.top + list.bottom) / 2};
    ClientToScreen(w.Handle(), &inList);
    EXPECT_TRUE(w.FormMouseWheel(w, 0, -WHEEL_DELTA, inList));
    // One notch down makes row 3 the top row.
    EXPECT_EQ(w.ListView1.TopItem()->Index(), 3);
}

}  // namespace
