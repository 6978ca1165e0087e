/*
 * Runs the Options dialog: BuildRows lays out every control from one table, and FormCreate loads
 * the current values from UpdateEngine and GlobalSettings into them. When a box is ticked, its
 * click handler enables the controls that depend on it and fills them. The handlers share the
 * schedule grid's marks, the task rows' data and trayPassword_. UpdateOkButton keeps OK disabled
 * while the proxy address is missing or the two password edits differ. ScheduleBytes and Tasks
 * turn the grid and the task list back into the engine's forms for whoever reads the dialog after
 * it closes.
 */
#include "client/options_form.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "client/task_editor_form.h"
#include "engine/intervals.h"
#include "engine/schedule.h"
#include "engine/settings.h"
#include "engine/tasks.h"
#include "engine/update_engine.h"
#include "ui/graphics.h"

namespace {

// The slider counts in steps of five minutes; the setting is in milliseconds.
constexpr int kIntervalStepMs = 300000;
// 144 steps of five minutes give 720 minutes, so the slider runs from 5 minutes up to 12 hours.
constexpr int kIntervalMaxSteps = 144;
// The port that a cleared, non-numeric or zero port edit falls back to, and the port written back
// when the proxy box is unticked.
constexpr int kDefaultProxyPort = 8080;
// The log size in KB that a cleared or zero Edit7 falls back to.
constexpr int kDefaultLogSize = 100;
// The upper bound of both up-downs; MendNumberEdit lowers any larger typed number to it.
constexpr int kNumberMax = 32767;
// The schedule grid: a head column and seven days, a head row and 24 hours.
constexpr int kGridCols = 8;
// 8 × 25 = 200 cells, head cells included, stored column by column at index c*25+r; Monday
// 00:00-01:00 is column 1, row 1, so its index is 26.
constexpr int kGridRows = 25;
// The wheel moves the schedule by this many hours, and never past the row that shows the last hour.
constexpr int kWheelRows = 3;
constexpr int kLastTopRow = 16;

// Label7 reads head + minutes + tail; at slider position 12 the middle is "60".
const char kIntervalTextHead[] = "When updating via NAT/Router/Proxy address ONLY, check for IP changes every ";
const char kIntervalTextTail[] = " minutes.  Use the slider below to change this if needed.";

// True only for a non-empty run of '0' to '9'; a sign, space or empty text gives false, and
// MendNumberEdit then treats the text as 0.
bool AsciiDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Tests set this function-local static; while it holds a callable, CanRunAsService returns its
// result instead of asking the system. It is empty until something assigns it.
std::function<bool()>& CanRunAsServiceForTests() {
    static std::function<bool()> standIn;
    return standIn;
}

// The service option is offered only on NT and only to an administrator, unless a test callable
// decides.
bool CanRunAsService() {
    if (CanRunAsServiceForTests()) return CanRunAsServiceForTests()();
    return TGlobals::IsWinNT() && UserIsAdmin();
}

// A row counts as a service task only when its attached data is a TaskRowData with the flag set; a
// row with no data or other data gives false.
bool TaskRunsAsService(const ui::ListItem& row) {
    auto* data = dynamic_cast<const TaskRowData*>(row.Data());
    return data && data->RunAsService;
}

// The wheel lambda forwards to FormMouseWheel so that its bool result goes back to the form.
// trayPassword_ keeps the current password so that CheckBox7Click can refill both edits with it.
TOptions::TOptions(ui::Form* owner, const std::string& trayPassword)
    : Form(owner,
           {.ClassName = "TOptions", .Caption = "Options", .BorderStyle = ui::BorderStyle::ToolWindow,
            .Position = ui::FormPosition::MainFormCenter, .ClientWidth = 475, .ClientHeight = 396},
           {.OnCreate = ui::Bind(this, &TOptions::FormCreate),
            .OnCloseQuery = ui::Bind(this, &TOptions::FormCloseQuery),
            .OnMouseWheel = [this](ui::Control& sender, ui::ShiftState shift, int delta, POINT at) {
                return FormMouseWheel(sender, shift, delta, at);
            }}),
      trayPassword_(trayPassword) {
    BuildRows();
}

void TOptions::BuildRows() {
    using ui::Bind;
    // Each entry names the control, its parent, its properties and optionally its events. Edit1
    // and Edit7 share Edit1KeyPress, both up-downs share UpDown1ChangingEx, and both password
    // edits share Edit2Change.
    Build({
        {&PageControl1, this, {.Left = 8, .Top = 8, .Width = 459, .Height = 349}},

        // Standard.
        {&TabSheet1, &PageControl1, {.Text = "Standard"}},
        {&GroupBox1, &TabSheet1, {.Left = 8, .Top = 6, .Width = 435, .Height = 52}},
        {&CheckBox3, &GroupBox1, {.Left = 8, .Top = 0, .Text = "Run on startup",
                                  .Hint = "Use this option to place a shortcut for the Pellar in your startup folder.",
                                  .AutoSize = true}},
        {&Label2, &GroupBox1, {.Left = 10, .Top = 20, .Width = 415,
                               .Text = "Starts the Pellar for you every time you log on to Windows, so your hosts "
                                       "stay up to date without you having to remember it.",
                               .WordWrap = true}},
        {&GroupBox2, &TabSheet1, {.Left = 8, .Top = 64, .Width = 435, .Height = 52}},
        {&CheckBox4, &GroupBox2, {.Left = 8, .Top = 0, .Text = "Use alternate port",
                                  .Hint = "Use this option if you are always having problems connecting to the server.",
                                  .AutoSize = true}},
        {&Label3, &GroupBox2, {.Left = 10, .Top = 20, .Width = 415,
                               .Text = "Talks to the update server on port 80 instead of port 8245.  Try this when a "
                                       "firewall or your provider blocks the normal port.",
                               .WordWrap = true}},
        {&GroupBox3, &TabSheet1, {.Left = 8, .Top = 122, .Width = 435, .Height = 80}},
        {&CheckBox1, &GroupBox3, {.Left = 8, .Top = 0, .Text = "Run as a system service",
                                  .Hint = "Use this option to run the Pellar as a system service.  It is NOT required "
                                          "that you run it on startup as well.  This will not place a icon in the "
                                          "system tray.",
                                  .AutoSize = true}},
        {&Label6, &GroupBox3, {.Left = 10, .Top = 20, .Width = 415,
                               .Text = "Runs the Pellar as a system service, without an icon in the system tray, so "
                                       "your hosts are updated even when nobody is logged on.  You do not need \"Run "
                                       "on startup\" as well.  Only on Windows NT, 2000 and XP, only for "
                                       "administrators, and only one administrator account can use it at a time.",
                               .WordWrap = true}},
        {&GroupBox4, &TabSheet1, {.Left = 8, .Top = 208, .Width = 435, .Height = 105}},
        {&CheckBox7, &GroupBox4, {.Left = 8, .Top = 0, .Text = "Require password to restore window from system tray",
                                  .AutoSize = true},
         {.OnClick = Bind(this, &TOptions::CheckBox7Click)}},
        {&Label8, &GroupBox4, {.Left = 10, .Top = 20, .Width = 415,
                               .Text = "The Pellar will always start hidden in the system tray and ask for this "
                                       "password before it shows its window.  To remove the password, untick this box "
                                       "and press Ok.",
                               .WordWrap = true}},
        {&Label5, &GroupBox4, {.Left = 10, .Top = 56, .Text = "Enter Password", .Enabled = false}},
        {&Edit2, &GroupBox4, {.Left = 10, .Top = 72, .Width = 200, .Height = 21, .Enabled = false, .PasswordChar = '*'},
         {.OnChange = Bind(this, &TOptions::Edit2Change)}},
        {&Label11, &GroupBox4, {.Left = 225, .Top = 56, .Text = "Confirm Password", .Enabled = false}},
        {&Edit3, &GroupBox4, {.Left = 225, .Top = 72, .Width = 200, .Height = 21, .Enabled = false, .PasswordChar = '*'},
         {.OnChange = Bind(this, &TOptions::Edit2Change)}},

        // Connection: the two overrides and the interval.
        {&TabSheet2, &PageControl1, {.Text = "Connection"}},
        {&PageControl2, &TabSheet2, {.Left = 4, .Top = 4, .Width = 443, .Height = 313}},
        {&TabSheet5, &PageControl2, {.Text = "Standard"}},
        {&GroupBox5, &TabSheet5, {.Left = 6, .Top = 6, .Width = 423, .Height = 80}},
        {&CheckBox10, &GroupBox5, {.Left = 8, .Top = 0, .Text = "Override automatic connection detection", .AutoSize = true},
         {.OnClick = Bind(this, &TOptions::CheckBox10Click)}},
        {&Label15, &GroupBox5, {.Left = 10, .Top = 20, .Width = 403,
                                .Text = "Chooses the network adapter through which the Pellar connects to the Orvane "
                                        "servers.  This also influences which address is detected.",
                                .WordWrap = true}},
        {&Label1, &GroupBox5, {.Left = 10, .Top = 54, .Text = "Adapter to use to connect to Orvane", .Enabled = false}},
        {&ComboBox2, &GroupBox5, {.Left = 195, .Top = 50, .Width = 218, .Height = 21, .Enabled = false}},
        {&GroupBox6, &TabSheet5, {.Left = 6, .Top = 92, .Width = 423, .Height = 80}},
        {&CheckBox2, &GroupBox6, {.Left = 8, .Top = 0, .Text = "Override automatic IP detection", .AutoSize = true},
         {.OnClick = Bind(this, &TOptions::CheckBox2Click)}},
        {&Label16, &GroupBox6, {.Left = 10, .Top = 20, .Width = 403,
                                .Text = "Posts the address of the chosen adapter with every update instead of the one "
                                        "the server sees.  Use this only as a last resort.",
                                .WordWrap = true}},
        {&Label17, &GroupBox6, {.Left = 10, .Top = 54, .Text = "IP to post for updates", .Enabled = false}},
        {&ComboBox1, &GroupBox6, {.Left = 195, .Top = 50, .Width = 218, .Height = 21, .Enabled = false}},
        {&GroupBox7, &TabSheet5, {.Left = 6, .Top = 178, .Width = 423, .Height = 101, .Text = "IP Check Interval"}},
        {&Label7, &GroupBox7, {.Left = 10, .Top = 18, .Width = 403, .WordWrap = true}},
        {&TrackBar1, &GroupBox7, {.Left = 6, .Top = 50, .Width = 411, .Height = 45, .Min = 1, .Max = kIntervalMaxSteps,
                                  .Frequency = 1},
         {.OnChange = Bind(this, &TOptions::TrackBar1Change)}},

        // Connection: the proxy.
        {&TabSheet6, &PageControl2, {.Text = "Proxy"}},
        {&GroupBox8, &TabSheet6, {.Left = 6, .Top = 6, .Width = 423, .Height = 180}},
        {&CheckBox5, &GroupBox8, {.Left = 8, .Top = 0, .Text = "Connect via HTTP Proxy", .AutoSize = true},
         {.OnClick = Bind(this, &TOptions::CheckBox5Click)}},
        {&Label18, &GroupBox8, {.Left = 10, .Top = 20, .Width = 403,
                                .Text = "Only use a proxy when the Pellar cannot detect your address without one.",
                                .WordWrap = true}},
        {&Label12, &GroupBox8, {.Left = 10, .Top = 44, .Text = "Server Address", .Enabled = false}},
        {&Edit4, &GroupBox8, {.Left = 10, .Top = 60, .Width = 300, .Height = 21, .Enabled = false},
         {.OnChange = Bind(this, &TOptions::Edit4Change)}},
        {&Label4, &GroupBox8, {.Left = 322, .Top = 44, .Text = "Port", .Enabled = false}},
        {&Edit1, &GroupBox8, {.Left = 322, .Top = 60, .Width = 65, .Height = 21, .Text = "8080", .Enabled = false,
                              .MaxLength = 5},
         {.OnExit = Bind(this, &TOptions::Edit1Exit), .OnKeyPress = Bind(this, &TOptions::Edit1KeyPress)}},
        {&UpDown1, &GroupBox8, {.Left = 387, .Top = 60, .Width = 16, .Height = 21, .Enabled = false, .Min = 1,
                                .Max = kNumberMax, .Position = kDefaultProxyPort, .Associate = &Edit1},
         {.OnChangingEx = Bind(this, &TOptions::UpDown1ChangingEx)}},
        {&CheckBox6, &GroupBox8, {.Left = 10, .Top = 94, .Text = "Server requires authentication", .Enabled = false,
                                  .AutoSize = true},
         {.OnClick = Bind(this, &TOptions::CheckBox6Click)}},
        {&Label13, &GroupBox8, {.Left = 26, .Top = 118, .Text = "Username", .Enabled = false}},
        {&Edit5, &GroupBox8, {.Left = 26, .Top = 134, .Width = 180, .Height = 21, .Enabled = false}},
        {&Label14, &GroupBox8, {.Left = 222, .Top = 118, .Text = "Password", .Enabled = false}},
        {&Edit6, &GroupBox8, {.Left = 222, .Top = 134, .Width = 180, .Height = 21, .Enabled = false, .PasswordChar = '*'}},

        // Scheduling/Autodial.
        {&TabSheet3, &PageControl1, {.Text = "Scheduling/Autodial"}},
        {&GroupBox10, &TabSheet3, {.Left = 8, .Top = 6, .Width = 435, .Height = 243}},
        {&CheckBox8, &GroupBox10, {.Left = 8, .Top = 0, .Text = "Use scheduling to prevent updates", .AutoSize = true},
         {.OnClick = Bind(this, &TOptions::CheckBox8Click)}},
        {&Label19, &GroupBox10, {.Left = 10, .Top = 20, .Width = 415,
                                 .Text = "Updates may run in the green hours and wait in the red ones.  Click an hour "
                                         "to switch it, or a day or time heading to switch its whole column or row.",
                                 .WordWrap = true}},
        {&StringGrid1, &GroupBox10, {.Left = 10, .Top = 52, .Width = 415, .Height = 183, .Enabled = false,
                                     .ParentColor = true, .ColCount = kGridCols, .RowCount = kGridRows,
                                     .FixedCols = 1, .FixedRows = 1, .DefaultRowHeight = 16},
         {.OnMouseDown = Bind(this, &TOptions::StringGrid1MouseDown),
          .OnDrawCell = Bind(this, &TOptions::StringGrid1DrawCell)}},
        {&GroupBox11, &TabSheet3, {.Left = 8, .Top = 255, .Width = 435, .Height = 58}},
        {&CheckBox9, &GroupBox11, {.Left = 8, .Top = 0, .Text = "Allow Pellar to activate dialup networking autodial",
                                   .AutoSize = true}},
        {&Label20, &GroupBox11, {.Left = 10, .Top = 20, .Width = 415,
                                 .Text = "Lets Windows dial your dial-up connection when the Pellar needs to reach the "
                                         "Internet.  Untick it if the Pellar should never make Windows dial.",
                                 .WordWrap = true}},

        // Other.
        {&TabSheet4, &PageControl1, {.Text = "Other"}},
        {&GroupBox12, &TabSheet4, {.Left = 8, .Top = 6, .Width = 435, .Height = 40}},
        {&CheckBox11, &GroupBox12, {.Left = 8, .Top = 0, .Text = "Use smooth scrolling on status window", .AutoSize = true}},
        {&Label21, &GroupBox12, {.Left = 10, .Top = 20, .Width = 415,
                                 .Text = "Simply a visual effect.  You may want to disable if you have a slower processor.",
                                 .WordWrap = true}},
        {&GroupBox13, &TabSheet4, {.Left = 8, .Top = 52, .Width = 435, .Height = 158, .Text = "Tasks"}},
        {&Label22, &GroupBox13, {.Left = 10, .Top = 18, .Width = 415,
                                 .Text = "Ticked tasks run after every successful update.  A task that is set up "
                                         "wrongly can do harm, so try each one with Test in its editor.",
                                 .WordWrap = true}},
        {&ListView1, &GroupBox13, {.Left = 10, .Top = 48, .Width = 330, .Height = 102,
                                   .Columns = {{.Caption = "Name", .Width = 100}, {.Caption = "Command", .Width = 100}},
                                   .CheckBoxes = true, .ColumnClick = false, .RowSelect = true, .MultiSelect = true},
         {.OnDblClick = Bind(this, &TOptions::ListView1DblClick), .OnKeyUp = Bind(this, &TOptions::ListView1KeyUp),
          .OnSelectItem = Bind(this, &TOptions::ListView1SelectItem)}},
        {&Button3, &GroupBox13, {.Left = 350, .Top = 48, .Width = 75, .Height = 25, .Text = "&Add"},
         {.OnClick = Bind(this, &TOptions::Button3Click)}},
        {&Button4, &GroupBox13, {.Left = 350, .Top = 78, .Width = 75, .Height = 25, .Text = "&Remove", .Enabled = false},
         {.OnClick = Bind(this, &TOptions::Button4Click)}},
        {&Button5, &GroupBox13, {.Left = 350, .Top = 108, .Width = 75, .Height = 25, .Text = "&Edit", .Enabled = false},
         {.OnClick = Bind(this, &TOptions::Button5Click)}},
        {&GroupBox14, &TabSheet4, {.Left = 8, .Top = 216, .Width = 213, .Height = 97, .Text = "Log Files"}},
        {&Label23, &GroupBox14, {.Left = 10, .Top = 18, .Width = 193,
                                 .Text = "Every 12 hours log files will be limited to the following size.",
                                 .WordWrap = true}},
        {&Edit7, &GroupBox14, {.Left = 10, .Top = 60, .Width = 60, .Height = 21, .Text = "100", .MaxLength = 5},
         {.OnExit = Bind(this, &TOptions::Edit7Exit), .OnKeyPress = Bind(this, &TOptions::Edit1KeyPress)}},
        {&UpDown2, &GroupBox14, {.Left = 70, .Top = 60, .Width = 16, .Height = 21, .Min = 1, .Max = kNumberMax,
                                 .Position = kDefaultLogSize, .Associate = &Edit7},
         {.OnChangingEx = Bind(this, &TOptions::UpDown1ChangingEx)}},
        {&Label24, &GroupBox14, {.Left = 76, .Top = 64, .Text = "KB"}},
        {&GroupBox15, &TabSheet4, {.Left = 229, .Top = 216, .Width = 214, .Height = 97}},
        {&CheckBox12, &GroupBox15, {.Left = 8, .Top = 0, .Text = "Keep connection online", .AutoSize = true}},
        {&Label25, &GroupBox15, {.Left = 10, .Top = 20, .Width = 194,
                                 .Text = "Now and then visits a well-known web site so that an idle connection is not "
                                         "dropped.  It keeps to your update schedule.",
                                 .WordWrap = true}},

        {&Button1, this, {.Left = 311, .Top = 364, .Width = 75, .Height = 25, .Text = "&Ok", .Default = true,
                          .ModalResult = ui::mrOk}},
        {&Button2, this, {.Left = 392, .Top = 364, .Width = 75, .Height = 25, .Text = "&Cancel", .Cancel = true,
                          .ModalResult = ui::mrCancel}},
    });
}

// The order matters: the settings are loaded before the schedule and tasks, and UpdateOkButton
// runs last, after the ticked boxes' handlers have filled the edits it compares.
void TOptions::FormCreate(ui::Form&) {
    // Column 1 takes whatever width column 0 and a vertical scroll bar leave, so the two columns
    // fill the list's client width.
    ListView1.SetColumnWidth(1, ListView1.ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - ListView1.ColumnWidth(0));
    // For example, 3,600,000 ms gives 12 steps. Anything under five minutes gives 0 and is clamped
    // to 1, and anything over 12 hours is clamped to 144.
    const int steps = ExternalUpdateInterval(UpdateEngine->GetExternalUpdate()) / kIntervalStepMs;
    TrackBar1.SetPosition(std::clamp(steps, 1, kIntervalMaxSteps));
    // The text follows the slider from the start, also when loading left its position unchanged.
    TrackBar1Change(TrackBar1);
    // The Connection page always opens on its first sub page.
    PageControl2.SetActivePageIndex(0);
    LoadSettings();
    FillScheduleGrid();
    CheckBox9.SetChecked(UpdateEngine->GetAllowAutodial());
    LoadTasks();
    UpdateOkButton();
}

// Setting a box runs its click handler, which enables and fills what depends on it.
void TOptions::LoadSettings() {
    // When the service is not possible, CheckBox1 keeps its built, unticked state and is disabled
    // together with its label.
    const bool service = CanRunAsService();
    if (service) CheckBox1.SetChecked(GlobalSettings->ServiceRunning());
    CheckBox1.SetEnabled(service);
    Label6.SetEnabled(service);

    // Without adapter information the two override boxes and their labels are disabled, though the
    // loop below may still tick them.
    const bool adapterTable = UpdateEngine->HasAdaptersInfo();
    for (ui::Control* control : std::initializer_list<ui::Control*>{&CheckBox10, &Label15, &CheckBox2, &Label16})
        control->SetEnabled(adapterTable);

    UpDown2.SetPosition(UpdateEngine->GetLogSizeLimit());
    CheckBox4.SetChecked(GlobalSettings->GetAltPort());
    CheckBox5.SetChecked(GlobalSettings->GetUseProxy());
    CheckBox3.SetChecked(GlobalSettings->RunsAtStartup());

    // Both combos get the same lines, so an adapter index stored by the engine selects the same
    // line in either.
    for (const std::string& line : UpdateEngine->GetAdapterIPs(true)) {
        ComboBox1.AddItem(line);
        ComboBox2.AddItem(line);
    }
    struct Override {
        ui::CheckBox& box;
        ui::ComboBox& list;
        int index;
    };
    for (Override o : {Override{CheckBox2, ComboBox1, UpdateEngine->GetAdapter()},
                       Override{CheckBox10, ComboBox2, UpdateEngine->GetConAdapter()}}) {
        o.box.SetChecked(o.index != -1);
        if (o.index != -1) o.list.SetItemIndex(o.index);
    }

    CheckBox11.SetChecked(UpdateEngine->GetAllowSmoothScrolling());
    CheckBox12.SetChecked(UpdateEngine->GetStayOnline());
    // Ticking the box runs CheckBox7Click, which puts trayPassword_ into both edits, so they match
    // and OK stays enabled.
    CheckBox7.SetChecked(!trayPassword_.empty());
}

void TOptions::FillScheduleGrid() {
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int d = 0; d < 7; ++d) StringGrid1.SetCell(d + 1, 0, kDays[d]);
    for (int h = 0; h < 24; ++h) {
        char text[16];
        // For example, h = 23 gives "23:00-24:00", 11 characters, which fits the 16-byte buffer.
        wsprintfA(text, "%02d:00-%02d:00", h, h + 1);
        StringGrid1.SetCell(0, h + 1, text);
    }
    // The head column fits the widest time label plus a margin, and the rest is split over the
    // seven days. With rest = 300, columns 1 to 6 get 42 and column 7 gets 42 + 6 - 1 = 47.
    const int head = StringGrid1.TextWidth("23:00-24:00") + ui::Scaled(5);
    const int rest = StringGrid1.Width() - head - GetSystemMetrics(SM_CXVSCROLL) - ui::Scaled(11);
    StringGrid1.SetColWidth(0, head);
    for (int c = 1; c <= 6; ++c) StringGrid1.SetColWidth(c, rest / 7);
    StringGrid1.SetColWidth(7, rest / 7 + rest % 7 - 1);

    // The schedule string must hold at least 200 bytes. A non-zero byte marks the cell as allowed,
    // and the head cells' marks are kept too because StringGrid1MouseDown reads them.
    const std::string schedule = UpdateEngine->GetScheduleList();
    for (int c = 0; c < kGridCols; ++c)
        for (int r = 0; r < kGridRows; ++r)
            StringGrid1.SetMark(c, r, schedule[static_cast<size_t>(c * kGridRows + r)] != 0);
    // Set after the marks; ticking runs CheckBox8Click, which enables the grid and repaints it.
    CheckBox8.SetChecked(UpdateEngine->GetUseScheduleList());
}

// The reverse of FillScheduleGrid: one byte per cell at c*25+r, 1 for allowed and 0 for blocked,
// head cells included.
std::string TOptions::ScheduleBytes() const {
    std::string bytes(kScheduleSize, '\0');
    for (int c = 0; c < kGridCols; ++c)
        for (int r = 0; r < kGridRows; ++r)
            bytes[static_cast<size_t>(c * kGridRows + r)] = StringGrid1.Mark(c, r) ? 1 : 0;
    return bytes;
}

// Each task becomes one row: its caption is the name, its sub items are the command and the
// run-how text, its tick mirrors Checked, and the service flag rides in the row's data.
void TOptions::LoadTasks() {
    for (const UserTask& task : ReadTasks()) {
        ui::ListItem& row = ListView1.Add(task.Name);
        row.SetSubItems({task.Command, task.RunHow});
        row.SetChecked(task.Checked);
        row.SetData(std::make_unique<TaskRowData>(task.RunAsService));
    }
}

// The reverse of LoadTasks, in list order; a row with fewer than two sub items yields empty
// strings for the missing texts.
std::vector<UserTask> TOptions::Tasks() const {
    std::vector<UserTask> tasks;
    for (int i = 0; i < ListView1.Count(); ++i) {
        const ui::ListItem& row = ListView1.Item(i);
        const std::vector<std::string>& texts = row.SubItems();
        tasks.push_back({row.Caption(), texts.size() > 0 ? texts[0] : "", texts.size() > 1 ? texts[1] : "",
                         row.Checked(), TaskRunsAsService(row)});
    }
    return tasks;
}

// Enter presses OK without leaving the number edit it was typed in: the edits are mended as if left.
void TOptions::FormCloseQuery(ui::Form&, bool&) {
    if (ModalResult != ui::mrOk) return;
    Edit1Exit(Edit1);
    Edit7Exit(Edit7);
}

// Acts only on the scheduling page (index 2). There it returns true even when the pointer is
// outside the grid or the grid is disabled; on other pages it returns false. Example: with top row
// 10, a wheel step up gives 7; from top row 2 it gives -1, which is clamped to 1, the first row
// under the fixed head row.
bool TOptions::FormMouseWheel(ui::Control&, ui::ShiftState, int wheelDelta, POINT screenPos) {
    if (PageControl1.ActivePageIndex() != 2) return false;
    RECT grid;
    GetWindowRect(StringGrid1.Handle(), &grid);
    if (IsWindowEnabled(StringGrid1.Handle()) && PtInRect(&grid, screenPos)) {
        const int top = StringGrid1.TopRow() + (wheelDelta > 0 ? -kWheelRows : kWheelRows);
        StringGrid1.SetTopRow(std::clamp(top, 1, kLastTopRow));
    }
    return true;
}

// Ticking selects the first adapter line. Unticking keeps the selection but disables the combo.
void TOptions::CheckBox2Click(ui::Control&) {
    const bool on = CheckBox2.Checked();
    Label17.SetEnabled(on);
    ComboBox1.SetEnabled(on);
    if (on) ComboBox1.SetItemIndex(0);
}

// Same rule as CheckBox2Click, for the connection adapter combo.
void TOptions::CheckBox10Click(ui::Control&) {
    const bool on = CheckBox10.Checked();
    Label1.SetEnabled(on);
    ComboBox2.SetEnabled(on);
    if (on) ComboBox2.SetItemIndex(0);
}

// Ticking refills the proxy fields from the stored settings. Unticking clears the address, writes
// the default port back and unticks authentication.
void TOptions::CheckBox5Click(ui::Control&) {
    const bool on = CheckBox5.Checked();
    for (ui::Control* control : std::initializer_list<ui::Control*>{&Edit4, &Edit1, &UpDown1, &Label12, &Label4, &CheckBox6})
        control->SetEnabled(on);
    if (on) {
        Edit4.SetText(GlobalSettings->GetProxyAddress());
        // A stored port that gives no value falls back to 8080.
        UpDown1.SetPosition(PositiveNumber(GlobalSettings->GetProxyPort()).value_or(kDefaultProxyPort));
        CheckBox6.SetChecked(GlobalSettings->GetProxyAuth());
    } else {
        Label13.SetEnabled(false);
        Edit4.SetText("");
        Edit1.SetText(std::to_string(kDefaultProxyPort));
        CheckBox6.SetChecked(false);
    }
    UpdateOkButton();
}

// Ticking loads the stored user name and password; unticking empties both edits, so text typed
// there is lost.
void TOptions::CheckBox6Click(ui::Control&) {
    const bool on = CheckBox6.Checked();
    Edit5.SetText(on ? GlobalSettings->GetProxyUsername() : "");
    Edit6.SetText(on ? GlobalSettings->GetProxyPassword() : "");
    for (ui::Control* control : std::initializer_list<ui::Control*>{&Edit5, &Edit6, &Label13, &Label14})
        control->SetEnabled(on);
}

// Ticking loads the current password into both edits. Unticking empties both, and two empty edits
// match, so OK stays enabled.
void TOptions::CheckBox7Click(ui::Control&) {
    const bool on = CheckBox7.Checked();
    Edit2.SetText(on ? trayPassword_ : "");
    Edit3.SetText(on ? trayPassword_ : "");
    for (ui::Control* control : std::initializer_list<ui::Control*>{&Edit2, &Edit3, &Label5, &Label11})
        control->SetEnabled(on);
    UpdateOkButton();
}

// The repaint is needed because StringGrid1DrawCell paints every cell of a disabled grid in the
// grid's own colour.
void TOptions::CheckBox8Click(ui::Control&) {
    StringGrid1.SetEnabled(CheckBox8.Checked());
    StringGrid1.Invalidate();
}

// The minutes are the position times five; position 144 shows 720.
void TOptions::TrackBar1Change(ui::Control&) {
    Label7.SetText(kIntervalTextHead + std::to_string(TrackBar1.Position() * 5) + kIntervalTextTail);
}

void TOptions::Edit1Exit(ui::Control&) { MendNumberEdit(Edit1, UpDown1, kDefaultProxyPort); }

void TOptions::Edit7Exit(ui::Control&) { MendNumberEdit(Edit7, UpDown2, kDefaultLogSize); }

// An empty, non-numeric or zero text becomes defaultValue, and a number above the up-down's Max
// becomes Max; anything else is left as typed. For example, "99999" in the port edit becomes
// 32767, and "0" becomes 8080.
void TOptions::MendNumberEdit(ui::Edit& edit, ui::UpDown& upDown, int defaultValue) {
    const std::string text = edit.Text();
    // At most five digits can be typed, so a number always fits.
    const int number = AsciiDigits(text) ? std::stoi(text) : 0;
    if (number == 0) {
        upDown.SetPosition(defaultValue);
        edit.SetText(std::to_string(defaultValue));
    } else if (number > upDown.Max()) {
        upDown.SetPosition(upDown.Max());
        edit.SetText(std::to_string(upDown.Max()));
    }
}

// Shared by the port and log-size edits; every key other than a digit, backspace among them, is
// set to 0.
void TOptions::Edit1KeyPress(ui::Control&, char& key) {
    if (key < '0' || key > '9') key = 0;
}

// Shared by both up-downs: the new value is written into the edit associated with the sender; an
// up-down with no associate changes nothing.
void TOptions::UpDown1ChangingEx(ui::Control& sender, bool&, int newValue, ui::UpDownDirection) {
    if (ui::Control* edit = static_cast<ui::UpDown&>(sender).Associate()) edit->SetText(std::to_string(newValue));
}

void TOptions::Edit4Change(ui::Control&) { UpdateOkButton(); }

void TOptions::Edit2Change(ui::Control&) { UpdateOkButton(); }

// OK is enabled only when the proxy is off or has an address, and both password edits hold the
// same text. With the proxy on and no address, or with "ab" against "a", OK is disabled.
void TOptions::UpdateOkButton() {
    const bool proxyComplete = !CheckBox5.Checked() || !Edit4.Text().empty();
    Button1.SetEnabled(proxyComplete && Edit2.Text() == Edit3.Text());
}

// Head cells are left to the grid's own drawing. A disabled grid hides the marks; an enabled one
// shows allowed hours in green and blocked ones in red.
void TOptions::StringGrid1DrawCell(ui::Control&, ui::Canvas& canvas, int col, int row, const RECT& rect,
                                   ui::GridDrawStates) {
    if (col < 1 || row < 1) return;
    if (!IsWindowEnabled(StringGrid1.Handle()))
        canvas.BrushColor = StringGrid1.Color();
    else
        canvas.BrushColor = StringGrid1.Mark(col, row) ? ui::clGreen : ui::clRed;
    canvas.FillRect(rect);
}

// Only a left click on a cell changes marks. Clicking Tuesday's head (column 2, row 0) sets rows 0
// to 24 of column 2 to the opposite of that head's mark. Clicking the corner sets every cell. The
// head's own mark flips as well, so a second click reverses the first.
void TOptions::StringGrid1MouseDown(ui::Control&, ui::MouseButton button, ui::ShiftState, int x, int y) {
    std::optional<ui::GridCell> cell = button == ui::MouseButton::Left ? StringGrid1.MouseToCell(x, y) : std::nullopt;
    if (cell) {
        const int c = cell->Col, r = cell->Row;
        // A head switches its whole row, column or (the corner) grid, judged by its own mark.
        const bool allow = !StringGrid1.Mark(c, r);
        const int firstCol = c == 0 ? 0 : c, lastCol = c == 0 ? kGridCols - 1 : c;
        const int firstRow = r == 0 ? 0 : r, lastRow = r == 0 ? kGridRows - 1 : r;
        for (int col = firstCol; col <= lastCol; ++col)
            for (int row = firstRow; row <= lastRow; ++row) StringGrid1.SetMark(col, row, allow);
        StringGrid1.Invalidate();
    }
    // The grid keeps no selection: the focus goes to its group.
    GroupBox10.SetFocus();
}

void TOptions::ListView1SelectItem(ui::ListView&, ui::ListItem*, bool) { UpdateTaskButtons(); }

// Remove needs at least one selected row, and Edit needs exactly one.
void TOptions::UpdateTaskButtons() {
    const int selected = ListView1.SelCount();
    Button4.SetEnabled(selected > 0);
    Button5.SetEnabled(selected == 1);
}

// A double click edits only when a row is selected.
void TOptions::ListView1DblClick(ui::Control& sender) {
    if (ListView1.Selected()) Button5Click(sender);
}

// The Delete key removes every selected row, as Remove does.
void TOptions::ListView1KeyUp(ui::Control& sender, WORD& key, ui::ShiftState) {
    if (key == VK_DELETE) Button4Click(sender);
}

// The suggested name counts the rows, so with 3 rows it is "Task_4", which can repeat an existing
// name. A new task starts ticked; Cancel adds nothing.
void TOptions::Button3Click(ui::Control&) {
    TTaskEditor editor(this);
    editor.Edit1.SetText("Task_" + std::to_string(ListView1.Count() + 1));
    if (editor.ShowModal() != ui::mrOk) return;
    ui::ListItem& row = ListView1.Add(editor.Edit1.Text());
    row.SetSubItems({editor.Edit2.Text(), editor.ComboBox1.Text()});
    row.SetChecked(true);
    row.SetData(std::make_unique<TaskRowData>(editor.CheckBox1.Checked()));
}

// Walking from the end keeps the indexes of rows not yet checked valid while rows are deleted.
void TOptions::Button4Click(ui::Control&) {
    for (int i = ListView1.Count() - 1; i >= 0; --i)
        if (ListView1.Item(i).Selected()) ListView1.Delete(i);
    UpdateTaskButtons();
}

// Nothing happens without a selected row. On OK the row's name, texts and service flag are
// replaced and its tick is kept; on Cancel the row stays as it was.
void TOptions::Button5Click(ui::Control&) {
    ui::ListItem* row = ListView1.Selected();
    if (!row) return;
    TTaskEditor editor(this);
    editor.Edit1.SetText(row->Caption());
    const std::vector<std::string>& texts = row->SubItems();
    editor.Edit2.SetText(texts.size() > 0 ? texts[0] : "");
    editor.SetVerb(texts.size() > 1 ? texts[1] : "");
    // The stored flag is no user's click: no question for it.
    auto question = std::move(editor.CheckBox1.OnClick);
    editor.CheckBox1.OnClick = nullptr;
    editor.CheckBox1.SetChecked(TaskRunsAsService(*row));
    editor.CheckBox1.OnClick = std::move(question);
    if (editor.ShowModal() != ui::mrOk) return;
    row->SetCaption(editor.Edit1.Text());
    row->SetSubItems({editor.Edit2.Text(), editor.ComboBox1.Text()});
    row->SetData(std::make_unique<TaskRowData>(editor.CheckBox1.Checked()));
}
