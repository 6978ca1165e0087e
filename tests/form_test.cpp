// Forms built from tables, in a Wine desktop: order, ids and Tab order of the rows, frames and
// placement, modal runs with their results, the dialog keys, closing and freeing, the form's own
// message handlers and the wheel.
#include "ui/form.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "pump.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/graphics.h"
#include "ui/label.h"
#include "ui/panel.h"
#include "user_input.h"

namespace {

using test_support::PressKey;
using test_support::PumpUntil;
using test_support::Script;
using test_support::TypeText;

// The window that the other forms belong to, for the whole run (as the program's main window).
class OwnerForm : public ui::Form {
public:
    // Shown from its constructor and kept for the whole suite. The dialogs in the tests are owned
    // by it.
    OwnerForm()
        : Form(nullptr, {.ClassName = "TTestOwner", .Caption = "Owner", .Left = 40, .Top = 40, .Width = 500,
                         .Height = 400}) {
        Build({{&Edit1, this, {.Left = 8, .Top = 8}}});
        Show();
    }
    ui::Edit Edit1;
};

// An account dialog: two labelled edits, a check box, OK (default, first disabled) and Cancel.
class AccountDialog : public ui::Form {
public:
    // Owned by the given form, and OwnerFormCenter centres it over that form on first show. The
    // OnCreate handler is handed to the base constructor, yet the first test expects it to run
    // only after the rows have been built.
    explicit AccountDialog(ui::Form* owner)
        : Form(owner,
               {.ClassName = "TTestAccount",
                .Caption = "Account",
                .BorderStyle = ui::BorderStyle::ToolWindow,
                .Position = ui::FormPosition::OwnerFormCenter,
                .ClientWidth = 219,
                .ClientHeight = 172},
               {.OnCreate = ui::Bind(this, &AccountDialog::FormCreate)}) {
        // Rows are numbered from 100 in table order. The Default and Cancel buttons instead carry
        // IDOK and IDCANCEL.
        Build({
            {&Label1, this, {.Left = 8, .Top = 8, .Text = "&E-Mail Address"}},
            {&Edit1, this, {.Left = 8, .Top = 24, .Width = 201, .Height = 21},
             {.OnChange = ui::Bind(this, &AccountDialog::Edit1Change)}},
            {&Label2, this, {.Left = 8, .Top = 52, .Text = "&Password"}},
            {&Edit2, this, {.Left = 8, .Top = 68, .Width = 201, .Height = 21, .PasswordChar = '*'},
             {.OnChange = ui::Bind(this, &AccountDialog::Edit1Change)}},
            {&CheckBox1, this, {.Left = 8, .Top = 100, .Width = 120, .Text = "&Remember me"}},
            {&Button1, this, {.Left = 32, .Top = 140, .Width = 75, .Height = 25, .Text = "&Ok", .Enabled = false,
                              .Default = true, .ModalResult = ui::mrOk}},
            {&Button2, this, {.Left = 112, .Top = 140, .Width = 75, .Height = 25, .Text = "&Cancel", .Cancel = true,
                              .ModalResult = ui::mrCancel}},
        });
    }

    ui::Label Label1, Label2;
    ui::Edit Edit1, Edit2;
    ui::CheckBox CheckBox1;
    ui::Button Button1, Button2;
    // What OnCreate saw: every row's window made.
    bool createdAfterRows = false;

private:
    // True only if Button2, the last row, already has a window when OnCreate runs.
    void FormCreate(ui::Form&) { createdAfterRows = Button2.Handle() != nullptr; }
    // Both edits share this handler, so OK is enabled only while both hold text. An address with
    // no password keeps it disabled.
    void Edit1Change(ui::Control&) { Button1.SetEnabled(!Edit1.Text().empty() && !Edit2.Text().empty()); }
};

class FormTest : public ::testing::Test {
protected:
    // One owner for the whole suite; it shows itself in its constructor.
    static void SetUpTestSuite() { owner_ = new OwnerForm(); }
    static void TearDownTestSuite() { delete owner_; }
    static OwnerForm* owner_;
    OwnerForm& owner = *owner_;

    // Runs the dialog modally while the script plays; returns the modal result.
    static int RunModal(ui::Form& form, std::vector<Script::Step> steps) {
        // The script plays its steps in order, each waiting for its condition before acting. Its
        // second argument sets ModalResult to -1, which no button here carries, so a run ended
        // that way shows up as a wrong result.
        Script script(std::move(steps), [&form] { form.ModalResult = -1; });
        int result = form.ShowModal();
        // Fails if the run ended before every step of the script had played.
        EXPECT_TRUE(script.Done());
        return result;
    }
};

OwnerForm* FormTest::owner_ = nullptr;

// Lists direct children only, first to last in window order, which the first test compares with
// table order.
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> list;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) list.push_back(child);
    return list;
}

TEST_F(FormTest, RowsAreMadeInTableOrderWhichIsTheTabOrder) {
    AccountDialog dialog(&owner);
    // OnCreate ran after the last row already had its window.
    EXPECT_TRUE(dialog.createdAfterRows);
    const std::vector<HWND> expected{dialog.Label1.Handle(), dialog.Edit1.Handle(),     dialog.Label2.Handle(),
                                     dialog.Edit2.Handle(),  dialog.CheckBox1.Handle(), dialog.Button1.Handle(),
                                     dialog.Button2.Handle()};
    EXPECT_EQ(Children(dialog.Handle()), expected);
    // Numbered in table order; the default and cancel buttons carry the dialog manager's ids.
    EXPECT_EQ(dialog.Label1.Id(), 100);
    EXPECT_EQ(dialog.CheckBox1.Id(), 104);
    EXPECT_EQ(dialog.Button1.Id(), IDOK);
    EXPECT_EQ(dialog.Button2.Id(), IDCANCEL);
    // Tab goes through the enabled tab stops in that order and round again.
    const std::vector<HWND> tabs{dialog.Edit2.Handle(), dialog.CheckBox1.Handle(), dialog.Button2.Handle(),
                                 dialog.Edit1.Handle()};
    // From Edit1: the labels are not stops, and OK is still disabled because both edits are empty.
    // So Tab goes to Edit2, CheckBox1 and Cancel, then wraps back to Edit1.
    HWND at = dialog.Edit1.Handle();
    for (HWND next : tabs) {
        at = GetNextDlgTabItem(dialog.Handle(), at, FALSE);
        EXPECT_EQ(at, next);
    }
    // The controls take the form's font: "MS Sans Serif", 8 points.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(dialog.Edit1.Handle(), WM_GETFONT, 0, 0)),
              ui::FontHandle(ui::FontData{}).Get());
    RECT client;
    GetClientRect(dialog.Handle(), &client);
    // The client size is the designed size, scaled.
    EXPECT_EQ(client.right, ui::Scaled(219));
    EXPECT_EQ(client.bottom, ui::Scaled(172));
}

TEST_F(FormTest, ModalRunEndsWithTheButtonsResultAndGivesTheOwnerBack) {
    struct Case {
        const char* name;
        std::function<void(AccountDialog&)> finish;
        int result;
    };
    // Each case makes a fresh dialog and types into both edits to enable OK, then ends the run its
    // own way. Alt+C matches the "&Cancel" caption.
    const Case cases[] = {
        {"Enter in an edit presses the default button", [](AccountDialog&) { PressKey(VK_RETURN); }, ui::mrOk},
        {"Escape presses the cancel button", [](AccountDialog&) { PressKey(VK_ESCAPE); }, ui::mrCancel},
        {"Alt and the letter press a button", [](AccountDialog&) { PressKey('C', {VK_MENU}); }, ui::mrCancel},
        {"Enter on a focused button presses that one",
         [](AccountDialog& d) {
             d.Button2.SetFocus();
             PressKey(VK_RETURN);
         },
         ui::mrCancel},
        {"the close box cancels",
         [](AccountDialog& d) { PostMessageA(d.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, ui::mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountDialog dialog(&owner);
        bool ownerDisabled = false;
        // Step one waits for focus in the first edit, notes whether the owner is disabled during
        // the run, and fills both edits. Step two waits for OK to become enabled, then finishes.
        int result = RunModal(dialog, {
            {[&] { return GetFocus() == dialog.Edit1.Handle(); },
             [&] {
                 ownerDisabled = !IsWindowEnabled(owner.Handle());
                 TypeText("me@example.org");
                 PressKey(VK_TAB);
                 TypeText("secret");
             }},
            {[&] { return dialog.Button1.Enabled(); }, [&] { c.finish(dialog); }},
        });
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(ownerDisabled);
        // After the run the owner is enabled again and the dialog hidden, but the dialog keeps the
        // typed text.
        EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
        EXPECT_FALSE(dialog.Visible());
        EXPECT_EQ(dialog.Edit1.Text(), "me@example.org");
        EXPECT_EQ(dialog.Edit2.Text(), "secret");
    }
}

TEST_F(FormTest, DialogKeysMoveTheFocusAndTickBoxes) {
    AccountDialog dialog(&owner);
    std::vector<HWND> focus;
    bool ticked = false;
    RunModal(dialog, {
        {[&] { return dialog.Edit1.Focused(); }, [&] { PressKey('P', {VK_MENU}); }},  // label: the edit after it
        {[&] { return dialog.Edit2.Focused(); }, [&] { PressKey('R', {VK_MENU}); }},  // a check box ticks
        {[&] { return dialog.CheckBox1.Checked(); },
         [&] {
             // Shift+Tab from the check box goes back to Edit2, the previous stop.
             ticked = true;
             PressKey(VK_TAB, {VK_SHIFT});
         }},
        {[&] { return dialog.Edit2.Focused(); }, [&] { PressKey(VK_RETURN); }},  // OK is disabled: nothing
        {[&] { return dialog.Edit2.Focused(); }, [&] { PressKey(VK_ESCAPE); }},
    });
    EXPECT_TRUE(ticked);
    // The final Escape ended the run as Cancel.
    EXPECT_EQ(dialog.ModalResult, ui::mrCancel);
}

TEST_F(FormTest, EscapeLeavesAHiddenCancelButtonAlone) {
    AccountDialog dialog(&owner);
    int cancelClicks = 0;
    dialog.Button2.OnClick = [&](ui::Control&) { ++cancelClicks; };
    // Hidden, so Escape must not press it even though it is the Cancel button.
    dialog.Button2.Hide();
    // The sentinel: a letter typed after the Escape key shows up in the edit.
    RunModal(dialog, {
        {[&] { return dialog.Edit1.Focused(); },
         [&] {
             // Messages are handled in order, so once "x" shows up in the edit, the Escape has
             // already been handled.
             PressKey(VK_ESCAPE);
             TypeText("x");
         }},
        {[&] { return dialog.Edit1.Text() == "x"; }, [&] { dialog.ModalResult = ui::mrAbort; }},
    });
    // Escape clicked nothing; the run ended only because the last step set mrAbort.
    EXPECT_EQ(cancelClicks, 0);
    EXPECT_EQ(dialog.ModalResult, ui::mrAbort);
}

TEST_F(FormTest, CloseQueryCanRefuseAndOnCloseCanKeepTheFormOpen) {
    AccountDialog dialog(&owner);
    int queries = 0;
    // Refuses only the first query: ++queries is 1 then, so canClose is false.
    dialog.OnCloseQuery = [&](ui::Form&, bool& canClose) { canClose = ++queries > 1; };
    int closes = 0;
    // Keeps the form open on the first OnClose only.
    dialog.OnClose = [&](ui::Form&, ui::CloseAction& action) {
        if (++closes == 1) action = ui::CloseAction::None;
    };
    // Trace: the first Cancel click is refused by the query (queries 1, closes 0). Close then
    // passes the query but OnClose keeps the form (queries 2, closes 1). The second click passes
    // both (queries 3, closes 2) and the run ends with mrCancel.
    int result = RunModal(dialog, {
        {[&] { return dialog.Visible(); }, [&] { dialog.Button2.Click(); }},  // refused by the query
        {[&] { return queries == 1; }, [&] { dialog.Close(); }},               // kept by OnClose
        {[&] { return closes == 1; }, [&] { dialog.Button2.Click(); }},
    });
    EXPECT_EQ(result, ui::mrCancel);
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(closes, 2);
}

// Watches a component and writes down when it goes.
class Watcher : public ui::Component {
public:
    bool gone = false;

protected:
    // Any notification sets the flag; the test takes it as the sign that the dialog was freed.
    void Notification(ui::Component*) override { gone = true; }
};

TEST_F(FormTest, ACloseThatFreesDeletesTheFormOnlyAfterTheHandlers) {
    // Made with new and never deleted here: the Free close action must delete it.
    auto* dialog = new AccountDialog(&owner);
    Watcher watcher;
    dialog->FreeNotification(&watcher);
    dialog->OnClose = [](ui::Form&, ui::CloseAction& action) { action = ui::CloseAction::Free; };
    bool destroyed = false;
    dialog->OnDestroy = [&](ui::Form&) { destroyed = true; };
    bool goneInHandler = true;
    dialog->Button1.OnClick = [&](ui::Control&) {
        dialog->Close();
        // A wait inside the handler dispatches messages: the form must outlive it all the same.
        ui::Timer sentinel(50, true);
        int ticks = 0;
        sentinel.OnTimer = [&](ui::Timer&) { ++ticks; };
        PumpUntil([&] { return ticks >= 3; });
        goneInHandler = watcher.gone;
    };
    dialog->Show();
    // OK starts disabled because the edits are empty. It is enabled so BM_CLICK reaches its
    // handler.
    dialog->Button1.SetEnabled(true);
    // SendMessage runs the click handler before it returns, so goneInHandler is set by the next
    // line.
    SendMessageA(dialog->Button1.Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(goneInHandler);
    // The deletion comes later, while messages are pumped, and by then OnDestroy has run.
    EXPECT_TRUE(PumpUntil([&] { return watcher.gone; }));
    EXPECT_TRUE(destroyed);
}

TEST_F(FormTest, CloseActionsHideMinimiseOrKeep) {
    const struct {
        ui::CloseAction action;
        bool visible;
        bool minimised;
    } cases[] = {
        {ui::CloseAction::Hide, false, false},
        {ui::CloseAction::Minimize, true, true},
        {ui::CloseAction::None, true, false},
    };
    for (const auto& c : cases) {
        AccountDialog dialog(&owner);
        dialog.OnClose = [&](ui::Form&, ui::CloseAction& action) { action = c.action; };
        dialog.Show();
        // Sent, not posted, so the close is handled before the checks that follow.
        SendMessageA(dialog.Handle(), WM_CLOSE, 0, 0);
        EXPECT_EQ(dialog.Visible(), c.visible);
        EXPECT_EQ(IsIconic(dialog.Handle()) != FALSE, c.minimised);
    }
}

// Bringing to the front never shows a hidden form: a dialog between two of its modal runs stays
// hidden, and its next run starts as usual. A form that shows comes forward, restored.
TEST_F(FormTest, BringToFrontLeavesAHiddenFormHidden) {
    AccountDialog dialog(&owner);
    dialog.BringToFront();
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(RunModal(dialog, {{[&] { return dialog.Visible(); }, [&] { dialog.Button2.Click(); }}}), ui::mrCancel);
    dialog.BringToFront();
    EXPECT_FALSE(dialog.Visible()) << "between two modal runs";
    EXPECT_EQ(RunModal(dialog, {{[&] { return dialog.Visible(); }, [&] { dialog.Button2.Click(); }}}), ui::mrCancel);

    dialog.Show();
    ShowWindow(dialog.Handle(), SW_MINIMIZE);
    SetForegroundWindow(owner.Handle());
    dialog.BringToFront();
    EXPECT_TRUE(dialog.Visible());
    EXPECT_FALSE(IsIconic(dialog.Handle()));
    // Coming to the foreground may lag, so it is waited for.
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog.Handle(); }));
}

TEST_F(FormTest, FramesFollowTheBorderStyle) {
    const struct {
        ui::BorderStyle border;
        ui::BorderIcons icons;
        DWORD styleOn, styleOff, exOn, exOff;
    } cases[] = {
        {ui::BorderStyle::Sizeable, ui::biSystemMenu | ui::biMinimize | ui::biMaximize,
         WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_POPUP, 0, WS_EX_TOOLWINDOW},
        {ui::BorderStyle::Sizeable, ui::biSystemMenu | ui::biMaximize, WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX,
         WS_MINIMIZEBOX, 0, WS_EX_TOOLWINDOW},
        {ui::BorderStyle::SizeToolWindow, ui::biSystemMenu, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU,
         WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW, 0},
        {ui::BorderStyle::ToolWindow, ui::biSystemMenu, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME, WS_EX_TOOLWINDOW, 0},
        {ui::BorderStyle::Dialog, ui::biSystemMenu | ui::biMinimize, WS_CAPTION | WS_SYSMENU,
         WS_THICKFRAME | WS_MINIMIZEBOX, WS_EX_DLGMODALFRAME, WS_EX_TOOLWINDOW},
        {ui::BorderStyle::None, ui::biSystemMenu, WS_POPUP, WS_CAPTION | WS_THICKFRAME, 0, WS_EX_TOOLWINDOW},
    };
    // Each case checks that every wanted style bit is set and every unwanted one is clear, then
    // checks the scaled client size and the owner.
    for (const auto& c : cases) {
        ui::Form form(&owner, {.ClassName = "TTestFrame", .BorderStyle = c.border, .BorderIcons = c.icons,
                               .ClientWidth = 150, .ClientHeight = 90});
        const DWORD style = GetWindowLongA(form.Handle(), GWL_STYLE), ex = GetWindowLongA(form.Handle(), GWL_EXSTYLE);
        EXPECT_EQ(style & c.styleOn, c.styleOn) << static_cast<int>(c.border);
        EXPECT_EQ(style & c.styleOff, 0u) << static_cast<int>(c.border);
        EXPECT_EQ(ex & c.exOn, c.exOn) << static_cast<int>(c.border);
        EXPECT_EQ(ex & c.exOff, 0u) << static_cast<int>(c.border);
        EXPECT_EQ(form.ClientWidth(), ui::Scaled(150));
        EXPECT_EQ(form.ClientHeight(), ui::Scaled(90));
        // Owned: off the taskbar; a form of its own is the program's taskbar button.
        EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER), owner.Handle());
    }
    EXPECT_TRUE(GetWindowLongA(owner.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    char className[64];
    GetClassNameA(owner.Handle(), className, sizeof className);
    // The window class is registered under the ClassName given in the form's arguments.
    EXPECT_STREQ(className, "TTestOwner");
}

RECT WindowRectOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

POINT Middle(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST_F(FormTest, FirstShowPlacesTheFormByItsPosition) {
    RECT work;
    // The work area the screen-centred cases and the clamp below are measured against.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const POINT ownerMiddle = Middle(WindowRectOf(owner.Handle()));
    const struct {
        ui::FormPosition position;
        bool withMainForm;
        POINT middle;
    } cases[] = {
        {ui::FormPosition::OwnerFormCenter, false, ownerMiddle},
        {ui::FormPosition::MainFormCenter, true, ownerMiddle},
        {ui::FormPosition::MainFormCenter, false, Middle(work)},  // no main form: the screen
        {ui::FormPosition::ScreenCenter, false, Middle(work)},
    };
    for (const auto& c : cases) {
        // The main form changes per case: MainFormCenter centres on the owner only while the owner
        // is the main form, and otherwise on the work area.
        ui::Application::Get().SetMainForm(c.withMainForm ? &owner : nullptr);
        ui::Form form(&owner, {.ClassName = "TTestPlace", .Position = c.position, .Width = 200, .Height = 100});
        form.Show();
        const POINT middle = Middle(WindowRectOf(form.Handle()));
        // One pixel of slack either way, for halving odd sizes.
        EXPECT_NEAR(middle.x, c.middle.x, 1) << static_cast<int>(c.position);
        EXPECT_NEAR(middle.y, c.middle.y, 1) << static_cast<int>(c.position);
        // Only the first showing places it.
        form.Hide();
        // Moves the form to 5,6 while it is hidden; showing it again must keep that place.
        SetWindowPos(form.Handle(), nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        form.Show();
        EXPECT_EQ(WindowRectOf(form.Handle()).left, 5);
    }
    // Reset so later tests run with no main form.
    ui::Application::Get().SetMainForm(nullptr);
    // Designed: where it was put; on the primary monitor: pulled inside its work area.
    ui::Form designed(&owner, {.ClassName = "TTestPlace", .Left = 30, .Top = 700, .Width = 200, .Height = 100});
    designed.Show();
    // A designed Top of 700 is kept, scaled, without being pulled into the work area.
    EXPECT_EQ(WindowRectOf(designed.Handle()).top, ui::Scaled(700));
    ui::Form kept(&owner, {.ClassName = "TTestPlace", .Left = 30, .Top = 2000, .Width = 200, .Height = 100,
                           .PrimaryMonitor = true});
    kept.Show();
    // A Top of 2000 lies below the work area, so PrimaryMonitor pulls the form up until its bottom
    // meets the work area's bottom.
    EXPECT_EQ(WindowRectOf(kept.Handle()).bottom, work.bottom);
}

TEST_F(FormTest, ConstraintsKeepTheSizeAndStayOnTopKeepsTheFormAbove) {
    ui::Form form(&owner, {.ClassName = "TTestSize", .Width = 300, .Height = 200, .StayOnTop = true});
    EXPECT_TRUE(form.StayOnTop());
    EXPECT_TRUE(GetWindowLongA(form.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    // The constraints are set after creation and compared unscaled.
    form.Constraints.MinWidth = 250;
    form.Constraints.MinHeight = 150;
    form.Constraints.MaxHeight = 400;
    // Asking for 100 by 900 gives 250 by 400: the width is raised to MinWidth and the height cut
    // to MaxHeight.
    form.SetBounds(0, 0, 100, 900);
    EXPECT_EQ(form.Width(), 250);
    EXPECT_EQ(form.Height(), 400);
    MINMAXINFO info{};
    // The window also reports the minimums as its minimum tracking size, so dragging the frame is
    // held to them too.
    SendMessageA(form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 250);
    EXPECT_EQ(info.ptMinTrackSize.y, 150);
}

TEST_F(FormTest, OwnMessageHandlersComeFirstAndSetTheResult) {
    constexpr UINT kServiceStatus = 12187;
    ui::Form form(&owner, {.ClassName = "TTestMessages"});
    std::vector<std::string> seen;
    // The table maps message numbers to handlers, and the Result a handler sets is what
    // SendMessage returns.
    form.MessageHandlers = {
        {kServiceStatus,
         [&](ui::Message& m) {
             seen.push_back(std::to_string(m.WParam) + " " + std::to_string(m.LParam));
             m.Result = 7;
         }},
        {WM_QUERYENDSESSION, [&](ui::Message& m) { m.Result = 1; }},
        {WM_CLOSE, [&](ui::Message&) { seen.push_back("close"); }},
    };
    EXPECT_EQ(SendMessageA(form.Handle(), kServiceStatus, 1, 2), 7);
    EXPECT_EQ(SendMessageA(form.Handle(), WM_QUERYENDSESSION, 0, 0), 1);
    form.Show();
    SendMessageA(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form.Visible());  // the table's handler took it: no close
    EXPECT_EQ(seen, (std::vector<std::string>{"1 2", "close"}));
}

TEST_F(FormTest, TheFormSeesTheWheelBeforeItsControls) {
    ui::Form form(&owner, {.ClassName = "TTestWheel", .Width = 300, .Height = 200});
    ui::Edit edit;
    form.Build({{&edit, nullptr, {.Left = 10, .Top = 10}}});
    std::vector<std::string> seen;
    bool formTakes = true;
    // Returning true takes the wheel, and the edit's handler is then not called.
    form.OnMouseWheel = [&](ui::Control&, ui::ShiftState, int delta, POINT) {
        seen.push_back("form " + std::to_string(delta));
        return formTakes;
    };
    edit.OnMouseWheel = [&](ui::Control&, ui::ShiftState, int delta, POINT) {
        seen.push_back("edit " + std::to_string(delta));
        return true;
    };
    // Posted to the edit, not the form. WHEEL_DELTA (120) goes in the high word of wParam, which
    // the form records as "form 120".
    PostMessageA(edit.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    PumpUntil([&] { return !seen.empty(); });
    // From here on the form declines, so the edit gets the turn after the form has seen it.
    formTakes = false;
    PostMessageA(edit.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    PumpUntil([&] { return seen.size() >= 3; });
    // Three entries: the form took the first turn alone, and on the second it came first with the
    // edit after it.
    EXPECT_EQ(seen, (std::vector<std::string>{"form 120", "form -120", "edit -120"}));
}

TEST_F(FormTest, ReadyMadeControlsTakeTheirRowsPlace) {
    // A control made before the table (as the console and the splitter are) joins it in order.
    class ReadyMade : public ui::Control {
    public:
        // Creates its window at once, with the form as parent, before any table exists.
        explicit ReadyMade(HWND parent) {
            ui::ControlArgs args;
            args.Parent = parent;
            CreateHandle("PellarReadyMade", args);
        }
    };
    ui::Form form(&owner, {.ClassName = "TTestReady", .Width = 300, .Height = 200});
    ui::Panel panel;
    ReadyMade early(form.Handle());
    ui::Label after;
    // The ready-made control's row names the panel as parent, so Build moves its window into the
    // panel, first among the panel's children.
    form.Build({
        {&panel, nullptr, {.Left = 0, .Top = 0, .Width = 200, .Height = 100}},
        {&early, &panel, {.Left = 8, .Top = 1, .Width = 150, .Height = 60, .Anchors = ui::akLeft | ui::akTop | ui::akRight}},
        {&after, &panel, {.Left = 8, .Top = 70, .Text = "after"}},
    });
    EXPECT_EQ(GetParent(early.Handle()), panel.Handle());
    EXPECT_EQ(Children(panel.Handle()), (std::vector<HWND>{early.Handle(), after.Handle()}));
    EXPECT_EQ(early.BoundsRect().left, ui::Scaled(8));
    // Anchored left and right: 40 more pixels of panel width give the control 40 more pixels on
    // top of its scaled 150.
    panel.SetWidth(panel.Width() + 40);
    EXPECT_EQ(early.Width(), ui::Scaled(150) + 40);
}

TEST(Designed, DistancesScaleWithThePixelsPerInch) {
    const struct {
        int value, pixelsPerInch, scaled;
    } cases[] = {
        {8, 96, 8}, {75, 96, 75}, {8, 120, 10}, {75, 120, 94}, {25, 120, 31}, {-100000, 120, -125000},
        {21, 144, 32}, {0, 120, 0},
    };
    // Scales by pixelsPerInch/96 and rounds to the nearest value: 75 at 120 is 93.75, giving 94;
    // 25 at 120 is 31.25, giving 31; 21 at 144 is 31.5, giving 32. At 96 values are unchanged.
    for (const auto& c : cases) EXPECT_EQ(ui::ScaleDesigned(c.value, c.pixelsPerInch), c.scaled) << c.value;
}

}  // namespace
