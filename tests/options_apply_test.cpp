// The Options button: every option through the dialog into the registry and back, Cancel, the
// page it opens on, the schedule's 200 bytes, the tasks rewritten, the NT service installed,
// restarted and removed in Wine's real service manager (with a small test service), and the
// address check that follows, against the stand-in update server on 127.0.0.1.
#include "client/options_apply.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "engine/program_window.h"
#include "engine/schedule.h"
#include "engine/tasks.h"
#include "net/http_client.h"
#include "options_test_support.h"
#include "server_record.h"

namespace {

using options_test::OptionsFixture;
using options_test::RecordingHost;
using test_support::BoxAnswerer;
using test_support::PumpUntil;
using test_support::Script;

// Every value under a key, as its type and its bytes.
using Values = std::map<std::string, std::pair<DWORD, std::string>>;

class OptionsApply : public OptionsFixture {
protected:
    void SetUp() override {
        OptionsFixture::SetUp();
        host_ = std::make_unique<RecordingHost>(main);
        startupLink_ = GlobalSettings->GetShellFolder("Startup") + "\\Orvane Pellar.lnk";
        RemoveTestService();
    }
    void TearDown() override {
        RemoveTestService();
        ServiceCommandLineForTests().clear();
        DeleteFileA(startupLink_.c_str());
        host_.reset();
        OptionsFixture::TearDown();
    }
    // No test leaves the service behind: an automatic service would start at the prefix's next boot.
    static void RemoveTestService() {
        if (GlobalSettings->ServiceRunning()) {
            GlobalSettings->StopService();
            GlobalSettings->WaitServiceStopped(10000);
        }
        GlobalSettings->RemoveService();
        PumpUntil([] { return !GlobalSettings->ServiceInstalled(); }, 10000);
    }
    static std::string TestServiceCommand() {
        return "\"" + test_support::ThisFolder() + "test_service.exe\" 500";
    }
    // The process that runs the service, 0 while none does.
    static DWORD ServiceProcess() {
        ui::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
        ui::UniqueServiceHandle service(manager ? OpenServiceA(manager.Get(), ServiceName, SERVICE_QUERY_STATUS) : nullptr);
        SERVICE_STATUS_PROCESS status{};
        DWORD size = 0;
        if (!service || !QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                              sizeof(status), &size))
            return 0;
        return status.dwCurrentState == SERVICE_RUNNING ? status.dwProcessId : 0;
    }
    Values ReadValues(const std::string& subkey = "") {
        ui::Registry key(HKEY_CURRENT_USER);
        Values values;
        if (!key.OpenKeyReadOnly(test_support::EngineTestKey() + subkey)) return values;
        for (const std::string& name : key.GetValueNames()) {
            DWORD type = key.DataType(name);
            std::string bytes = type == REG_SZ      ? key.ReadString(name)
                                : type == REG_DWORD ? std::to_string(key.ReadInteger(name))
                                                    : key.ReadBinaryData(name);
            values[name] = {type, bytes};
        }
        return values;
    }
    bool TasksKeyExists() { return ui::Registry(HKEY_CURRENT_USER).KeyExists(test_support::EngineTestKey() + "\\Tasks"); }
    // The dialog that ShowOptions runs, while it runs.
    static TOptions* OpenDialog() {
        return dynamic_cast<TOptions*>(ui::Control::FromHandle(FindWindowA("TOptions", "Options")));
    }
    static Script::Step DialogShown() {
        return {[] { return OpenDialog() && IsWindowVisible(OpenDialog()->Handle()); }, nullptr};
    }
    // Runs the Options button while the steps play in the dialog.
    int RunOptions(std::vector<Script::Step> steps) {
        Script script(std::move(steps), [] { PostMessageA(FindWindowA("TOptions", "Options"), WM_CLOSE, 0, 0); });
        const int result = ShowOptions(*host_);
        EXPECT_TRUE(script.Done());
        return result;
    }

    std::unique_ptr<RecordingHost> host_;
    std::string startupLink_;
};

// A table of every option: changed in the dialog, stored by OK, shown again by the next dialog.
struct Option {
    const char* name;
    std::function<void(TOptions&)> change;
    // The stored values (name, type, bytes as ReadValues gives them) it leaves.
    std::vector<std::pair<std::string, std::pair<DWORD, std::string>>> stored;
    std::function<bool(TOptions&)> shown;
};

TEST_F(OptionsApply, EveryOptionRoundTripsThroughTheRegistry) {
    std::string schedule = DefaultSchedule();
    schedule[ScheduleIndex(3, 9)] = 0;  // Wednesday 09:00
    schedule[3 * 25] = 0;               // and Wednesday's own head
    auto dword = [](int v) { return std::make_pair(static_cast<DWORD>(REG_DWORD), std::to_string(v)); };
    auto text = [](const std::string& v) { return std::make_pair(static_cast<DWORD>(REG_SZ), v); };
    const std::vector<Option> table = {
        {"interval", [](TOptions& o) { o.TrackBar1.SetPosition(12); }, {{"ExternalUpdate", text("3600000")}},
         [](TOptions& o) { return o.TrackBar1.Position() == 12; }},
        {"alternate port", [](TOptions& o) { o.CheckBox4.SetChecked(true); }, {{"AltPort", dword(1)}},
         [](TOptions& o) { return o.CheckBox4.Checked(); }},
        {"proxy",
         [](TOptions& o) {
             o.CheckBox5.SetChecked(true);
             o.Edit4.SetText("127.0.0.1");
             o.Edit1.SetText("3128");
         },
         {{"UseProxy", dword(1)}, {"ProxyAddress", text("127.0.0.1")}, {"ProxyPort", text("3128")}},
         [](TOptions& o) { return o.CheckBox5.Checked() && o.Edit4.Text() == "127.0.0.1" && o.Edit1.Text() == "3128"; }},
        {"proxy account",
         [](TOptions& o) {
             o.CheckBox6.SetChecked(true);
             o.Edit5.SetText("proxy user");
             o.Edit6.SetText("proxy secret");
         },
         {{"ProxyAuth", dword(1)}, {"ProxyUsername", text("proxy user")}},
         [](TOptions& o) { return o.CheckBox6.Checked() && o.Edit5.Text() == "proxy user" && o.Edit6.Text() == "proxy secret"; }},
        {"log size", [](TOptions& o) { o.Edit7.SetText("512"); }, {{"LogSizeLimit", dword(512)}},
         [](TOptions& o) { return o.Edit7.Text() == "512"; }},
        {"keep online", [](TOptions& o) { o.CheckBox12.SetChecked(true); }, {{"StayOnline", dword(1)}},
         [](TOptions& o) { return o.CheckBox12.Checked(); }},
        {"schedule",
         [&](TOptions& o) {
             o.StringGrid1.SetMark(3, 10, false);
             o.StringGrid1.SetMark(3, 0, false);
         },
         {{"ScheduleList", {REG_BINARY, schedule}}}, [&](TOptions& o) { return o.ScheduleBytes() == schedule; }},
        {"use schedule", [](TOptions& o) { o.CheckBox8.SetChecked(true); }, {{"UseScheduleList", dword(1)}},
         [](TOptions& o) { return o.CheckBox8.Checked() && o.StringGrid1.Enabled(); }},
        {"smooth scrolling", [](TOptions& o) { o.CheckBox11.SetChecked(false); }, {{"AllowSmoothScrolling", dword(0)}},
         [](TOptions& o) { return !o.CheckBox11.Checked(); }},
        {"autodial", [](TOptions& o) { o.CheckBox9.SetChecked(true); }, {{"AllowAutodial", dword(1)}},
         [](TOptions& o) { return o.CheckBox9.Checked(); }},
        {"posted address",
         [](TOptions& o) {
             o.CheckBox2.SetChecked(true);
             o.ComboBox1.SetItemIndex(1);
         },
         {{"Adapter", dword(1)}}, [](TOptions& o) { return o.CheckBox2.Checked() && o.ComboBox1.ItemIndex() == 1; }},
        {"connection adapter",
         [](TOptions& o) {
             o.CheckBox10.SetChecked(true);
             o.ComboBox2.SetItemIndex(2);
         },
         {{"ConAdapter", dword(2)}}, [](TOptions& o) { return o.CheckBox10.Checked() && o.ComboBox2.ItemIndex() == 2; }},
        {"run on startup", [](TOptions& o) { o.CheckBox3.SetChecked(true); }, {},
         [](TOptions& o) { return o.CheckBox3.Checked(); }},
        {"unlock password",
         [](TOptions& o) {
             o.CheckBox7.SetChecked(true);
             o.Edit2.SetText("unlock");
             o.Edit3.SetText("unlock");
         },
         {}, [](TOptions& o) { return o.CheckBox7.Checked() && o.Edit2.Text() == "unlock" && o.Edit3.Text() == "unlock"; }},
    };

    {
        TOptions options(&main, host_->GetTrayPassword());
        for (const Option& option : table) option.change(options);
        ASSERT_TRUE(options.Button1.Enabled());
        ApplyOptions(options, *host_);
    }
    const Values stored = ReadValues();
    for (const Option& option : table)
        for (const auto& [name, value] : option.stored) {
            ASSERT_TRUE(stored.count(name)) << option.name << ": " << name;
            EXPECT_EQ(stored.at(name), value) << option.name << ": " << name;
        }
    EXPECT_EQ(GlobalSettings->GetProxyPassword(), "proxy secret");
    EXPECT_EQ(stored.at("ProxyPassword").second.find("proxy secret"), std::string::npos) << "never stored in the clear";
    EXPECT_TRUE(test_support::FileExists(startupLink_));
    EXPECT_EQ(host_->TrayPassword, "unlock");
    EXPECT_TRUE(host_->StayOnlineTimer);
    EXPECT_EQ(front_->ExternalUpdates, std::vector<std::string>{"3600000"}) << "the window's re-check interval";
    EXPECT_EQ(front_->SmoothScrolling, std::vector<bool>{false}) << "the console's smooth scrolling";
    EXPECT_EQ(host_->Calls,
              (std::vector<std::string>{"obey schedule", "tray password", "stay online on", "check ip"}));

    // The next dialog shows every stored value; OK without a change stores the same again.
    {
        TOptions options(&main, host_->GetTrayPassword());
        for (const Option& option : table) EXPECT_TRUE(option.shown(options)) << option.name;
        ApplyOptions(options, *host_);
    }
    Values again = ReadValues();
    again.erase("ProxyPassword");  // protected anew, with fresh random bytes
    Values before = stored;
    before.erase("ProxyPassword");
    EXPECT_EQ(again, before);
    EXPECT_EQ(GlobalSettings->GetProxyPassword(), "proxy secret");

    // Unticked again, each option goes back.
    {
        TOptions options(&main, host_->GetTrayPassword());
        for (ui::CheckBox* box : {&options.CheckBox3, &options.CheckBox4, &options.CheckBox5, &options.CheckBox7,
                                  &options.CheckBox12, &options.CheckBox8, &options.CheckBox9, &options.CheckBox2,
                                  &options.CheckBox10})
            box->SetChecked(false);
        ApplyOptions(options, *host_);
    }
    const Values off = ReadValues();
    for (const char* name : {"AltPort", "UseProxy", "ProxyAuth", "StayOnline", "UseScheduleList", "AllowAutodial"})
        EXPECT_EQ(off.at(name), dword(0)) << name;
    EXPECT_EQ(off.at("Adapter"), dword(-1));
    EXPECT_EQ(off.at("ConAdapter"), dword(-1));
    EXPECT_EQ(off.at("ProxyAddress"), text(""));
    EXPECT_EQ(off.at("ProxyPort"), text("8080"));
    EXPECT_EQ(off.at("ProxyUsername"), text(""));
    EXPECT_EQ(GlobalSettings->GetProxyPassword(), "");
    EXPECT_FALSE(test_support::FileExists(startupLink_));
    EXPECT_EQ(host_->TrayPassword, "");
    EXPECT_FALSE(host_->StayOnlineTimer);
}

// OK without a change still writes every value, also those that were missing.
TEST_F(OptionsApply, OkWithoutChangesWritesEveryValue) {
    {
        TOptions options(&main, "");
        Settings().DeleteValue("AllowAutodial");
        Settings().DeleteValue("StayOnline");
        Settings().DeleteValue("ScheduleList");
        ApplyOptions(options, *host_);
    }
    const Values values = ReadValues();
    for (const char* name : {"ExternalUpdate", "AltPort", "UseProxy", "ProxyAddress", "ProxyPort", "ProxyAuth",
                             "ProxyUsername", "ProxyPassword", "LogSizeLimit", "StayOnline", "ScheduleList",
                             "UseScheduleList", "AllowSmoothScrolling", "AllowAutodial", "Adapter", "ConAdapter"})
        EXPECT_TRUE(values.count(name)) << name;
    EXPECT_EQ(values.at("ScheduleList").second, DefaultSchedule()) << "a grid with every cell marked: 200 bytes of 1";
    EXPECT_EQ(values.at("ExternalUpdate").second, "1800000");
    EXPECT_EQ(values.at("LogSizeLimit").second, "100");
    EXPECT_EQ(values.at("ProxyPort").second, "8080");
}

// One day-hour cell unmarked writes 0 at its byte only; the heads are stored too.
TEST_F(OptionsApply, ScheduleCellsGoToTheirBytes) {
    struct Case {
        int col, row;
        size_t byte;
    } cases[] = {{1, 1, ScheduleIndex(1, 0)}, {7, 24, 199}, {0, 0, 0}, {4, 13, ScheduleIndex(4, 12)}, {0, 24, 24}};
    for (const Case& c : cases) {
        TOptions options(&main, "");
        for (int col = 0; col < 8; ++col)
            for (int row = 0; row < 25; ++row) options.StringGrid1.SetMark(col, row, true);
        options.StringGrid1.SetMark(c.col, c.row, false);
        ApplyOptions(options, *host_);
        std::string expected = DefaultSchedule();
        expected[c.byte] = 0;
        EXPECT_EQ(UpdateEngine->GetScheduleList(), expected) << c.col << "," << c.row;
    }
}

// The task list is rewritten: three rows give subkeys 0, 1, 2 with all five values; no rows leave
// no "Tasks" key; the shared settings key stays open on the settings.
TEST_F(OptionsApply, TasksAreRewrittenInListOrder) {
    WriteTasks({{"old 0", "a.exe", "Open", true, false}, {"old 1", "b.exe", "Open", true, false},
                {"old 2", "c.exe", "Open", true, false}, {"old 3", "d.exe", "Open", true, false}});
    {
        TOptions options(&main, "");
        ASSERT_EQ(options.ListView1.Count(), 4);
        options.ListView1.Delete(0);
        options.ListView1.Item(0).SetChecked(false);
        options.ListView1.Item(1).SetData(std::make_unique<TaskRowData>(true));
        options.ListView1.Item(2).SetSubItems({"\"C:\\My Tools\\d.exe\" %IP", "Print"});
        ApplyOptions(options, *host_);
    }
    std::vector<UserTask> tasks = ReadTasks();
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0].Name, "old 1");
    EXPECT_FALSE(tasks[0].Checked);
    EXPECT_TRUE(tasks[1].RunAsService);
    EXPECT_EQ(tasks[2].Command, "\"C:\\My Tools\\d.exe\" %IP");
    EXPECT_EQ(tasks[2].RunHow, "Print");
    EXPECT_FALSE(ui::Registry(HKEY_CURRENT_USER).KeyExists(test_support::EngineTestKey() + "\\Tasks\\3"));
    for (int n = 0; n < 3; ++n) EXPECT_EQ(ReadValues("\\Tasks\\" + std::to_string(n)).size(), 5u) << n;
    EXPECT_EQ(Settings().CurrentPath(), test_support::EngineTestKey());

    {
        TOptions options(&main, "");
        options.ListView1.Clear();
        ApplyOptions(options, *host_);
    }
    EXPECT_FALSE(TasksKeyExists());
    EXPECT_EQ(Settings().CurrentPath(), test_support::EngineTestKey());
}

// The button opens the dialog on its page (the scheduling link sets 2), and puts the page back to
// 0 whatever the end; Cancel stores nothing and checks nothing.
TEST_F(OptionsApply, PageAndCancel) {
    host_->Page = 2;
    int shownPage = -1;
    Values whileOpen;
    int result = RunOptions({DialogShown(), {nullptr, [&] {
                                                 shownPage = OpenDialog()->PageControl1.ActivePageIndex();
                                                 whileOpen = ReadValues();
                                                 TOptions& o = *OpenDialog();
                                                 o.CheckBox4.SetChecked(true);
                                                 o.TrackBar1.SetPosition(100);
                                                 o.ListView1.Add("never stored");
                                                 o.Button2.Click();
                                             }}});
    EXPECT_EQ(result, ui::mrCancel);
    EXPECT_EQ(shownPage, 2);
    EXPECT_EQ(host_->Page, 0);
    EXPECT_EQ(host_->Calls, std::vector<std::string>{"page 0"});
    EXPECT_EQ(ReadValues(), whileOpen) << "Cancel changes nothing";
    EXPECT_FALSE(TasksKeyExists());

    host_->Calls.clear();
    result = RunOptions({DialogShown(), {nullptr, [&] {
                                             shownPage = OpenDialog()->PageControl1.ActivePageIndex();
                                             OpenDialog()->Button1.Click();
                                         }}});
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(shownPage, 0);
    ASSERT_FALSE(host_->Calls.empty());
    EXPECT_EQ(host_->Calls.back(), "page 0");
    EXPECT_EQ(host_->Calls[host_->Calls.size() - 2], "check ip");
    EXPECT_EQ(FindWindowA("TOptions", nullptr), nullptr) << "the dialog is gone";
}

// Enter presses OK while the number edit typed in still has the focus: what is stored is the
// number as mended when the edit is left, never a 0 taken as the smallest number.
TEST_F(OptionsApply, EnterStoresTheMendedNumbers) {
    int result = RunOptions({DialogShown(),
                             {[] { return GetForegroundWindow() == OpenDialog()->Handle(); },
                              [] {
                                  TOptions& o = *OpenDialog();
                                  o.CheckBox5.SetChecked(true);
                                  o.Edit4.SetText("127.0.0.1");
                                  o.Edit1.SetText("0");
                                  o.PageControl1.SetActivePageIndex(3);
                                  o.Edit7.SetText("0");
                                  o.Edit7.SetFocus();
                                  test_support::PressKey(VK_RETURN);
                              }}});
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(GlobalSettings->GetProxyPort(), "8080");
    EXPECT_EQ(UpdateEngine->GetLogSizeLimit(), 100);
}

// The service box installs and starts the service, restarts an installed one (after it has
// stopped), and stops and removes a running one; an installed service that does not run stays.
TEST_F(OptionsApply, ServiceInstalledRestartedAndRemoved) {
    CanRunAsServiceForTests() = [] { return true; };
    ServiceCommandLineForTests() = TestServiceCommand();
    auto apply = [&](bool service) {
        TOptions options(&main, "");
        options.CheckBox1.SetChecked(service);
        ApplyOptions(options, *host_);
    };
    apply(true);
    EXPECT_TRUE(GlobalSettings->ServiceInstalled());
    ASSERT_TRUE(PumpUntil([] { return ServiceProcess() != 0; }));
    const DWORD first = ServiceProcess();

    {
        TOptions options(&main, "");
        EXPECT_TRUE(options.CheckBox1.Checked()) << "the running service ticks the box";
        ApplyOptions(options, *host_);
    }
    ASSERT_TRUE(PumpUntil([&] { return ServiceProcess() != 0 && ServiceProcess() != first; }))
        << "restarted: a new process runs it";

    apply(false);
    EXPECT_TRUE(PumpUntil([] { return !GlobalSettings->ServiceInstalled(); }));

    // Installed but stopped: unticked leaves it installed.
    ASSERT_TRUE(GlobalSettings->InstallService(TestServiceCommand()));
    apply(false);
    EXPECT_TRUE(GlobalSettings->ServiceInstalled());
}

// Where the service cannot run (the 95 family, a user who is no administrator) the box means
// nothing, whatever its state.
TEST_F(OptionsApply, ServiceBoxIgnoredWhereTheServiceCannotRun) {
    CanRunAsServiceForTests() = [] { return false; };
    ServiceCommandLineForTests() = TestServiceCommand();
    TOptions options(&main, "");
    options.CheckBox1.SetChecked(true);
    ApplyOptions(options, *host_);
    EXPECT_FALSE(GlobalSettings->ServiceInstalled());

    CanRunAsServiceForTests() = [] { return true; };
    ASSERT_TRUE(GlobalSettings->InstallService(TestServiceCommand()));
    ASSERT_TRUE(GlobalSettings->StartService());
    ASSERT_TRUE(PumpUntil([] { return GlobalSettings->ServiceRunning(); }));
    CanRunAsServiceForTests() = [] { return false; };
    TOptions unticked(&main, "");
    ApplyOptions(unticked, *host_);
    EXPECT_TRUE(GlobalSettings->ServiceRunning()) << "not stopped, not removed";
}

// A service that cannot start is reported to the user and logged, not passed over in silence.
TEST_F(OptionsApply, FailedServiceStartIsReported) {
    CanRunAsServiceForTests() = [] { return true; };
    ServiceCommandLineForTests() = "\"C:\\no such folder\\no such service.exe\" -service";
    const std::string message = "The Pellar service could not be started.";
    for (bool installed : {false, true}) {
        BoxAnswerer answers(ProgramWindowCaption(), {IDOK});
        TOptions options(&main, "");
        options.CheckBox1.SetChecked(true);
        ApplyOptions(options, *host_);
        EXPECT_EQ(GlobalSettings->ServiceInstalled(), true);
        EXPECT_EQ(answers.Texts(), std::vector<std::string>{message}) << (installed ? "restart" : "install");
        EXPECT_TRUE(front_->Logged(message));
        front_->Lines.clear();
    }
    EXPECT_EQ(host_->Calls.back(), "check ip") << "the rest is applied all the same";
}

// The address check after OK goes out through the one sender with the new settings: in a hour the
// new schedule blocks, it is refused, and only a request that ignores the schedule reaches the
// server; in an allowed hour it reaches the server.
TEST_F(OptionsApply, AddressCheckAfterwardsObeysTheNewSchedule) {
    Settings().WriteString("ServerHost", "127.0.0.1");
    test_support::ConfigureServer("{\"echo\": \"127.0.9.9\"}");
    test_support::WriteFileText(test_support::ServerFile("PELLAR_SERVER_RECORD"), "");
    // Monday, 10:30 by the engine's clock: the byte of Monday 10:00 decides.
    UpdateEngine->Clock = [] { return test_support::MondayAt(10, 30); };
    THttpClient client;
    MemoryStream reply;
    std::vector<int> errors;
    client.OnRequestDone = [&](THttpClient&, THttpRequest, uint16_t error) {
        errors.push_back(error);
        client.ReceiveStream = nullptr;
    };
    auto send = [&](bool obeySchedule) {
        client.URL = UpdateEngine->EchoUrl();
        reply.Clear();
        client.ReceiveStream = &reply;
        UpdateEngine->SendRequest(client, obeySchedule);
    };
    host_->OnCheckRemoteIP = [&] { send(true); };
    auto echoes = [] {
        size_t count = 0;
        for (const test_support::ServerRequest& r : test_support::ServerRequests())
            count += r.Field("path") == "/ip.php" ? 1 : 0;
        return count;
    };

    {
        TOptions options(&main, "");
        options.CheckBox8.SetChecked(true);
        options.StringGrid1.SetMark(1, 11, false);
        ApplyOptions(options, *host_);
    }
    ASSERT_TRUE(PumpUntil([&] { return errors.size() == 1; }));
    EXPECT_EQ(errors[0], ErrScheduleBlocked);
    send(false);  // the sentinel: the user's own request ignores the schedule
    ASSERT_TRUE(PumpUntil([&] { return errors.size() == 2; }));
    EXPECT_EQ(errors[1], 0);
    EXPECT_EQ(echoes(), 1u) << "only the request that ignores the schedule reached the server";

    {
        TOptions options(&main, "");
        options.StringGrid1.SetMark(1, 11, true);
        ApplyOptions(options, *host_);
    }
    ASSERT_TRUE(PumpUntil([&] { return errors.size() == 3; }));
    EXPECT_EQ(errors[2], 0);
    EXPECT_EQ(echoes(), 2u);
    EXPECT_EQ(UpdateEngine->ScheduleNoticeHour, -1);
}

}  // namespace
