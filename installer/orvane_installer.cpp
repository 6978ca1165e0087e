/*
 * Drives a four-page wizard that installs the client: an introduction, a folder choice with option
 * boxes, the version history and a copy page whose showing runs the install. The copy page ends a
 * running older client and, where it runs, its service, writes the program and readme from the
 * installer's resources, and adds shortcuts, the uninstall entry and a few client settings. It
 * then restarts the service if one had been stopped. The flags installing_ and finished_ decide
 * whether a close is refused, let through or confirmed, and closing from the copy page launches
 * the program and readme as ticked.
 */
#include "installer/orvane_installer.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/program_entry.h"
#include "engine/program_window.h"
#include "engine/settings.h"
#include "engine/uninstall.h"
#include "installer/program_files.h"
#include "installer/resources/picture_ids.h"
#include "installer/setup_rules.h"
#include "ui/application.h"
#include "ui/message_dialog.h"
#include "ui/registry.h"

const char kInstallerTitle[] = "Orvane Pellar Installer";

namespace {

const char kDefaultDir[] = "C:\\Program Files\\Orvane";
// File names keep their leading backslash so they append straight to a folder without a trailing
// one; WriteFiles skips it with file + 1 when naming a file in a message.
const char kProgramFile[] = "\\Pellar20.exe";
const char kReadmeFile[] = "\\Readme.txt";
const char kEventsLog[] = "\\Events.log";
const char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char kHelpAddress[] = "http://www.orvane.net/pellar/help/";
const char kHomeAddress[] = "http://www.orvane.net/";
const char kDownloadsAddress[] = "http://www.orvane.net/pellar/downloads.php";

// How long an older client may take to close, and its service to stop, before the user is told.
const unsigned kOldClientWaitMs = 30000;
const unsigned kOldServiceWaitMs = 60000;
// How long a service that was started may take to run.
const unsigned kServiceStartWaitMs = 30000;
// After the old version has gone, the system lets go of its files.
const DWORD kOldVersionPauseMs = 5000;

const char kWelcome[] =
    "Welcome to the installer of the Orvane update client (Pellar).  The following screens will install "
    "the host updating software and configure it for use.  Please click Next to continue the installation.";
const char kDirectoryExists[] =
    "The target directory already exists, are you sure you want to install to this directory?\r\n"
    "If the Pellar is already installed here, it will be upgraded to the this version.";
const char kNeedsAdministrator[] =
    "Because an earlier version has been installed, and the service is running,\r\n"
    "Administrator privileges are needed to upgrade the service.\r\n"
    "Please rerun the installer with the correct privileges to upgrade. ";
const char kInstallFailed[] =
    "There was an error installing the Orvane Pellar.  Please rerun the installer.  You may want to try "
    "installing to a different directory.";
const char kComplete[] =
    "Installation complete.  If you chose to launch the Orvane Pellar, please click finish to do so and start "
    "the configuration of the program.  If not, please click finish, and run the Pellar when you are ready.";

ui::ControlArgs ChildOf(HWND parent) {
    ui::ControlArgs args;
    args.Parent = parent;
    return args;
}

// Only wraps the path in quotes; nothing inside it is escaped.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The readme's text as the installer carries it.
std::string ReadmeText() { return DataResource("Readme").value_or(""); }

// Checks done every stepMs while dispatching window messages, for at most timeoutMs, and gives up
// early once the application is terminating.
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs, unsigned stepMs) {
    ui::PollOptions options;
    options.TimeoutMs = timeoutMs;
    options.StepMs = stepMs;
    options.GiveUp = [] { return ui::Application::Get().Terminated(); };
    return ui::PollWithMessages(done, options);
}

// Returns the pressed button's id; Button1Click treats an answer other than IDYES or IDNO as the
// program ending.
int Tell(const std::string& text, UINT flags) {
    return ui::Application::Get().ShowMessageBox(text, kInstallerTitle, flags);
}

// Starts the client's service; true when it runs afterwards.
bool ServiceStarted() {
    TGlobals& settings = *GlobalSettings;
    // A refused start leaves nothing to wait for; one that is running already refuses it too.
    if (!settings.StartService()) return settings.ServiceRunning();
    // Checks every 10 ms, for at most kServiceStartWaitMs.
    return PumpUntil([] { return GlobalSettings->ServiceRunning(); }, kServiceStartWaitMs, 10);
}

// The uninstall entry's version before this install; "" when it cannot be read.
std::string OldVersion() {
    ui::Registry machine(HKEY_LOCAL_MACHINE);
    // A key that cannot be opened and a missing value both give "".
    if (!machine.OpenKey("\\" + std::string(kUninstallKey), true)) return "";
    return ReadTextOr(machine, "DisplayVersion", "");
}

}  // namespace

// Event handlers are bound to this object, so it must outlive the message loop; InstallerMain
// keeps it on its stack until Run returns.
TOrvaneInstaller::TOrvaneInstaller()
    : Form(nullptr,
           {.ClassName = "TOrvaneInstaller", .Caption = "Installing Orvane Pellar ",
            .BorderStyle = ui::BorderStyle::ToolWindow, .Position = ui::FormPosition::ScreenCenter,
            .ClientWidth = 390, .ClientHeight = 184},
           {.OnCreate = ui::Bind(this, &TOrvaneInstaller::FormCreate),
            .OnCloseQuery = ui::Bind(this, &TOrvaneInstaller::FormCloseQuery),
            .OnClose = ui::Bind(this, &TOrvaneInstaller::FormClose)}),
      PageControl1(ChildOf(Handle())) {
    // The pages in the order Next walks them.
    TabSheet1 = &PageControl1.AddPage("Introduction");
    TabSheet2 = &PageControl1.AddPage("Installer Setup");
    // Changes is added before Copy Files, so the page indexes run introduction 0, setup 1, changes
    // 2, copy 3; Button1Click's step of 2 from the setup page skips the changes page.
    TabSheet4 = &PageControl1.AddPage("Changes");
    TabSheet3 = &PageControl1.AddPage("Copy Files");
    // Only these two pages react to being shown: the setup page fills in the folder, and the copy
    // page runs the whole install.
    TabSheet2->OnShow = ui::Bind(this, &TOrvaneInstaller::TabSheet2Show);
    TabSheet3->OnShow = ui::Bind(this, &TOrvaneInstaller::TabSheet3Show);

    HMODULE module = GetModuleHandleA(nullptr);
    DirectoryEdit1.DialogKind = TDirDialogKind::dkWin32;
    DirectoryEdit1.DialogText = "Please select the directory you wish to install the Orvane Pellar into.";
    ui::UniqueGdiObject glyph(LoadBitmapA(module, MAKEINTRESOURCEA(IDB_DIRECTORY_GLYPH)));
    DirectoryEdit1.SetGlyph(static_cast<HBITMAP>(glyph.Get()));
    DirectoryEdit1.SetNumGlyphs(2);
    DirectoryEdit1.SetButtonWidth(20);
    DirectoryEdit1.OnAfterDialog = ui::Bind(this, &TOrvaneInstaller::DirectoryEdit1AfterDialog);

    // The Changes page shows only the version-history part of the carried readme; without a readme
    // resource it gets whatever VersionHistoryOf makes of an empty text.
    const std::string history = VersionHistoryOf(ReadmeText());
    const ui::FontStyles bold = ui::fsBold;
    // The buttons lie above the pages, so they come first.
    Build({
        {&Button1, this, {.Left = 304, .Top = 152, .Width = 75, .Height = 25, .Text = "&Next", .Default = true},
         {.OnClick = ui::Bind(this, &TOrvaneInstaller::Button1Click)}},
        {&Button2, this, {.Left = 224, .Top = 152, .Width = 75, .Height = 25, .Text = "&Cancel", .Cancel = true},
         {.OnClick = ui::Bind(this, &TOrvaneInstaller::Button2Click)}},
        {&PageControl1, this, {.Left = 0, .Top = 0, .Width = 390, .Height = 184, .TabStop = false}},
        {&Label1, TabSheet1, {.Left = 8, .Top = 8, .Width = 236, .Height = 65, .Text = kWelcome, .WordWrap = true}},
        {&Image1, TabSheet1, {.Left = 264, .Top = 8, .Width = 112, .Height = 110, .Transparent = true,
                              .Picture = {IDB_INTRO_PICTURE}, .Center = true}},
        {&Label3, TabSheet1, {.Left = 8, .Top = 80, .Width = 227, .Height = 26,
                              .Text = "Please be online before continuing setup as it is needed for configuration.",
                              .FontColor = ui::clRed, .WordWrap = true}},
        {&Label2, TabSheet2, {.Left = 8, .Top = 8, .Width = 327, .Height = 13,
                              .Text = "Please enter the path you wish to install the Orvane updater into below:"}},
        {&DirectoryEdit1, TabSheet2, {.Left = 8, .Top = 24, .Width = 233, .Height = 21, .Text = kDefaultDir}},
        {&CheckBox1, TabSheet2, {.Left = 8, .Top = 56, .Width = 121, .Height = 17, .Text = "Add Program Group", .Checked = true}},
        {&CheckBox2, TabSheet2, {.Left = 8, .Top = 80, .Width = 121, .Height = 17, .Text = "Launch Orvane Pellar", .Checked = true}},
        {&CheckBox3, TabSheet2, {.Left = 8, .Top = 104, .Width = 97, .Height = 17, .Text = "View Readme", .Checked = true}},
        {&CheckBox4, TabSheet2, {.Left = 8, .Top = 128, .Width = 89, .Height = 17, .Text = "View Changes", .Checked = true}},
        {&Memo1, TabSheet4, {.Left = 2, .Top = 2, .Width = 377, .Height = 140, .Text = history, .ReadOnly = true,
                             .ScrollBars = ui::ScrollBars::Vertical, .FontName = "Lucida Console", .FontSize = 8,
                             .WordWrap = true}},
        {&Label9, TabSheet3, {.Left = 48, .Top = 8, .Text = "Shutting down old version...", .Visible = false}},
        {&Label10, TabSheet3, {.Left = 32, .Top = 8, .Width = 17, .Height = 16, .Text = "a", .Visible = false,
                               .FontName = "Marlett", .FontSize = 12, .FontStyle = bold, .AutoSize = false}},
        {&Label4, TabSheet3, {.Left = 48, .Top = 32, .Text = "Extracting Files..."}},
        {&Label6, TabSheet3, {.Left = 32, .Top = 32, .Width = 17, .Height = 16, .Text = "a", .Visible = false,
                              .FontName = "Marlett", .FontSize = 12, .FontStyle = bold, .AutoSize = false}},
        {&Label5, TabSheet3, {.Left = 48, .Top = 56, .Text = "Creating Program Group...", .Visible = false}},
        {&Label7, TabSheet3, {.Left = 32, .Top = 56, .Width = 17, .Height = 16, .Text = "a", .Visible = false,
                              .FontName = "Marlett", .FontSize = 12, .FontStyle = bold, .AutoSize = false}},
        {&Label8, TabSheet3, {.Left = 32, .Top = 80, .Width = 326, .Height = 39, .Text = kComplete, .Visible = false,
                              .WordWrap = true}},
    });
}

// Appends the version to the caption and hides every tab, so only Next moves between pages. The
// memo is sized to end ten scaled pixels above the buttons.
void TOrvaneInstaller::FormCreate(ui::Form&) {
    SetText(Text() + VersionString);
    for (int i = 0; i < PageControl1.PageCount(); ++i) PageControl1.Page(i).SetTabVisible(false);
    PageControl1.SetActivePageIndex(0);
    Memo1.SetHeight(Button1.Top() - Memo1.Top() - ui::Scaled(10));
}

// --- the pages before the install ------------------------------------------------------------

void TOrvaneInstaller::TabSheet2Show(ui::Control&) {
    // Where the client is installed already, else below the system's program folder.
    ui::Registry machine(HKEY_LOCAL_MACHINE);
    std::string dir = kDefaultDir;
    // The uninstall entry's DisplayIcon is the installed program's path, so an upgrade proposes
    // the same folder. Without it, the proposal is the system's program folder plus a subfolder,
    // and if neither can be read, kDefaultDir stays.
    if (machine.OpenKey("\\" + std::string(kUninstallKey), false) && machine.ValueExists("DisplayIcon"))
        dir = FolderOfProgram(ReadTextOr(machine, "DisplayIcon", ""));
    else if (machine.OpenKey("\\" + std::string(kCurrentVersionKey), false) && machine.ValueExists("ProgramFilesDir"))
        dir = ReadTextOr(machine, "ProgramFilesDir", "") + "\\Orvane";
    DirectoryEdit1.SetText(dir);
}

// From the setup page an unticked "View Changes" makes the step 2, so index 1 becomes 3, the copy
// page. On the last page the button reads Finish, and pressing it closes the form.
void TOrvaneInstaller::Button1Click(ui::Control&) {
    int step = 1;
    if (PageControl1.ActivePage() == TabSheet2) {
        step = CheckBox4.Checked() ? 1 : 2;
        if (IsExistingDirectory(Dir())) {
            const int answer = Tell(kDirectoryExists, MB_YESNO | MB_ICONQUESTION);
            if (answer == IDNO) {
                // Answering No reopens the folder dialog instead of moving on.
                DirectoryEdit1.ClickButton();
                return;
            }
            if (answer != IDYES) return;  // the program is ending
        }
    }
    const int index = PageControl1.ActivePageIndex();
    if (index < PageControl1.PageCount() - 1) {
        PageControl1.SetActivePageIndex(index + step);
        return;
    }
    // Clearing OnCloseQuery lets this close through without the cancel confirmation.
    OnCloseQuery = nullptr;
    Close();
}

void TOrvaneInstaller::DirectoryEdit1AfterDialog(ui::Control&, std::string& name, bool& action) {
    // Only a confirmed dialog gets the product subfolder appended to the chosen path; a cancelled
    // one leaves the name as it is.
    if (action) name = WithProductFolder(name);
}

// --- the install ------------------------------------------------------------------------------

void TOrvaneInstaller::SetBold(ui::Label& label, bool bold) { label.Font().SetStyle(bold ? ui::FontStyles{ui::fsBold} : 0); }

void TOrvaneInstaller::TabSheet3Show(ui::Control&) {
    // Each step's text is moved to sit just right of its mark, which appears when the step is
    // done.
    const std::pair<ui::Label*, ui::Label*> steps[] = {{&Label9, &Label10}, {&Label4, &Label6}, {&Label5, &Label7}};
    for (const auto& [label, mark] : steps) label->SetLeft(mark->Left() + mark->Width());
    // Next stays disabled and Cancel hidden through the install; AfterInstall enables Next again
    // only on success.
    Button1.SetEnabled(false);
    Button2.Hide();
    serviceWasRunning_ = false;
    installing_ = true;
    // Read before anything changes; WriteUninstallEntry reads the entry again just before
    // overwriting it.
    oldVersion_ = OldVersion();
    // False means the program is terminating, so the page stops here with its buttons still
    // disabled.
    if (!EndOldVersion(oldVersion_)) return;
    // Lets the page paint before the copy, which does not return to the message loop until it
    // ends.
    ui::Application::Get().ProcessMessages();
    std::string failure;
    const bool installed = InstallFiles(failure);
    AfterInstall(installed, failure);
}

bool TOrvaneInstaller::EndOldVersion(const std::string& oldVersion) {
    TGlobals& settings = *GlobalSettings;
    const bool nt = TGlobals::IsWinNT();
    // With no older window found and, on NT-family systems, no running service, the shutdown step
    // stays hidden.
    if (!FindProgramWindow(oldVersion) && !(nt && settings.ServiceRunning())) return true;
    ui::Application::Get().ProcessMessages();
    Label9.Show();
    SetBold(Label9, true);
    // Stopping the service needs administrator rights, so without them setup tells the user and
    // ends instead of installing over a running service.
    if (settings.ServiceRunning() && !UserIsAdmin()) {
        Tell(kNeedsAdministrator, MB_OK | MB_ICONEXCLAMATION);
        ui::Application::Get().Terminate();
        return false;
    }
    EndOldClient(oldVersion);
    // The service is handled only on NT-family systems.
    if (nt && settings.ServiceRunning()) EndOldService();
    // Sleep does not dispatch messages, so the window does not repaint during this pause.
    Sleep(kOldVersionPauseMs);
    SetBold(Label9, false);
    Label10.Show();
    return true;
}

void TOrvaneInstaller::EndOldClient(const std::string& oldVersion) {
    HWND window = FindProgramWindow(oldVersion);
    if (!window) return;
    // A window that does not answer cannot hold the install.
    SendToProgramWindow(window, WM_TERMINATEGUI, 0, 0, kProgramWindowTimeoutMs);
    // A window still present after kOldClientWaitMs only brings a warning, and setup goes on.
    if (PumpUntil([&] { return !FindProgramWindow(oldVersion); }, kOldClientWaitMs, 10)) return;
    Tell(ProgramWindowCaption(oldVersion) + " did not close.  Setup goes on, but the program cannot be replaced "
                                            "while it runs: please close it yourself.",
         MB_OK | MB_ICONWARNING);
}

// The command line and the flag are saved before the stop, so AfterInstall restarts the service
// even when the stop or the removal fails.
void TOrvaneInstaller::EndOldService() {
    TGlobals& settings = *GlobalSettings;
    oldServiceCommand_ = settings.ServiceCommandLine();
    serviceWasRunning_ = true;
    settings.StopService();
    // Removal counts as done once the manager no longer lists the service; when removal is
    // refused, a stop within the same wait is enough.
    if (settings.RemoveService()) {
        // The manager lets go of a deleted service once it has stopped.
        if (PumpUntil([] { return !GlobalSettings->ServiceInstalled(); }, kOldServiceWaitMs, 10)) return;
    } else if (settings.WaitServiceStopped(kOldServiceWaitMs)) {
        // The entry stays (another program may have deleted it and still hold it open); it is
        // started again after the install.
        return;
    }
    // Reached when either wait runs out.
    Tell("The Orvane Pellar service did not stop.  Setup goes on, but the program cannot be replaced while "
         "the service runs.",
         MB_OK | MB_ICONWARNING);
}

// Extraction is shown bold, then ticked; the group step is shown only when chosen, and it is
// bolded and ticked as it completes. A failed write reports through failure directly, while
// exceptions from the group, the uninstall entry or the settings become the failure text.
bool TOrvaneInstaller::InstallFiles(std::string& failure) {
    const std::string dir = Dir();
    const bool programGroup = CheckBox1.Checked();
    SetBold(Label4, true);
    if (programGroup) Label5.Show();
    ui::Application::Get().ProcessMessages();
    // A missing parent is not made: the write below then says what failed.
    if (!IsExistingDirectory(dir)) CreateProgramFolder(dir, UserIsAdmin());
    try {
        if (!WriteFiles(dir, failure)) return false;
        Label6.Show();
        SetBold(Label4, false);
        SetBold(Label5, true);
        ui::Application::Get().ProcessMessages();
        if (programGroup) AddProgramGroup(dir);
        WriteUninstallEntry(dir);
        AdjustClientSettings();
    } catch (const std::exception& error) {
        failure = error.what();
        return false;
    }
    Label6.Show();
    SetBold(Label5, false);
    if (programGroup) Label7.Show();
    Label8.Show();
    return true;
}

// Writes the program, then the readme; the first missing resource or failed write stops with a
// message, and a file already written stays.
bool TOrvaneInstaller::WriteFiles(const std::string& dir, std::string& failure) {
    const std::pair<const char*, const char*> files[] = {{"PELLAR", kProgramFile}, {"Readme", kReadmeFile}};
    for (const auto& [resource, file] : files) {
        std::optional<std::string> bytes = DataResource(resource);
        if (!bytes) {
            failure = std::string("The installer does not carry ") + (file + 1) + ".";
            return false;
        }
        if (!WriteProgramFile(dir + file, *bytes, failure)) return false;
    }
    const std::string events = dir + kEventsLog;
    // A leftover event log from an earlier install is deleted; a failed delete is not reported.
    if (GetFileAttributesA(events.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileA(events.c_str());
    return true;
}

// The shortcuts go into a subfolder of the shell's Programs folder. The uninstall shortcut runs
// the program itself with "-uninstall" and takes icon index 32 from shell32.dll.
void TOrvaneInstaller::AddProgramGroup(const std::string& dir) {
    TGlobals& settings = *GlobalSettings;
    const std::string folder = settings.GetShellFolder("Programs") + "\\Orvane\\";
    // An existing folder is as good as a new one; a folder or a link that fails is not reported.
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string program = dir + kProgramFile;
    settings.CreateShortcut(program, folder + "Orvane Pellar", 0, "", "", "Run Orvane Pellar");
    settings.CreateShortcut(dir + kReadmeFile, folder + "Readme", 0, "", "", "View Orvane Pellar Readme");
    settings.CreateShortcut(program, folder + "Uninstall Orvane Pellar", 32, "shell32.dll", "-uninstall",
                            "Uninstall Orvane Pellar");
}

void TOrvaneInstaller::WriteUninstallEntry(const std::string& dir) {
    ui::Registry machine(HKEY_LOCAL_MACHINE);
    machine.LazyWrite = false;
    if (!machine.OpenKey("\\" + std::string(kUninstallKey), true))
        throw std::runtime_error("The uninstall entry could not be written.");
    const std::string program = dir + kProgramFile;
    machine.WriteString("DisplayIcon", program);
    machine.WriteString("DisplayName", "Orvane Pellar (remove only)");
    // The earlier version is read just before it is overwritten; AdjustClientSettings decides on
    // this value.
    oldVersion_ = ReadTextOr(machine, "DisplayVersion", "");
    machine.WriteString("DisplayVersion", VersionString);
    machine.WriteString("HelpLink", kHelpAddress);
    machine.WriteString("Publisher", "Halvorn & Orvane");
    // The path is quoted because the folder may hold blanks; removal runs the program with
    // "-uninstall".
    machine.WriteString("UninstallString", Quoted(program) + " -uninstall");
    machine.WriteString("URLInfoAbout", kHomeAddress);
    machine.WriteString("URLUpdateInfo", kDownloadsAddress);
}

// An existing tray password is never replaced; the empty one written is a single zero character.
void TOrvaneInstaller::AdjustClientSettings() {
    TGlobals& settings = *GlobalSettings;
    // Versions before the tray password get an empty one, in the form the client reads.
    if (StoresEmptyTrayPassword(oldVersion_) && !settings.Registry.ValueExists("TrayPassword"))
        settings.WriteSecret("TrayPassword", std::string(1, '\0'));
    // The client shows its splash screen again after every install.
    settings.Registry.DeleteValue("DisplaySplash");
}

// --- after the install ------------------------------------------------------------------------

void TOrvaneInstaller::AfterInstall(bool installed, const std::string& failure) {
    // The service before Finish: Finish closes the wizard, which would cut the wait for the
    // service short, and a warning about the service belongs to the install.
    std::string serviceNote;
    // A restart is tried only when EndOldService stopped the service. On success a failed restart
    // becomes a warning; on failure the note, also set when the old service runs again, is
    // appended to the failure message.
    if (serviceWasRunning_ && !RestartService(installed, serviceNote) && installed)
        Tell(serviceNote, MB_OK | MB_ICONWARNING);
    installing_ = false;
    // Success keeps the wizard on the copy page with Next turned into Finish; finished_ lets the
    // coming close through without a question.
    if (installed) {
        Button1.SetText("&Finish");
        Button1.SetEnabled(true);
        finished_ = true;
        return;
    }
    Failed(failure + (serviceNote.empty() ? "" : "\r\n\r\n" + serviceNote));
}

// After a successful install the service is registered for the new program with "-service"; after
// a failure the saved old command line is used. An empty command skips registration but still
// tries to start whatever entry remains.
bool TOrvaneInstaller::RestartService(bool installed, std::string& note) {
    TGlobals& settings = *GlobalSettings;
    // After a failed install the service runs again as it did before.
    const std::string command = installed ? Quoted(Dir() + kProgramFile) + " -service" : oldServiceCommand_;
    // Creating it fails while an old entry that could not be removed is still there: that one
    // is started all the same.
    if (!command.empty()) settings.InstallService(command);
    if (ServiceStarted()) {
        if (!installed) note = "The Orvane Pellar service runs again as before.";
        return true;
    }
    note = "The Orvane Pellar service could not be started again.  Please start it from the options of "
           "Orvane Pellar.";
    return false;
}

// Going back to the first page makes FormClose launch nothing after a failure.
void TOrvaneInstaller::Failed(const std::string& failure) {
    Tell(std::string(kInstallFailed) + (failure.empty() ? "" : "\r\n\r\n" + failure), MB_OK);
    PageControl1.SetActivePageIndex(0);
    Close();
}

// --- closing ---------------------------------------------------------------------------------

void TOrvaneInstaller::Button2Click(ui::Control&) { Close(); }

// Three cases: during the install the close is refused without a word, after success it goes
// through, and otherwise the user must confirm the cancel.
void TOrvaneInstaller::FormCloseQuery(ui::Form&, bool& canClose) {
    // Half a copy is worse than none: the window stays while the install works.
    if (installing_) {
        canClose = false;
        return;
    }
    if (finished_) return;
    canClose = ui::MessageDlg("Are you sure you wish to cancel the setup?", ui::MsgDlgType::Confirmation,
                              ui::MsgDlgButtons::YesNo) == IDYES;
}

// Closing from any other page launches nothing.
void TOrvaneInstaller::FormClose(ui::Form&, ui::CloseAction&) {
    if (PageControl1.ActivePage() != TabSheet3) return;
    // Quoted: a folder with blanks must not start a program named like its first part.
    if (CheckBox2.Checked()) WinExec(Quoted(Dir() + kProgramFile).c_str(), SW_SHOWNORMAL);
    // The readme opens with the shell's handler for its file type.
    if (CheckBox3.Checked())
        ShellExecuteA(Handle(), "Open", Quoted(Dir() + kReadmeFile).c_str(), nullptr, "", SW_SHOWNORMAL);
}

// --- the program -----------------------------------------------------------------------------

int InstallerMain() {
    ui::Application& application = ui::Application::Get();
    // The form lives in this frame; Run returns when the application ends, and the form is
    // destroyed afterwards.
    TOrvaneInstaller installer;
    application.SetMainForm(&installer);
    installer.Show();
    application.Run();
    // The exit code is 0 whether or not the install succeeded.
    return 0;
}
