// The Options dialog on real windows: what it loads from the stored settings (damaged ones too),
// how its controls depend on each other while the user edits, the OK button's rule, the number
// edits, the schedule grid with the wheel, the task list with its editor, and a screenshot of every
// page (options_*.png) to be compared with the designed layout.
#include "client/options_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/task_editor_form.h"
#include "engine/schedule.h"
#include "options_test_support.h"
#include "screen_shot.h"
#include "user_input.h"

namespace {

using options_test::OptionsFixture;
using test_support::ClickMouse;
using test_support::PressKey;
using test_support::PumpUntil;
using test_support::Script;
using test_support::TypeText;

const COLORREF kAllowed = RGB(0, 128, 0);
const COLORREF kBlocked = RGB(255, 0, 0);

class OptionsForm : public OptionsFixture {
protected:
    static POINT CellMiddle(const ui::StringGrid& grid, int col, int row) {
        RECT r = *grid.CellRect(col, row);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static void ClickCell(const ui::StringGrid& grid, int col, int row) {
        POINT pt = CellMiddle(grid, col, row);
        ClickMouse(grid.Handle(), pt.x, pt.y);
    }
    static COLORREF CellPixel(const ui::StringGrid& grid, int col, int row) {
        RECT r = *grid.CellRect(col, row);
        return test_support::PixelOf(grid.Handle(), r.right - 3, r.bottom - 3);
    }
    void WriteTask(int n, const std::string& name, const std::string& command, bool checked, bool service) {
        ui::Registry key(HKEY_CURRENT_USER);
        ASSERT_TRUE(key.OpenKey(test_support::EngineTestKey() + "\\Tasks\\" + std::to_string(n), true));
        key.WriteString("Name", name);
        key.WriteString("Command", command);
        key.WriteString("RunHow", "Open");
        key.WriteBool("Checked", checked);
        key.WriteBool("RunAsService", service);
    }
};

TEST_F(OptionsForm, EveryPageAsDesigned) {
    TOptions options(&main, "");
    ShowInFront(options);
    EXPECT_EQ(options.Text(), "Options");
    EXPECT_EQ(options.ClassName(), "TOptions");
    EXPECT_EQ(options.ClientWidth(), ui::Scaled(475));
    EXPECT_EQ(options.ClientHeight(), ui::Scaled(396));
    EXPECT_EQ(options.Button1.Id(), IDOK);
    EXPECT_EQ(options.Button2.Id(), IDCANCEL);
    struct Shot {
        int page;
        int inner;
        const char* name;
    } shots[] = {{0, 0, "options_standard"}, {1, 0, "options_connection"}, {1, 1, "options_proxy"},
                 {2, 0, "options_scheduling"}, {3, 0, "options_other"}};
    for (const Shot& shot : shots) {
        options.PageControl1.SetActivePageIndex(shot.page);
        options.PageControl2.SetActivePageIndex(shot.inner);
        EXPECT_TRUE(test_support::ScreenShot(options.Handle(), shot.name)) << shot.name;
    }
    EXPECT_EQ(options.CheckBox3.Hint(), "Use this option to place a shortcut for the Pellar in your startup folder.");
    EXPECT_EQ(options.CheckBox4.Hint(), "Use this option if you are always having problems connecting to the server.");
    EXPECT_EQ(options.CheckBox1.Hint(),
              "Use this option to run the Pellar as a system service.  It is NOT required that you run it on startup "
              "as well.  This will not place a icon in the system tray.");
    // The unlock password's help says how it really goes away.
    EXPECT_NE(options.Label8.Text().find("untick this box"), std::string::npos);
    const char* tabs[] = {"Standard", "Connection", "Scheduling/Autodial", "Other"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(options.PageControl1.Page(i).Caption(), tabs[i]);
    EXPECT_EQ(options.PageControl2.Page(0).Caption(), "Standard");
    EXPECT_EQ(options.PageControl2.Page(1).Caption(), "Proxy");
}

// The interval slider in steps of five minutes, from the stored milliseconds; a value that is no
// number, or is stored as another type, reads as the default of 30 minutes.
TEST_F(OptionsForm, IntervalSliderFromTheStoredValue) {
    struct Case {
        const char* stored;
        int position;
    } cases[] = {{"1800000", 6}, {"900000", 3}, {"100000", 1}, {"0", 6}, {"299999", 1},
                 {"43200000", 144}, {"99999999", 144}, {"abc", 6}, {"-600000", 6}, {"", 6}};
    for (const Case& c : cases) {
        Settings().WriteString("ExternalUpdate", c.stored);
        TOptions options(&main, "");
        EXPECT_EQ(options.TrackBar1.Position(), c.position) << c.stored;
        EXPECT_EQ(options.Label7.Text(), "When updating via NAT/Router/Proxy address ONLY, check for IP changes every " +
                                             std::to_string(c.position * 5) +
                                             " minutes.  Use the slider below to change this if needed.")
            << c.stored;
    }
    Settings().WriteInteger("ExternalUpdate", 900000);
    TOptions options(&main, "");
    EXPECT_EQ(options.TrackBar1.Position(), 6) << "another type reads as the default";

    // The text follows the slider as the user moves it.
    options.PageControl1.SetActivePageIndex(1);
    ShowInFront(options);
    options.TrackBar1.SetFocus();
    PressKey(VK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return options.TrackBar1.Position() == 7; }));
    EXPECT_NE(options.Label7.Text().find(" every 35 minutes."), std::string::npos);
}

// Every stored value of another type than its own, or no number where one belongs, reads as its
// default: the dialog always opens.
TEST_F(OptionsForm, DamagedValuesReadAsTheirDefaults) {
    Settings().WriteInteger("AltPort", 1);  // a right one beside the damaged
    Settings().WriteString("UseProxy", "yes");
    Settings().WriteInteger("ProxyAddress", 5);
    Settings().WriteString("ProxyPort", "eighty");
    Settings().WriteString("LogSizeLimit", "big");
    Settings().WriteString("Adapter", "1");
    Settings().WriteBinaryData("ScheduleList", std::string(3, '\0'));
    Settings().WriteString("UseScheduleList", "on");
    Settings().WriteString("AllowSmoothScrolling", "no");
    Settings().WriteInteger("ExternalUpdate", 5);
    TOptions options(&main, "");
    EXPECT_TRUE(options.CheckBox4.Checked());
    EXPECT_FALSE(options.CheckBox5.Checked());
    EXPECT_EQ(options.Edit7.Text(), "100");
    EXPECT_FALSE(options.CheckBox2.Checked());
    EXPECT_FALSE(options.CheckBox8.Checked());
    EXPECT_TRUE(options.CheckBox11.Checked());
    EXPECT_EQ(options.ScheduleBytes(), DefaultSchedule()) << "a schedule of another length allows every hour";

    // The proxy port that is no number shows the default once the proxy is on.
    Settings().WriteBool("UseProxy", true);
    TOptions withProxy(&main, "");
    EXPECT_TRUE(withProxy.CheckBox5.Checked());
    EXPECT_EQ(withProxy.Edit1.Text(), "8080");
    EXPECT_EQ(withProxy.Edit4.Text(), "");
    EXPECT_FALSE(withProxy.Button1.Enabled()) << "the proxy is on without an address";
}

// Setting a box from the stored value runs its handler: what depends on it is enabled and filled.
TEST_F(OptionsForm, StoredSettingsFillTheirControls) {
    GlobalSettings->SetUseProxy(true);
    GlobalSettings->SetProxyAddress("127.0.0.1");
    GlobalSettings->SetProxyPort("3128");
    GlobalSettings->SetProxyAuth(true);
    GlobalSettings->SetProxyUsername("proxy user");
    GlobalSettings->SetProxyPassword("proxy secret");
    GlobalSettings->SetAltPort(true);
    UpdateEngine->SetLogSizeLimit(250);
    UpdateEngine->SetAdapter(1);
    UpdateEngine->SetAllowSmoothScrolling(false);
    UpdateEngine->SetStayOnline(true);
    UpdateEngine->SetAllowAutodial(true);
    UpdateEngine->SetUseScheduleList(true);
    TOptions options(&main, "unlock");

    EXPECT_TRUE(options.CheckBox4.Checked());
    EXPECT_TRUE(options.CheckBox5.Checked());
    EXPECT_EQ(options.Edit4.Text(), "127.0.0.1");
    EXPECT_EQ(options.Edit1.Text(), "3128");
    EXPECT_EQ(options.UpDown1.Position(), 3128);
    EXPECT_TRUE(options.CheckBox6.Checked());
    EXPECT_EQ(options.Edit5.Text(), "proxy user");
    EXPECT_EQ(options.Edit6.Text(), "proxy secret");
    EXPECT_EQ(options.Edit6.PasswordChar(), '*') << "the proxy password is typed unseen, like the account's";
    for (ui::Control* c : std::initializer_list<ui::Control*>{&options.Edit4, &options.Edit1, &options.UpDown1,
                                                              &options.Label12, &options.Label4, &options.CheckBox6,
                                                              &options.Edit5, &options.Edit6, &options.Label13,
                                                              &options.Label14})
        EXPECT_TRUE(c->Enabled()) << c->Text();
    EXPECT_EQ(options.Edit7.Text(), "250");
    EXPECT_FALSE(options.CheckBox11.Checked());
    EXPECT_TRUE(options.CheckBox12.Checked());
    EXPECT_TRUE(options.CheckBox9.Checked());
    EXPECT_TRUE(options.CheckBox8.Checked());
    EXPECT_TRUE(options.StringGrid1.Enabled());
    EXPECT_TRUE(options.CheckBox7.Checked());
    EXPECT_EQ(options.Edit2.Text(), "unlock");
    EXPECT_EQ(options.Edit3.Text(), "unlock");
    EXPECT_TRUE(options.Edit2.Enabled());
    EXPECT_TRUE(options.Button1.Enabled());

    // The adapter lists: every address with its adapter, the stored one chosen.
    const std::vector<std::string> lines = {"127.0.5.5 | LAN adapter", "127.0.0.1 | LAN adapter", "0.0.0.0 | Unplugged"};
    for (ui::ComboBox* list : {&options.ComboBox1, &options.ComboBox2}) {
        ASSERT_EQ(list->ItemCount(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(list->Item(i), lines[static_cast<size_t>(i)]);
    }
    EXPECT_TRUE(options.CheckBox2.Checked());
    EXPECT_EQ(options.ComboBox1.ItemIndex(), 1);
    EXPECT_TRUE(options.ComboBox1.Enabled());
    EXPECT_FALSE(options.CheckBox10.Checked());
    EXPECT_FALSE(options.ComboBox2.Enabled());
    EXPECT_FALSE(options.Label1.Enabled());
    // Ticking an override picks the first address; unticking keeps the choice but disables it.
    options.CheckBox10.SetChecked(true);
    EXPECT_EQ(options.ComboBox2.ItemIndex(), 0);
    EXPECT_TRUE(options.ComboBox2.Enabled());
    EXPECT_TRUE(options.Label1.Enabled());
    options.CheckBox2.SetChecked(false);
    EXPECT_FALSE(options.ComboBox1.Enabled());
    EXPECT_FALSE(options.Label17.Enabled());
    EXPECT_EQ(options.ComboBox1.ItemIndex(), 1);
}

// The service box: only on the NT family for an administrator, ticked while the service runs.
TEST_F(OptionsForm, ServiceBoxOnlyWhereTheServiceCanRun) {
    for (bool can : {false, true}) {
        CanRunAsServiceForTests() = [can] { return can; };
        TOptions options(&main, "");
        EXPECT_EQ(options.CheckBox1.Enabled(), can);
        EXPECT_EQ(options.Label6.Enabled(), can);
        EXPECT_FALSE(options.CheckBox1.Checked()) << "the test prefix runs no Pellar service";
    }
}

// Without the adapter table the overrides cannot be used, but the lists still show the addresses.
TEST_F(OptionsForm, WithoutAdapterTableTheOverridesAreDisabled) {
    SetEnvironmentVariableA("PELLAR_STUB_PROBE", "nosize");
    StartEngine();
    SetEnvironmentVariableA("PELLAR_STUB_PROBE", nullptr);
    ASSERT_FALSE(UpdateEngine->HasAdaptersInfo());
    TOptions options(&main, "");
    for (ui::Control* c : std::initializer_list<ui::Control*>{&options.CheckBox10, &options.Label15, &options.CheckBox2,
                                                              &options.Label16})
        EXPECT_FALSE(c->Enabled()) << c->Text();
    ASSERT_GT(options.ComboBox1.ItemCount(), 0);
    const std::string first = options.ComboBox1.Item(0);
    EXPECT_EQ(first.substr(first.size() - 15), " | Unidentified");
}

// OK needs an address while the proxy is on, and the two unlock passwords alike; whichever
// handler runs last, both conditions hold.
TEST_F(OptionsForm, OkNeedsAProxyAddressAndMatchingPasswords) {
    TOptions options(&main, "");
    ASSERT_TRUE(options.Button1.Enabled());
    struct Step {
        const char* what;
        std::function<void()> act;
        bool ok;
    } steps[] = {
        {"proxy on without address", [&] { options.CheckBox5.SetChecked(true); }, false},
        {"address typed", [&] { options.Edit4.SetText("127.0.0.1"); }, true},
        {"password box ticked", [&] { options.CheckBox7.SetChecked(true); }, true},
        {"first password typed", [&] { options.Edit2.SetText("secret"); }, false},
        {"address emptied while passwords differ", [&] { options.Edit4.SetText(""); }, false},
        {"passwords made equal while the address is missing", [&] { options.Edit3.SetText("secret"); }, false},
        {"address back", [&] { options.Edit4.SetText("127.0.0.1"); }, true},
        {"second password changed", [&] { options.Edit3.SetText("Secret"); }, false},
        {"address changed while passwords differ", [&] { options.Edit4.SetText("127.0.0.2"); }, false},
        {"password box unticked: both emptied", [&] { options.CheckBox7.SetChecked(false); }, true},
        {"address emptied", [&] { options.Edit4.SetText(""); }, false},
        {"proxy off: address emptied, port reset", [&] { options.CheckBox5.SetChecked(false); }, true},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(options.Button1.Enabled(), step.ok) << step.what;
    }
    EXPECT_EQ(options.Edit2.Text(), "");
    EXPECT_FALSE(options.Edit2.Enabled());
    EXPECT_FALSE(options.Label5.Enabled());
}

// Unticking the proxy empties the address, puts the port back to 8080 and unticks and disables
// the account.
TEST_F(OptionsForm, ProxyOffResetsItsFields) {
    GlobalSettings->SetUseProxy(true);
    GlobalSettings->SetProxyAddress("127.0.0.1");
    GlobalSettings->SetProxyPort("3128");
    GlobalSettings->SetProxyAuth(true);
    GlobalSettings->SetProxyUsername("user");
    TOptions options(&main, "");
    options.CheckBox5.SetChecked(false);
    EXPECT_EQ(options.Edit4.Text(), "");
    EXPECT_EQ(options.Edit1.Text(), "8080");
    EXPECT_FALSE(options.CheckBox6.Checked());
    EXPECT_EQ(options.Edit5.Text(), "");
    EXPECT_EQ(options.Edit6.Text(), "");
    for (ui::Control* c : std::initializer_list<ui::Control*>{&options.Edit4, &options.Label13, &options.Edit1,
                                                              &options.UpDown1, &options.Label12, &options.Label4,
                                                              &options.CheckBox6, &options.Edit5, &options.Edit6,
                                                              &options.Label14})
        EXPECT_FALSE(c->Enabled()) << c->Text();
    EXPECT_TRUE(options.Button1.Enabled());
}

// The number edits take digits only (not even backspace), and mend what is left in them.
TEST_F(OptionsForm, NumberEditsTakeDigitsAndMendTheirValue) {
    TOptions options(&main, "");
    options.CheckBox5.SetChecked(true);
    options.Edit4.SetText("127.0.0.1");
    ShowInFront(options);
    struct Case {
        int page, inner;
        ui::Edit& edit;
        ui::UpDown& upDown;
        const char* typed;
        const char* shown;
    } cases[] = {
        {1, 1, options.Edit1, options.UpDown1, "0", "8080"},
        {1, 1, options.Edit1, options.UpDown1, "99999", "32767"},
        {1, 1, options.Edit1, options.UpDown1, "3128", "3128"},
        {3, 0, options.Edit7, options.UpDown2, "0", "100"},
        {3, 0, options.Edit7, options.UpDown2, "70000", "32767"},
        {3, 0, options.Edit7, options.UpDown2, "512", "512"},
    };
    for (const Case& c : cases) {
        options.PageControl1.SetActivePageIndex(c.page);
        options.PageControl2.SetActivePageIndex(c.inner);
        c.edit.SetText("");
        c.edit.SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return c.edit.Focused(); }));
        TypeText(c.typed);
        ASSERT_TRUE(PumpUntil([&] { return c.edit.Text() == c.typed; })) << c.typed << " shows " << c.edit.Text();
        PressKey(VK_TAB);
        ASSERT_TRUE(PumpUntil([&] { return !c.edit.Focused(); }));
        EXPECT_EQ(c.edit.Text(), c.shown) << c.typed;
        EXPECT_EQ(c.upDown.Position(), std::stoi(c.shown)) << c.typed;
    }
    // Letters and backspace are not taken; the digit typed after them shows they were handled.
    options.Edit7.SetText("12");
    options.Edit7.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return options.Edit7.Focused(); }));
    SendMessageA(options.Edit7.Handle(), EM_SETSEL, 2, 2);
    TypeText("ab");
    PressKey(VK_BACK);
    TypeText("-3");
    EXPECT_TRUE(PumpUntil([&] { return options.Edit7.Text() == "123"; })) << options.Edit7.Text();
    // The up-down writes its number into the edit as it steps.
    PressKey(VK_UP);
    EXPECT_TRUE(PumpUntil([&] { return options.Edit7.Text() == "124"; })) << options.Edit7.Text();
}

// The grid's marks come from the stored schedule (heads too) and go back in the same places.
TEST_F(OptionsForm, ScheduleGridHoldsTheStoredBytes) {
    std::string stored = DefaultSchedule();
    stored[0] = 0;                    // the corner's mark
    stored[1 * 25 + 0] = 0;           // Monday's head
    stored[ScheduleIndex(1, 0)] = 0;  // Monday 00:00
    stored[ScheduleIndex(7, 23)] = 0; // Sunday 23:00, the last byte
    UpdateEngine->SetScheduleList(stored);
    UpdateEngine->SetUseScheduleList(true);
    TOptions options(&main, "");
    EXPECT_EQ(options.ScheduleBytes(), stored);
    EXPECT_FALSE(options.StringGrid1.Mark(1, 1));
    EXPECT_FALSE(options.StringGrid1.Mark(7, 24));
    EXPECT_TRUE(options.StringGrid1.Mark(7, 23));
    EXPECT_EQ(options.StringGrid1.Cell(1, 0), "Mon");
    EXPECT_EQ(options.StringGrid1.Cell(7, 0), "Sun");
    EXPECT_EQ(options.StringGrid1.Cell(0, 1), "00:00-01:00");
    EXPECT_EQ(options.StringGrid1.Cell(0, 24), "23:00-24:00");
    EXPECT_EQ(options.StringGrid1.RowHeight(1), ui::Scaled(16));
}

// Clicks on the grid: a cell switches, a head switches its whole column or row by its own mark,
// the corner switches everything; another button does nothing, and the grid keeps no focus.
TEST_F(OptionsForm, ScheduleGridClicks) {
    TOptions options(&main, "");
    options.PageControl1.SetActivePageIndex(2);
    ShowInFront(options);
    ui::StringGrid& grid = options.StringGrid1;
    auto all = [&](int c0, int c1, int r0, int r1, bool mark) {
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                if (grid.Mark(c, r) != mark) return false;
        return true;
    };
    // Disabled, the grid takes no clicks; the click on the box that enables it shows that the
    // one before it was handled.
    ClickCell(grid, 2, 3);
    ClickMouse(options.CheckBox8.Handle(), 6, options.CheckBox8.ClientHeight() / 2);
    ASSERT_TRUE(PumpUntil([&] { return grid.Enabled(); }));
    EXPECT_TRUE(grid.Mark(2, 3)) << "the click on the disabled grid changed nothing";

    ClickCell(grid, 2, 3);
    ASSERT_TRUE(PumpUntil([&] { return !grid.Mark(2, 3); }));
    EXPECT_TRUE(PumpUntil([&] { return CellPixel(grid, 2, 3) == kBlocked; }));
    EXPECT_EQ(CellPixel(grid, 2, 4), kAllowed);
    EXPECT_TRUE(PumpUntil([&] { return options.GroupBox10.Focused(); })) << "the grid keeps no selection";
    std::string bytes = DefaultSchedule();
    bytes[2 * 25 + 3] = 0;
    EXPECT_EQ(options.ScheduleBytes(), bytes) << "one cell changes one byte";

    // "Mon" head: its mark is set, so the whole column is blocked; again: allowed.
    ClickCell(grid, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return all(1, 1, 0, 24, false); }));
    ClickCell(grid, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return all(1, 1, 0, 24, true); }));
    // An hour's head switches the whole row, heads included.
    ClickCell(grid, 0, 2);
    ASSERT_TRUE(PumpUntil([&] { return all(0, 7, 2, 2, false); }));
    // The right button changes nothing; the left click after it shows that both were handled.
    POINT corner = test_support::OnScreen(grid.Handle(), CellMiddle(grid, 0, 0).x, CellMiddle(grid, 0, 0).y);
    test_support::ClickAt(corner, true);
    ClickCell(grid, 5, 5);
    ASSERT_TRUE(PumpUntil([&] { return !grid.Mark(5, 5); }));
    EXPECT_TRUE(grid.Mark(0, 0));
    // The corner: its mark is set, so everything is blocked; again: everything allowed.
    ClickCell(grid, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return all(0, 7, 0, 24, false); }));
    EXPECT_EQ(options.ScheduleBytes(), std::string(kScheduleSize, '\0'));
    ClickCell(grid, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return all(0, 7, 0, 24, true); }));
    EXPECT_EQ(options.ScheduleBytes(), DefaultSchedule());

    // Disabled again: the grid's own colour.
    options.CheckBox8.SetChecked(false);
    EXPECT_TRUE(PumpUntil([&] { return CellPixel(grid, 2, 3) == ui::ColorToRGB(grid.Color()); }));
}

// On the scheduling page the wheel over the enabled grid moves it by three hours, never above the
// first hour nor past the top row that shows the last.
TEST_F(OptionsForm, WheelScrollsTheGridWithinItsHours) {
    TOptions options(&main, "");
    options.PageControl1.SetActivePageIndex(2);
    ShowInFront(options);
    ui::StringGrid& grid = options.StringGrid1;
    RECT r;
    GetWindowRect(grid.Handle(), &r);
    const LPARAM over = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    auto turn = [&](int notches, bool back) {
        for (int i = 0; i < notches; ++i)
            PostMessageA(grid.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, back ? WHEEL_DELTA : -WHEEL_DELTA), over);
        ui::Application::Get().ProcessMessages();
    };
    turn(2, false);
    EXPECT_EQ(grid.TopRow(), 1) << "the disabled grid does not scroll";
    options.CheckBox8.SetChecked(true);
    struct Case {
        int notches;
        bool back;
        int top;
    } cases[] = {{1, false, 4}, {1, false, 7}, {1, true, 4}, {8, false, 16}, {1, true, 13}, {9, true, 1}};
    for (const Case& c : cases) {
        turn(c.notches, c.back);
        EXPECT_EQ(grid.TopRow(), c.top) << c.notches << (c.back ? " back" : " forward");
    }
}

// The task list: loaded rows, the buttons that follow the selection, removal of every selected
// row by the button or the Delete key.
TEST_F(OptionsForm, TaskListFollowsTheSelection) {
    WriteTask(0, "zero", "zero.exe %IP", true, false);
    WriteTask(1, "one", "one.exe", false, true);
    WriteTask(2, "two", "two.exe", true, true);
    WriteTask(3, "three", "three.exe", true, false);
    const std::string settingsPath = Settings().CurrentPath();
    TOptions options(&main, "");
    EXPECT_EQ(Settings().CurrentPath(), settingsPath) << "the task walk leaves the settings key where it is";
    ui::ListView& list = options.ListView1;
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(0).Caption(), "zero");
    EXPECT_EQ(list.Item(0).SubItems(), (std::vector<std::string>{"zero.exe %IP", "Open"}));
    EXPECT_TRUE(list.Item(0).Checked());
    EXPECT_FALSE(list.Item(1).Checked());
    EXPECT_FALSE(TaskRunsAsService(list.Item(0)));
    EXPECT_TRUE(TaskRunsAsService(list.Item(1)));
    EXPECT_EQ(list.ColumnCount(), 2) << "the verb is kept, not shown";
    EXPECT_EQ(list.ColumnWidth(0) + list.ColumnWidth(1) + GetSystemMetrics(SM_CXVSCROLL), list.ClientWidth());

    EXPECT_FALSE(options.Button4.Enabled());
    EXPECT_FALSE(options.Button5.Enabled());
    list.Item(1).SetSelected(true);
    EXPECT_TRUE(options.Button4.Enabled());
    EXPECT_TRUE(options.Button5.Enabled());
    list.Item(3).SetSelected(true);
    EXPECT_TRUE(options.Button4.Enabled());
    EXPECT_FALSE(options.Button5.Enabled()) << "two rows cannot be edited at once";
    options.Button4.Click();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(0).Caption(), "zero");
    EXPECT_EQ(list.Item(1).Caption(), "two");
    EXPECT_FALSE(options.Button4.Enabled());
    EXPECT_FALSE(options.Button5.Enabled());

    options.PageControl1.SetActivePageIndex(3);
    ShowInFront(options);
    list.SetFocus();
    list.Item(0).SetSelected(true);
    PressKey(VK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return list.Count() == 1; }));
    EXPECT_EQ(list.Item(0).Caption(), "two");
}

// Add proposes the next name and appends a ticked row; Edit (also by a double click) fills the
// editor from the row without asking about the stored service flag, and keeps the row's tick.
TEST_F(OptionsForm, TasksAddedAndEditedThroughTheEditor) {
    WriteTask(0, "zero", "zero.exe", false, true);
    WriteTask(1, "one", "one.exe", true, false);
    WriteTask(2, "two", "two.exe", true, false);
    CanRunAsServiceForTests() = [] { return true; };
    TOptions options(&main, "");
    options.PageControl1.SetActivePageIndex(3);
    ShowInFront(options);
    auto editor = [] { return dynamic_cast<TTaskEditor*>(ui::Control::FromHandle(FindWindowA("TTaskEditor", nullptr))); };
    auto editorShown = [&] { return editor() && IsWindowVisible(editor()->Handle()); };

    std::string proposed;
    Script add({{editorShown,
                 [&] {
                     TTaskEditor& e = *editor();
                     proposed = e.Edit1.Text();
                     e.Edit2.SetText("\"C:\\tools\\notify.exe\" %IP");
                     e.SetVerb("Print");
                     e.Button1.Click();
                 }}},
               [&] { PostMessageA(FindWindowA("TTaskEditor", nullptr), WM_CLOSE, 0, 0); });
    options.Button3.Click();
    EXPECT_TRUE(add.Done());
    EXPECT_EQ(proposed, "Task_4");
    ui::ListView& list = options.ListView1;
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(3).Caption(), "Task_4");
    EXPECT_EQ(list.Item(3).SubItems(), (std::vector<std::string>{"\"C:\\tools\\notify.exe\" %IP", "Print"}));
    EXPECT_TRUE(list.Item(3).Checked());
    EXPECT_FALSE(TaskRunsAsService(list.Item(3)));

    // A double click on the first row edits it; no question is asked for its stored flag.
    struct Seen {
        std::string name, command, verb, label;
        bool service = false;
        bool question = false;
    } seen;
    Script edit({{editorShown,
                  [&] {
                      TTaskEditor& e = *editor();
                      seen = {e.Edit1.Text(), e.Edit2.Text(), e.ComboBox1.Text(), e.Label4.Text(), e.CheckBox1.Checked(),
                              FindWindowA("#32770", "Confirm") != nullptr};
                      e.Edit1.SetText("renamed");
                      e.Edit2.SetText("other.exe");
                      e.CheckBox1.SetChecked(false);
                      e.Button1.Click();
                  }}},
                [&] { PostMessageA(FindWindowA("TTaskEditor", nullptr), WM_CLOSE, 0, 0); });
    list.Item(0).SetSelected(true);
    RECT row = list.Item(0).DisplayRect(ui::DisplayCode::Label);
    POINT at = test_support::OnScreen(list.Handle(), (row.left + row.right) / 2, (row.top + row.bottom) / 2);
    INPUT clicks[] = {test_support::MouseAt(at, MOUSEEVENTF_LEFTDOWN), test_support::MouseAt(at, MOUSEEVENTF_LEFTUP),
                      test_support::MouseAt(at, MOUSEEVENTF_LEFTDOWN), test_support::MouseAt(at, MOUSEEVENTF_LEFTUP)};
    SendInput(4, clicks, sizeof(INPUT));
    ASSERT_TRUE(PumpUntil([&] { return edit.Done(); }));
    EXPECT_EQ(seen.name, "zero");
    EXPECT_EQ(seen.command, "zero.exe");
    EXPECT_EQ(seen.verb, "Open");
    EXPECT_EQ(seen.label, "Open:");
    EXPECT_TRUE(seen.service);
    EXPECT_FALSE(seen.question);
    ASSERT_TRUE(PumpUntil([&] { return !editor(); }));
    EXPECT_EQ(list.Item(0).Caption(), "renamed");
    EXPECT_EQ(list.Item(0).SubItems()[0], "other.exe");
    EXPECT_FALSE(list.Item(0).Checked()) << "the tick stays as it was";
    EXPECT_FALSE(TaskRunsAsService(list.Item(0)));

    // Cancel in the editor changes nothing.
    Script cancel({{editorShown, [&] { editor()->Button2.Click(); }}},
                  [&] { PostMessageA(FindWindowA("TTaskEditor", nullptr), WM_CLOSE, 0, 0); });
    options.Button3.Click();
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(list.Count(), 4);
}

}  // namespace
