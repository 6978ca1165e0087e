// The main window's form and its life: the table of its components, the start (first run,
// retired version, splash), the layout handlers, the account dialog and the window messages.
#include "client/main_window.h"

#include <cstring>

#include "base/at_scope_end.h"
#include "base/markup_text.h"
#include "base/stream.h"
#include "client/about_form.h"
#include "client/hint_window.h"
#include "client/password_form.h"
#include "client/resources/picture_ids.h"
#include "client/splash_form.h"
#include "client/user_form.h"
#include "engine/front_end.h"
#include "engine/intervals.h"
#include "engine/program_window.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "engine/update_item.h"
#include "ui/application.h"
#include "ui/graphics.h"

// Set by the constructor and cleared by Detach only while it still points to that window.
TPellar* MainWindow = nullptr;

namespace {

// Posted to the window to close it as the tray's Exit does ("-once" after its round).
const UINT kExitMessage = WM_APP + 1;

}  // namespace

// What the update engine calls back into while the window program runs.
class TPellar::EngineFront : public FrontEnd {
public:
    explicit EngineFront(TPellar& window) : window_(window) {}

    // Lines logged before the console has a handle are dropped.
    void AddLogLine(const std::string& message) override {
        if (window_.Console.Handle()) window_.Console.Add(message);
    }
    // Both buttons go off for each request; RequestFinished does not enable them itself but starts
    // EnableEditTimer.
    void RequestStarting() override {
        window_.Button1.SetEnabled(false);
        window_.Button2.SetEnabled(false);
        window_.EnableEditTimer.SetEnabled(false);
    }
    void RequestFinished() override { window_.EnableEditTimer.SetEnabled(true); }
    void SetTrayHint(const std::string& hint) override { window_.TrayIcon1.SetHint(hint); }
    void SetIPMode(bool internal) override { window_.SetIPMode(internal); }
    void SetItemIcon(TUpdateItem& item, int icon) override {
        // A row that has left the list is no row of it: none would mean every row.
        if (item.ListItem && window_.ListView1.IndexOf(item.ListItem) >= 0) window_.SetItemIcon(item.ListItem, icon);
    }
    // Lookups go through the list's rows, so they find only rows that are still in it.
    TUpdateItem* FindItem(const std::string& name, bool isGroup) override { return window_.FindItem(name, isGroup); }
    ui::Timer& RetryTimer() override { return window_.RetryUpdateTimer; }
    bool RunsEveryTask() const override { return true; }
    // The engine's stop check is the window's Ending.
    bool Stopping() override { return window_.Ending(); }
    std::string ExpiredMessage() override { return window_.ExpiredMessage; }
    void Terminate() override { window_.EndProgram(); }
    void ExitProgram() override {
        // exitPosted_ lets only one exit message through, however often the engine asks; posting
        // rather than calling lets the current handler return before the exit runs.
        if (window_.exitPosted_) return;
        window_.exitPosted_ = true;
        PostMessageA(window_.Handle(), kExitMessage, 0, 0);
    }
    HWND ItemDoneWindow() override { return window_.Handle(); }
    // The engine passes the interval as text, and ExternalUpdateInterval turns it into the
    // watcher's milliseconds.
    void ExternalUpdateChanged(const std::string& milliseconds) override {
        window_.ExternalIPWatcher.SetInterval(static_cast<unsigned>(ExternalUpdateInterval(milliseconds)));
    }
    void SmoothScrollingChanged(bool on) override { window_.Console.Scrolling().SetSmoothScrolling(on); }
    int ConsolePanelHeight() override { return window_.Panel3.Height(); }

private:
    TPellar& window_;
};

TPellar::TPellar()
    : Form(nullptr,
           {.ClassName = kProgramWindowClass, .Caption = ProgramWindowCaption(),
            .BorderStyle = ui::BorderStyle::SizeToolWindow, .BorderIcons = ui::biSystemMenu,
            .Position = ui::FormPosition::ScreenCenter, .Width = 385, .Height = 452},
           {.OnCreate = ui::Bind(this, &TPellar::FormCreate),
            .OnShow = [this](ui::Form&) { visibleFlag_ = true; },
            .OnCloseQuery = ui::Bind(this, &TPellar::FormCloseQuery),
            .OnResize = ui::Bind(this, &TPellar::FormResize),
            .OnMouseWheel = [this](ui::Control& sender, ui::ShiftState shift, int delta, POINT at) {
                return FormMouseWheel(sender, shift, delta, at);
            }}) {
    // The window becomes the global main window and the application's main form before any
    // component is set up.
    MainWindow = this;
    ui::Application::Get().SetMainForm(this);
    // A start that fails (its steps run inside Build) lets go of the engine before the members
    // go, as the destructor would.
    bool built = false;
    // Detach runs here only when SetUpComponents or Build throws; once built is set, the
    // destructor calls it instead.
    AtScopeEnd guard([&] {
        if (!built) Detach();
    });
    // The menus, image list, clients and timers are set up first, because Build hands PopupMenu1,
    // ImageList1 and the handlers to the controls.
    SetUpComponents();
    // clang-format off
    Build({
        {&Label4, this, {.Left = 8, .Top = 9, .Text = "Account used for updates: "}},
        {&Label1, this, {.Left = 8, .Top = 9}},
        {&Button1, this, {.Left = 294, .Top = 5, .Width = 75, .Height = 25, .Text = "&Edit",
                          .Hint = "Click to edit e-mail and password.", .Anchors = ui::akTop | ui::akRight},
         {.OnClick = ui::Bind(this, &TPellar::Button1Click)}},
        {&Label5, this, {.Left = 8, .Top = 32, .Text = "To submit a bug/suggestion please "}},
        {&Label6, this, {.Left = 8, .Top = 32, .Text = "click here", .Hint = "Click to open " + ReportPage(),
                         .Link = true},
         {.OnClick = ui::Bind(this, &TPellar::Label6Click)}},
        {&Label7, this, {.Left = 8, .Top = 32, .Text = " and fill out the form."}},
        {&Bevel1, this, {.Left = 8, .Top = 48, .Width = 361, .Height = 8,
                         .Anchors = ui::akLeft | ui::akTop | ui::akRight, .Shape = ui::BevelShape::TopLine}},
        {&Label8, this, {.Left = 8, .Top = 56, .Text = "Please check the hosts you want updated, checks take effect "}},
        {&Label9, this, {.Left = 8, .Top = 56, .Text = "immediately", .FontColor = ui::clRed}},
        {&Label10, this, {.Left = 8, .Top = 56, .Text = "."}},
        {&ListView1, this, {.Left = 8, .Top = 71, .Width = 361, .Height = 174,
                            .Anchors = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom, .TabStop = false,
                            .PopupMenu = &PopupMenu1, .Columns = {{.Width = 357}}, .CheckBoxes = true,
                            .ShowColumnHeaders = false, .RowSelect = true, .HideSelection = false,
                            .SmallImages = &ImageList1},
         {.OnEnter = ui::Bind(this, &TPellar::ListView1Enter),
          .OnMouseMove = ui::Bind(this, &TPellar::ListView1MouseMove),
          .OnMouseUp = ui::Bind(this, &TPellar::ListView1MouseUp),
          .OnItemChange = ui::Bind(this, &TPellar::ListView1Change),
          .OnSelectItem = ui::Bind(this, &TPellar::ListView1SelectItem),
          .OnCustomDrawItem = ui::Bind(this, &TPellar::ListView1AdvancedCustomDrawItem)}},
        {&Splitter1, this, {.Left = 0, .Top = 254, .Width = 377, .Height = 30, .ParentColor = true,
                            .BevelOuter = ui::BevelCut::None,
                            .Kind = SplitterDesign{.ControlFirst = &Panel3,
                                                   .OnPosChanged = ui::Bind(this, &TPellar::Splitter1PosChanged)}}},
        {&Label2, &Splitter1, {.Left = 8, .Top = 9, .Text = "Updating to IP: ", .PopupMenu = &PopupMenu4}},
        {&Label3, &Splitter1, {.Left = 80, .Top = 9, .PopupMenu = &PopupMenu4}},
        {&SpeedButton3, &Splitter1, {.Left = 268, .Top = 4, .Width = 23, .Height = 22, .Hint = "Help",
                                     .Anchors = ui::akTop | ui::akRight, .Picture = {IDB_HELP_GLYPH}, .Flat = true},
         {.OnClick = ui::Bind(this, &TPellar::SpeedButton3Click)}},
        {&Button2, &Splitter1, {.Left = 294, .Top = 3, .Width = 75, .Height = 25, .Text = "&Options",
                                .Anchors = ui::akTop | ui::akRight},
         {.OnClick = ui::Bind(this, &TPellar::Button2Click)}},
        {&Panel3, this, {.Left = 0, .Top = 296, .Width = 377, .Height = 129, .BevelOuter = ui::BevelCut::None}},
        {&Console, &Panel3, {.Left = 8, .Top = 1, .Width = 361, .Height = 120,
                             .Anchors = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom, .PopupMenu = &PopupMenu3,
                             .Kind = ConsoleDesign{.ImageList = &ImageList1, .BlinkInterval = 500,
                                                   .Options = coBlinking | coSelection | coAutoCopy,
                                                   .LeftMargin = 2, .RightMargin = 2, .Limit = 500, .LineSpacing = 0,
                                                   .SmoothScrolling = true, .MaxScrollSpeed = 20,
                                                   .AccelerationRange = 210, .DecelerationRange = 210,
                                                   .RemoveLinesWhileScrolledUp = false, .Edge = etClient,
                                                   .TimestampVisible = true, .TimestampFormat = "[ddd hh:nn] ",
                                                   .IndentType = itHanging, .IndentAmount = 10,
                                                   .TimestampEmptyLines = false,
                                                   .OnLink = ui::Bind(this, &TPellar::ConsoleLink),
                                                   .OnTextAdded = ui::Bind(this, &TPellar::ConsoleTextAdded)}},
         {.OnResize = ui::Bind(this, &TPellar::ConsoleResize)}},
    });
    // clang-format on
    built = true;
}

TPellar::~TPellar() { Detach(); }

// The order matters: the engine stops and drops its front end before the rows go, and the list's
// change and draw handlers are removed before Clear, so clearing calls no handler of a window that
// is going.
void TPellar::Detach() {
    // The engine lets go of the rows before they go, and logs to its file only from here on.
    if (UpdateEngine) {
        UpdateEngine->EndUpdates();
        UpdateEngine->SetFrontEnd(nullptr);
    }
    // NewsForm is set to null after the delete, so no later path deletes it again.
    delete NewsForm;
    NewsForm = nullptr;
    ListView1.OnItemChange = nullptr;
    ListView1.OnCustomDrawItem = nullptr;
    ListView1.Clear();
    if (MainWindow == this) MainWindow = nullptr;
}

void TPellar::SetUpComponents() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The strip's fuchsia pixels become transparent; the bitmap is deleted once it has been added.
    if (HBITMAP strip = static_cast<HBITMAP>(
            LoadImageA(instance, MAKEINTRESOURCEA(IDB_LIST_IMAGES), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
        ImageList1.AddMasked(strip, ui::clFuchsia);
        DeleteObject(strip);
    }
    // The same icon resource gives the small (16) and big (32) window icons; a size that fails to
    // load is skipped.
    for (int size : {16, 32}) {
        HICON icon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_PELLAR), IMAGE_ICON, size, size, 0));
        if (icon) SendMessageA(Handle(), WM_SETICON, size == 16 ? ICON_SMALL : ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
    // The window is the program's button on the taskbar while it shows (a tool window has none).
    SetWindowLongA(Handle(), GWL_EXSTYLE, GetWindowLongA(Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);

    // Adds one item with its handler and returns its address for the named member.
    auto item = [](ui::PopupMenu& menu, const char* caption, auto handler) { return &menu.Add(caption, handler); };
    UpdateNow1 = item(PopupMenu1, "&Update Checked Hosts/Groups Now", ui::Bind(this, &TPellar::UpdateNow1Click));
    UpdateNow1->Hint = "Updates the DNS server with your current IP for the checked items (normally not needed).";
    RefreshHostList1 = item(PopupMenu1, "&Refresh Host List", ui::Bind(this, &TPellar::RefreshHostList1Click));
    RefreshHostList1->Hint = "Refreshes list of available hosts for this login (done automatically on startup).";
    ManageHostList1 = item(PopupMenu1, "&Manage Host List", ui::Bind(this, &TPellar::ManageHostList1Click));
    PopupMenu1.Add("-");
    CheckAllItems1 = item(PopupMenu1, "Check &All Items", ui::Bind(this, &TPellar::CheckAllItems1Click));
    UncheckAllItems1 = item(PopupMenu1, "Uncheck &All Items", ui::Bind(this, &TPellar::UncheckAllItems1Click));
    PopupMenu1.OnPopup = ui::Bind(this, &TPellar::PopupMenu1Popup);
    Show1 = item(PopupMenu2, "&Show", ui::Bind(this, &TPellar::Show1Click));
    Show1->Default = true;
    Hide1 = item(PopupMenu2, "&Hide", ui::Bind(this, &TPellar::Hide1Click));
    PopupMenu2.Add("-");
    ShowNews1 = item(PopupMenu2, "Show &News", ui::Bind(this, &TPellar::ShowNews1Click));
    PopupMenu2.Add("-");
    About1 = item(PopupMenu2, "&About", ui::Bind(this, &TPellar::About1Click));
    PopupMenu2.Add("-");
    Exit1 = item(PopupMenu2, "E&xit", ui::Bind(this, &TPellar::LogExit1Click));
    Clear1 = item(PopupMenu3, "Clear", ui::Bind(this, &TPellar::Clear1Click));
    CopyIPtoclipboard1 = item(PopupMenu4, "&Copy IP To Clipboard", ui::Bind(this, &TPellar::CopyIPtoclipboard1Click));

    // The three server clients send an agent without a version here; FormCreate adds the version.
    for (THttpClient* client : {&HostLookup, &IPGrabber, &NewsID}) {
        client->Agent = "Pellar ";
        client->NoCache = true;
    }
    StayOnlineClient.Agent = "Mozilla/3.0 (compatible)";
    StayOnlineClient.NoCache = true;
    HostLookup.OnRequestDone = ui::Bind(this, &TPellar::HostLookupRequestDone);
    IPGrabber.OnRequestDone = ui::Bind(this, &TPellar::IPGrabberRequestDone);
    NewsID.OnRequestDone = ui::Bind(this, &TPellar::NewsIDRequestDone);
    StayOnlineClient.OnRequestDone = ui::Bind(this, &TPellar::StayOnlineClientRequestDone);

    Startup.OnTimer = ui::Bind(this, &TPellar::StartupTimer);
    IPWatcher.OnTimer = ui::Bind(this, &TPellar::IPWatcherTimer);
    ExternalIPWatcher.OnTimer = ui::Bind(this, &TPellar::ExternalIPWatcherTimer);
    RetryGrabberTimer.OnTimer = ui::Bind(this, &TPellar::RetryGrabberTimerTimer);
    RetryUpdateTimer.OnTimer = ui::Bind(this, &TPellar::RetryUpdateTimerTimer);
    RetryHostLookupTimer.OnTimer = ui::Bind(this, &TPellar::RetryHostLookupTimerTimer);
    RetryNewsIDTimer.OnTimer = ui::Bind(this, &TPellar::RetryNewsIDTimerTimer);
    UpdateAll.OnTimer = ui::Bind(this, &TPellar::UpdateAllTimer);
    EnableEditTimer.OnTimer = ui::Bind(this, &TPellar::EnableEditTimerTimer);
    FlashTrayTimer.OnTimer = ui::Bind(this, &TPellar::FlashTrayTimerTimer);
    FlashTrayTimer.Tag = -1;
    StayOnlineTimer.OnTimer = ui::Bind(this, &TPellar::StayOnlineTimerTimer);
    // Each deferred timer stops itself before it sends its request, so one deferral sends one
    // request.
    deferredHostList_.OnTimer = [this](ui::Timer& timer) {
        timer.SetEnabled(false);
        RequestHostList();
    };
    deferredEcho_.OnTimer = [this](ui::Timer& timer) {
        timer.SetEnabled(false);
        CheckRemoteIP();
    };
    deferredNews_.OnTimer = [this](ui::Timer& timer) {
        timer.SetEnabled(false);
        RequestNewsID();
    };

    // The tray icon shows from the window's creation on, with the application's picture.
    applicationIcon_.SetHandle(
        static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_PELLAR), IMAGE_ICON, 16, 16, 0)));
    TrayIcon1.SetHint(ProgramWindowCaption(""));
    TrayIcon1.SetPopupMenu(&PopupMenu2);
    TrayIcon1.SetIcon(applicationIcon_);

    MessageHandlers[WM_QUERYENDSESSION] = ui::Bind(this, &TPellar::WMQueryEndSession);
    MessageHandlers[WM_ENDSESSION] = ui::Bind(this, &TPellar::WMEndSession);
    MessageHandlers[WM_SERVICESTATUS] = ui::Bind(this, &TPellar::WMServiceStatus);
    MessageHandlers[WM_TERMINATEGUI] = ui::Bind(this, &TPellar::WMTerminateGUI);
    MessageHandlers[WM_UPDATEALL] = ui::Bind(this, &TPellar::WMUpdateAll);
    MessageHandlers[WM_ITEMDONE] = ui::Bind(this, &TPellar::WMItemDone);

    // An AND mask of all ones and an XOR mask of zeros leave the screen unchanged, so this 32 × 32
    // cursor is invisible; ListView1MouseUp sets it while a hint shows.
    BYTE blankAnd[32 * 32 / 8], blankXor[32 * 32 / 8];
    memset(blankAnd, 0xFF, sizeof blankAnd);
    memset(blankXor, 0, sizeof blankXor);
    hiddenCursor_.Reset(CreateCursor(instance, 0, 0, 32, 32, blankAnd, blankXor));

    // The engine gets its front end last, once every control and timer that it reaches is set up.
    frontEnd_ = std::make_unique<EngineFront>(*this);
    UpdateEngine->SetFrontEnd(frontEnd_.get());
}

// The start.

void TPellar::FormCreate(ui::Form&) {
    // PlaceControls must run first: it builds the header rows and the hint window and sets the
    // tags that the first requests read.
    PlaceControls();
    ReallyClose = false;
    TrayIconIndex = -1;
    // The message is built before ExpiredVersionEnds shows it and before the engine can ask for it
    // through ExpiredMessage.
    ExpiredMessage = "This version (" + std::string(VersionString) + ") of the Orvane Pellar has expired.\r\nPlease go to " +
                     GlobalSettings->GetWebHost() + " and get an updated version of this program.\r\nPress OK to exit.";
    SetText(ProgramWindowCaption());
    Label3.SetHint("Internal IP: Using local IP for updates.\r\nNAT/Router/Proxy IP: Using IP from shared or NAT device "
                   "for updates.");
    for (THttpClient* client : {&IPGrabber, &HostLookup, &NewsID}) client->Agent = "Pellar " + std::string(VersionString);
    TrayIcon1.SetHint(ProgramWindowCaption());
    ExternalIPWatcher.SetInterval(static_cast<unsigned>(ExternalUpdateInterval(UpdateEngine->GetExternalUpdate())));
    GetOldNews();
    // The splash shows only while the settings hold no "DisplaySplash" value.
    if (!GlobalSettings->Registry.ValueExists("DisplaySplash")) {
        TSplashScreen splash(this);
        splash.ShowModal();
    }
    // The program may have been told to end while the splash showed, and an expired version ends
    // here too.
    if (Ending() || ExpiredVersionEnds()) return;
    ConsoleResize(Console);
    // With no account yet the user is asked for one, and giving up ends the program.
    if (FirstRunEnds()) return;
    JoinSentences();
    // The account label shows the stored user name, and the IP label starts empty.
    Label1.SetText(GlobalSettings->GetUsername());
    Label3.SetText("");
    StayOnlineTimer.SetEnabled(UpdateEngine->GetStayOnline());
    // The rest of the start runs from StartupTimer, once the window's messages flow.
    Startup.SetEnabled(true);
    started_ = true;
}

void TPellar::PlaceControls() {
    // The window is as wide as Button1's right edge plus a scaled 8-pixel margin, and never
    // narrower.
    SetClientWidth(Button1.Left() + Button1.Width() + ui::Scaled(8));
    Constraints.MinWidth = Width();
    Console.Scrolling().SetSmoothScrolling(UpdateEngine->GetAllowSmoothScrolling());
    DoubleBuffered = true;
    for (ui::Control* control : std::initializer_list<ui::Control*>{&Console, &ListView1, &Panel3, &Splitter1})
        control->DoubleBuffered = true;
    // HostLookupTag 1 makes the first host list request obey the schedule, and the other two tags
    // take the values ObeyScheduleAgain sets; ListView1.Tag 0 holds back single-row updates until
    // ApplyCheckedList.
    UpdateAll.Tag = 1;
    RetryUpdateTimer.Tag = 1;
    HostLookupTag = 1;
    ListView1.Tag = 0;
    // The headers are added now so that the first row can be measured below.
    ClearHostList();
    HostsHintWindow = std::make_unique<HintWindow>(Handle());
    RECT first = GroupsHeader->DisplayRect(ui::DisplayCode::Bounds);
    // The splitter stops three rows below the list's top: with rows 17 pixels high and the list at
    // 71, its top cannot rise above 17 × 3 + 71 + 2 = 124.
    Splitter1.TopLeftLimit = 3 * (first.bottom - first.top) + ListView1.Top() + 2;
    Splitter1.BottomRightLimit = ui::Scaled(50);
    // The minimum height adds the window frame, the list down to that limit, a scaled 30 for the
    // splitter and a scaled 50 of console.
    Constraints.MinHeight = Height() + Splitter1.TopLeftLimit + ui::Scaled(30) - ClientHeight() + ui::Scaled(50);
    Panel3.SetAlign(Alignment::Bottom);
    // The console panel takes its saved height, and the list fills what is left above the
    // splitter.
    Panel3.SetHeight(UpdateEngine->GetPellarSplitter());
    Splitter1.SetAlign(Alignment::Bottom);
    Splitter1.SetHeight(Button2.Height() + ui::Scaled(6));
    Label2.SetTop(Splitter1.Height() / 2 - Label2.Height() / 2);
    Label3.SetTop(Label2.Top());
    ListView1.SetHeight(Splitter1.Top() - ListView1.Top());
    Splitter1PosChanged(Splitter1);
}

bool TPellar::ExpiredVersionEnds() {
    // A settings value named "Expired" followed by this version marks it expired; the service is
    // then stopped and removed before the program ends.
    if (!GlobalSettings->Registry.ValueExists("Expired" + std::string(VersionString))) return false;
    ui::Application::Get().ShowMessageBox(ExpiredMessage, "Orvane Pellar ",
                                          MB_SYSTEMMODAL | MB_ICONEXCLAMATION | MB_OK);
    if (GlobalSettings->ServiceInstalled()) {
        if (GlobalSettings->ServiceRunning()) GlobalSettings->StopService();
        GlobalSettings->RemoveService();
    }
    EndProgram();
    return true;
}

bool TPellar::FirstRunEnds() {
    // Only a program with no user name asks; the dialog repeats until a name is stored, so OK with
    // an empty name shows it again.
    if (!GlobalSettings->GetUsername().empty()) return false;
    SetTrayPassword("");
    UserForm = std::make_unique<TUser>(this);
    bool ends = false;
    while (GlobalSettings->GetUsername().empty()) {
        if (Ending()) {
            ends = true;
            break;
        }
        UserForm->Edit1.SetText("");
        UserForm->Edit2.SetText("");
        // The program may have ended while the dialog showed, and its entries are then dropped.
        if (UserForm->ShowModal() == ui::mrOk && !Ending()) {
            GlobalSettings->SetUsername(UserForm->Edit1.Text());
            GlobalSettings->SetPassword(UserForm->Edit2.Text());
            continue;
        }
        int answer = ui::Application::Get().ShowMessageBox(
            "It is required that you fill out the previous entries to continue.  Are you sure you wish to cancel?",
            "Orvane Pellar", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        // No answer: the program was told to end while the box showed.
        if (answer == IDYES || answer == 0) {
            ends = true;
            break;
        }
    }
    // The dialog goes before the program is told to end.
    UserForm.reset();
    if (ends) EndProgram();
    return ends;
}

void TPellar::JoinSentences() {
    // Each label starts where the one before it ends, so the pieces read as one line; Label6 is
    // moved before Label7, which reads its new left.
    auto after = [](ui::Control& next, ui::Control& previous) { next.SetLeft(previous.Left() + previous.Width()); };
    after(Label3, Label2);
    after(Label1, Label4);
    after(Label6, Label5);
    after(Label7, Label6);
    after(Label9, Label8);
    after(Label10, Label9);
}

void TPellar::StartupTimer(ui::Timer&) {
    if (IsStartHidden()) {
        // Minimised off the screen, so that nothing flashes where the window will show.
        int top = Top();
        SetTop(-100000);
        MinimizeApplication();
        SetTop(top);
    }
    // Saved bounds apply only when the settings hold a saved top.
    if (GlobalSettings->Registry.ValueExists("PellarTop"))
        SetBounds(UpdateEngine->GetPellarLeft(), UpdateEngine->GetPellarTop(), UpdateEngine->GetPellarWidth(),
                  UpdateEngine->GetPellarHeight());
    // The timer fires once: it is stopped before the first requests go.
    Startup.SetEnabled(false);
    CheckRemoteIP();
    RequestNewsID();
}

// True from EndProgram on, or once the application has been terminated in any other way.
bool TPellar::Ending() { return ending_ || ui::Application::Get().Terminated(); }

void TPellar::EndProgram() {
    // The flag is set first, so Ending is true even before the application's loop sees Terminate.
    ending_ = true;
    ui::Application::Get().Terminate();
}

void TPellar::EndOnceRound() {
    // Only a "-once" run exits after its round, and the exit goes through the front end, which
    // posts it at most once.
    if (UpdateEngine->OnceRequested()) frontEnd_->ExitProgram();
}

// The account.

void TPellar::Button1Click(ui::Control&) {
    // A second click while the dialog shows brings it forward instead of opening another.
    if (UserForm) {
        UserForm->BringToFront();
        return;
    }
    UserForm = std::make_unique<TUser>(this);
    UserForm->Edit1.SetText(GlobalSettings->GetUsername());
    UserForm->Edit2.SetText(GlobalSettings->GetPassword());
    if (UserForm->ShowModal() == ui::mrOk && !Ending()) {
        std::string user = UserForm->Edit1.Text(), password = UserForm->Edit2.Text();
        // Only a changed user name or password replaces the list: the rows are cleared, every
        // retry and watcher timer stops, and a host list request for the new account goes out.
        if (user != GlobalSettings->GetUsername() || password != GlobalSettings->GetPassword()) {
            ClearHostList();
            for (ui::Timer* timer :
                 {&IPWatcher, &ExternalIPWatcher, &RetryUpdateTimer, &RetryGrabberTimer, &RetryHostLookupTimer})
                timer->SetEnabled(false);
            GlobalSettings->SetUsername(user);
            GlobalSettings->SetPassword(password);
            Label1.SetText(GlobalSettings->GetUsername());
            RequestHostList();
        }
    }
    UserForm.reset();
}

void TPellar::About1Click(ui::MenuItem&) {
    TAbout about(this);
    about.ShowModal();
}

// Layout.

void TPellar::FormResize(ui::Control&) {
    // Resize may come before both controls have handles.
    if (!Splitter1.Handle() || !Panel3.Handle()) return;
    // A window made shorter than the limit shrinks the console panel so the splitter stays at it:
    // client height 400, limit 124 and splitter 30 give a panel of 246.
    if (Splitter1.Top() < Splitter1.TopLeftLimit)
        Panel3.SetHeight(ClientHeight() - Splitter1.TopLeftLimit - Splitter1.Height());
    Splitter1PosChanged(Splitter1);
}

void TPellar::Splitter1PosChanged(TSplitter&) {
    ListView1.SetHeight(Splitter1.Top() - ListView1.Top());
    // The one column spans the list's client width at every size.
    if (ListView1.ColumnCount() > 0) ListView1.SetColumnWidth(0, ListView1.ClientWidth());
}

void TPellar::ConsoleResize(ui::Control&) {
    // Scrolling slows over two console heights and speeds up over one, so both follow the panel's
    // size.
    Console.Scrolling().SetDecelerationRange(2 * Console.ClientHeight());
    Console.Scrolling().SetAccelerationRange(Console.ClientHeight());
}

bool TPellar::FormMouseWheel(ui::Control&, ui::ShiftState, int wheelDelta, POINT screenPos) {
    // The wheel acts on whichever of the console and the list lies under the pointer, not on the
    // focused control.
    POINT p = screenPos;
    ScreenToClient(Handle(), &p);
    // The console's rectangle is in Panel3's coordinates, so the panel's top is added to bring it
    // into the form's.
    RECT console{Console.Left(), Panel3.Top() + Console.Top(), Console.Left() + Console.Width(),
                 Panel3.Top() + Console.Top() + Console.Height()};
    RECT list = ListView1.BoundsRect();
    if (PtInRect(&console, p)) {
        HDC dc = GetDC(Handle());
        int blank = 0;
        {
            ui::Canvas canvas(dc);
            canvas.Font.Assign(Font());
            blank = canvas.TextHeight(" ");
        }
        ReleaseDC(Handle(), dc);
        // Each wheel message scrolls the console by three blank-line heights, or the list by three
        // rows, whatever the delta's size; only its sign counts.
        Console.ScrollBy(wheelDelta > 0 ? 3 * blank : -3 * blank);
    } else if (PtInRect(&list, p)) {
        ListView1.ScrollRows(wheelDelta > 0 ? -3 : 3);
    }
    // The wheel is always reported as handled.
    return true;
}

// The list never keeps the focus; the console takes it.
void TPellar::ListView1Enter(ui::Control&) { Console.SetFocus(); }

void TPellar::ConsoleTextAdded(TRellCustomConsole&, int, bool scrolledUp) {
    // A beep tells of new text that arrived while the console is scrolled up.
    if (scrolledUp) MessageBeep(MB_OK);
}

void TPellar::Clear1Click(ui::MenuItem&) { Console.Clear(); }

// Window messages.

LRESULT TPellar::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The minimise command from the caption, the system menu or another program hides the window
    // to the tray; the low four bits of the command are the system's own.
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) {
        // Returning 0 skips the system's own minimise.
        MinimizeApplication();
        return 0;
    }
    // The posted exit runs the tray's Exit handler.
    if (msg == kExitMessage) {
        LogExit1Click(*Exit1);
        return 0;
    }
    return Form::WndProc(msg, wParam, lParam);
}

void TPellar::WMQueryEndSession(ui::Message& message) {
    // The session may end: ReallyClose makes the coming close a real one, and result 1 agrees to
    // the end.
    ReallyClose = true;
    message.Result = 1;
}

void TPellar::WMEndSession(ui::Message& message) {
    // A shutdown that another program cancelled: closing hides to the tray again.
    if (!message.WParam) {
        ReallyClose = false;
        return;
    }
    EndProgram();
}

void TPellar::WMServiceStatus(ui::Message& message) {
    // Only WParam 1 is handled; an LParam of 1 or 2 logs a start or a stop, and any other value
    // logs nothing.
    if (message.WParam != 1) return;
    if (message.LParam == 1)
        UpdateEngine->Log("SERVICE: Started sucessfully.  Service will log to <font color=clGreen>" +
                          EscapeMarkup(UpdateEngine->ProgramFolder() + "Service.log") +
                          "</font> and will not process updates while graphical version is running.");
    else if (message.LParam == 2)
        UpdateEngine->Log("SERVICE: Stopped sucessfully.");
}

void TPellar::WMTerminateGUI(ui::Message&) {
    // Open dialogs are closed first, then the program ends.
    if (NewsForm) NewsForm->Close();
    if (UserForm) UserForm->Close();
    if (PasswordForm) PasswordForm->Close();
    EndProgram();
}

void TPellar::WMUpdateAll(ui::Message&) { StartUpdateAll(); }

void TPellar::WMItemDone(ui::Message& message) {
    // The item comes from WParam, and its request is cancelled only while its row is still in the
    // list.
    TUpdateItem* item = TUpdateItem::FromItemDone(message.WParam);
    if (item && item->ListItem && ListView1.IndexOf(item->ListItem) >= 0) item->CancelRequest();
}

void TPellar::Button2Click(ui::Control&) { ShowOptions(*this); }

void TPellar::ObeyScheduleAgain() {
    // Puts back the tag values that PlaceControls starts with; Check All clears UpdateAll's.
    UpdateAll.Tag = 1;
    RetryUpdateTimer.Tag = 1;
}
