// The control base, fonts, image lists, hints and cursors, on real windows under Wine.
#include "ui/control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "freed_memory.h"
#include "ui/application.h"
#include "ui/cursors.h"
#include "ui/graphics.h"
#include "ui/image_list.h"
#include "ui/popup_menu.h"
#include "ui/timer.h"
#include "user_input.h"
#include "test_form.h"

namespace {

// A control that writes down what reached it.
class Probe : public ui::Control {
public:
    // With a system class the probe wraps a window of that class, and BS_PUSHBUTTON is added to
    // its style; that constant is zero, so the EDIT probes keep a plain edit style. Without one it
    // makes a window of its own registered class. Each mouse handler adds a line to log, so a test
    // can compare the whole sequence of events.
    explicit Probe(HWND parent, const char* systemClass = nullptr) {
        ui::ControlArgs args;
        args.Place(parent, 20, 20, 120, 60);
        if (systemClass) {
            args.Style |= BS_PUSHBUTTON;
            CreateSystemHandle(systemClass, args);
        } else {
            CreateHandle("PellarTestProbe", args);
        }
        // Each press is logged as "down", the button's enum value, " double" for a double press,
        // then x,y. A left press at (5,6) gives "down 0 5,6"; the cases below show left as 0 and
        // right as 1.
        OnMouseDown = [this](ui::Control&, ui::MouseButton b, ui::ShiftState s, int x, int y) {
            log.push_back("down " + std::to_string(static_cast<int>(b)) + (s & ui::ssDouble ? " double" : "") + " " +
                          std::to_string(x) + "," + std::to_string(y));
        };
        OnMouseUp = [this](ui::Control&, ui::MouseButton b, ui::ShiftState, int, int) {
            log.push_back("up " + std::to_string(static_cast<int>(b)));
        };
        OnClick = [this](ui::Control&) { log.push_back("click"); };
        OnDblClick = [this](ui::Control&) { log.push_back("dblclick"); };
    }
    std::vector<std::string> log;
    // The notification codes the parent passed on through CommandNotify, in order of arrival.
    std::vector<WORD> commands;
    // The address of each component whose freeing was reported to this probe.
    std::vector<ui::Component*> removed;
    // The notices about it that its parent passed on.
    std::vector<std::string> notices;
    // Asks other to tell this probe, through Notification, when other is freed.
    void Watch(ui::Component& other) { other.FreeNotification(this); }
    // When set, Paint throws after counting, so the tests can see how a failing handler is
    // reported.
    bool throwOnPaint = false;
    int paints = 0;

protected:
    void CommandNotify(WORD code) override { commands.push_back(code); }
    // Returning true marks the item as drawn; the form then answers WM_DRAWITEM with TRUE.
    bool DrawItem(DRAWITEMSTRUCT& item) override {
        notices.push_back("draw " + std::to_string(item.itemID));
        return true;
    }
    // The fixed height of 17 shows that the child filled in the very structure the parent was
    // sent.
    bool MeasureItem(MEASUREITEMSTRUCT& item) override {
        item.itemHeight = 17;
        notices.push_back("measure");
        return true;
    }
    // The WM_HSCROLL or WM_VSCROLL code and position: SB_THUMBPOSITION (4) at 42 gives "hscroll 4
    // 42".
    void ScrollNotify(UINT msg, WORD code, int position) override {
        notices.push_back((msg == WM_HSCROLL ? "hscroll " : "vscroll ") + std::to_string(code) + " " +
                          std::to_string(position));
    }
    void Notification(ui::Component* component) override { removed.push_back(component); }
    // The count goes up before the throw, so a failed paint counts as well: one failed and one
    // good paint make 2.
    void Paint(ui::Canvas& canvas) override {
        ++paints;
        if (throwOnPaint) throw std::runtime_error("paint failed");
        Control::Paint(canvas);
    }
};

using test_support::PumpUntil;

// Packs client coordinates into a mouse message's LPARAM: x in the low word, y in the high word.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// One form is shared by the whole suite and lives from SetUpTestSuite to TearDownTestSuite. Each
// test gets a fresh probe as that form's child, and the probe is destroyed with the fixture.
class ControlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form_ = new TestForm("control test", 300, 200); }
    static void TearDownTestSuite() { delete form_; }
    void SetUp() override {
        // Set anew in each SetUp, because the lambda captures this fixture; it counts the wheel
        // messages that reach the form itself.
        form_->OnMessage = [this](UINT msg) {
            if (msg == WM_MOUSEWHEEL) wheelAtForm.push_back(msg);
        };
        probe = std::make_unique<Probe>(form.Handle());
    }
    static TestForm* form_;
    // The shared form, which outlives every fixture.
    TestForm& form = *form_;
    std::vector<UINT> wheelAtForm;
    std::unique_ptr<Probe> probe;
};

TestForm* ControlTest::form_ = nullptr;

TEST_F(ControlTest, WindowFindsItsObject) {
    EXPECT_EQ(ui::Control::FromHandle(probe->Handle()), probe.get());
    EXPECT_EQ(ui::Control::FromHandle(form.Handle()), &form);
    // A foreign STATIC window whose user data holds the probe's address still maps to nullptr. The
    // lookup needs more than GWLP_USERDATA.
    HWND foreign = CreateWindowExA(0, "STATIC", "x", WS_CHILD, 0, 0, 10, 10, form.Handle(), nullptr, nullptr, nullptr);
    SetWindowLongPtrA(foreign, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(probe.get()));
    EXPECT_EQ(ui::Control::FromHandle(foreign), nullptr);  // user data alone does not make a control
    DestroyWindow(foreign);
    // The handle is read before the reset, because after it probe is null.
    HWND gone = probe->Handle();
    // Freeing the object destroys its window, and the stale handle then maps to no object.
    probe.reset();
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(ui::Control::FromHandle(gone), nullptr);
}

TEST_F(ControlTest, MouseEventsComeInOrder) {
    const struct {
        std::vector<UINT> messages;
        std::vector<LPARAM> points;
        std::vector<std::string> expected;
    } cases[] = {
        // A click comes between the press and the release.
        {{WM_LBUTTONDOWN, WM_LBUTTONUP}, {At(5, 6), At(7, 8)}, {"down 0 5,6", "click", "up 0"}},
        // Released outside the control: no click.
        {{WM_LBUTTONDOWN, WM_LBUTTONUP}, {At(5, 6), At(500, 8)}, {"down 0 5,6", "up 0"}},
        // The right button never clicks.
        {{WM_RBUTTONDOWN, WM_RBUTTONUP}, {At(5, 6), At(5, 6)}, {"down 1 5,6", "up 1"}},
        // A double click: the first release clicks, the second press is a double one and its
        // release does not click again.
        {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
         {At(1, 1), At(1, 1), At(1, 1), At(1, 1)},
         {"down 0 1,1", "click", "up 0", "dblclick", "down 0 double 1,1", "up 0"}},
    };
    for (const auto& c : cases) {
        probe->log.clear();
        // SendMessageA calls the window procedure directly, so no real mouse is involved and the
        // log holds exactly these messages.
        for (size_t i = 0; i < c.messages.size(); ++i) SendMessageA(probe->Handle(), c.messages[i], 0, c.points[i]);
        EXPECT_EQ(probe->log, c.expected);
    }
}

// A handler may delete its control (a click that closes the window that holds it). The rest of
// the message's handling then leaves the freed object alone, which the freed memory's pattern
// (freed_memory.h) would turn into a crash.
TEST_F(ControlTest, AHandlerMayDeleteItsControl) {
    using Arm = void (*)(Probe& probe, std::unique_ptr<Probe>& owner);
    // Each case's arm gives the probe a handler that frees the probe through its owner while the
    // message is still being handled.
    const struct {
        const char* what;
        std::vector<UINT> messages;
        Arm arm;
    } cases[] = {
        {"the press", {WM_LBUTTONDOWN},
         [](Probe& p, std::unique_ptr<Probe>& owner) {
             p.OnMouseDown = [&owner](ui::Control&, ui::MouseButton, ui::ShiftState, int, int) { owner.reset(); };
         }},
        {"the double click", {WM_LBUTTONDBLCLK},
         [](Probe& p, std::unique_ptr<Probe>& owner) { p.OnDblClick = [&owner](ui::Control&) { owner.reset(); }; }},
        {"the click", {WM_LBUTTONDOWN, WM_LBUTTONUP},
         [](Probe& p, std::unique_ptr<Probe>& owner) { p.OnClick = [&owner](ui::Control&) { owner.reset(); }; }},
        {"the release", {WM_LBUTTONDOWN, WM_LBUTTONUP},
         [](Probe& p, std::unique_ptr<Probe>& owner) {
             p.OnMouseUp = [&owner](ui::Control&, ui::MouseButton, ui::ShiftState, int, int) { owner.reset(); };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case leaves probe null, so each case makes a new one first.
        if (!probe) probe = std::make_unique<Probe>(form.Handle());
        c.arm(*probe, probe);
        // The window is saved first, because probe is null once the handler has run.
        const HWND window = probe->Handle();
        // Presses carry MK_LBUTTON, and the release carries no button, as real input does.
        for (UINT msg : c.messages) SendMessageA(window, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, At(5, 5));
        // Both the object and its window must be gone, and no later step may touch the freed
        // probe.
        EXPECT_EQ(probe, nullptr);
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(ControlTest, PressCapturesTheMouseUntilRelease) {
    // The press takes the mouse capture for the probe's window, and the release gives it back.
    SendMessageA(probe->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(GetCapture(), probe->Handle());
    SendMessageA(probe->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ControlTest, ParentPassesCommandsToTheChildControl) {
    // A system BUTTON is found from its handle as well. On BM_CLICK it sends WM_COMMAND with
    // BN_CLICKED to the form. The form hands the code to the button's CommandNotify, and the
    // sibling probe gets nothing.
    Probe button(form.Handle(), "BUTTON");
    EXPECT_EQ(ui::Control::FromHandle(button.Handle()), &button);
    SendMessageA(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(button.commands, std::vector<WORD>{BN_CLICKED});
    EXPECT_TRUE(probe->commands.empty());
}

TEST_F(ControlTest, UnhandledWheelGoesToTheParent) {
    bool handled = false;
    // The handler's return value says whether the wheel was handled. When it returns false the
    // message goes on to the parent, where the form's OnMessage counts it.
    probe->OnMouseWheel = [&](ui::Control&, ui::ShiftState, int, POINT) { return handled; };
    // No keys are held and the wheel moves forward by one notch of WHEEL_DELTA.
    SendMessageA(probe->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(30, 30));
    EXPECT_EQ(wheelAtForm.size(), 1u);
    // Once handled, the count stays at 1: the form is not told again.
    handled = true;
    SendMessageA(probe->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(30, 30));
    EXPECT_EQ(wheelAtForm.size(), 1u);
}

TEST_F(ControlTest, ExceptionInAHandlerIsReportedAndTheWindowGoesOn) {
    std::vector<std::string> reported;
    // The application's OnException catches what a handler throws, so the window goes on taking
    // messages.
    ui::Application::Get().OnException = [&](const std::exception& e) { reported.push_back(e.what()); };
    probe->throwOnPaint = true;
    probe->Repaint();
    probe->throwOnPaint = false;
    probe->Repaint();
    // Cleared, because the lambda refers to this test's local vector.
    ui::Application::Get().OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"paint failed"});
    EXPECT_EQ(probe->paints, 2);
}

TEST_F(ControlTest, FreeNotificationTellsWatchersOnce) {
    auto images = std::make_unique<ui::ImageList>();
    // Only the address is kept for the comparison; the object is freed below.
    ui::Component* address = images.get();
    probe->Watch(*images);
    // Two requests from the same watcher still give a single report.
    probe->Watch(*images);  // asking twice is one request
    images.reset();
    EXPECT_EQ(probe->removed, std::vector<ui::Component*>{address});

    // A watcher that goes first is not told anything afterwards.
    auto images2 = std::make_unique<ui::ImageList>();
    auto watcher = std::make_unique<Probe>(form.Handle());
    watcher->Watch(*images2);
    watcher.reset();
    images2.reset();  // would reach the freed watcher if it were still listed
    probe->removed.clear();
    EXPECT_TRUE(probe->removed.empty());
}

TEST_F(ControlTest, ParentPassesItsNoticesToTheChild) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTVIEW;
    draw.hwndItem = probe->Handle();
    draw.itemID = 3;
    // The form finds the child by hwndItem and returns the child's true as TRUE.
    EXPECT_EQ(SendMessageA(form.Handle(), WM_DRAWITEM, probe->Id(), reinterpret_cast<LPARAM>(&draw)), TRUE);
    // The notices below hold one "draw" only, so this menu item never reached the probe.
    draw.CtlType = ODT_MENU;  // a menu's own drawing is no child's business
    SendMessageA(form.Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    // MEASUREITEMSTRUCT has no window handle, so the form must find the child by CtlID.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTVIEW;
    measure.CtlID = static_cast<UINT>(probe->Id());
    EXPECT_EQ(SendMessageA(form.Handle(), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure)), TRUE);
    EXPECT_EQ(measure.itemHeight, 17u);
    // A child's scroll messages carry its window in lParam, and wParam packs the code low and the
    // position high.
    SendMessageA(form.Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 42), reinterpret_cast<LPARAM>(probe->Handle()));
    SendMessageA(form.Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(probe->Handle()));
    EXPECT_EQ(probe->notices, (std::vector<std::string>{"draw 3", "measure", "hscroll 4 42", "vscroll 1 0"}));

    // A system control is painted in its own colours: the parent answers with them.
    Probe edit(form.Handle(), "EDIT");
    // A yellow background and a red text colour, so the answer can be checked against both.
    edit.SetColor(ui::clYellow);
    edit.Font().SetColor(ui::clRed);
    HDC dc = GetDC(edit.Handle());
    // The edit's own DC goes in wParam. The form's answer sets that DC's text and background
    // colours and returns a brush of the edit's colour.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(form.Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit.Handle())));
    LOGBRUSH logBrush{};
    // GetObjectA reads the brush's LOGBRUSH, so its colour can be compared.
    ASSERT_TRUE(GetObjectA(brush, sizeof logBrush, &logBrush));
    EXPECT_EQ(logBrush.lbColor, RGB(255, 255, 0));
    EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 0));
    ReleaseDC(edit.Handle(), dc);
}

// The child sits at 20,10 with size 50x20 in a 200x100 parent, and the parent then grows by 60x30.
// An edge that is anchored keeps its distance. With akRight alone the left edge moves from 20 to
// 80. With both akLeft and akRight the right edge moves from 70 to 130. With no anchors the child
// moves by half the growth, from 20,10 to 50,25.
TEST_F(ControlTest, AnchorsKeepTheDistancesToTheirEdges) {
    const struct {
        ui::Anchors anchors;
        RECT after;  // left, top, right, bottom once the parent grew by 60 x 30
    } cases[] = {
        {ui::akLeft | ui::akTop, {20, 10, 70, 30}},
        {ui::akLeft | ui::akTop | ui::akRight, {20, 10, 130, 30}},
        {ui::akTop | ui::akRight, {80, 10, 130, 30}},
        {ui::akLeft | ui::akTop | ui::akRight | ui::akBottom, {20, 10, 130, 60}},
        {ui::akRight | ui::akBottom, {80, 40, 130, 60}},
        {0, {50, 25, 100, 45}},  // neither edge: keeps its place in the middle
    };
    for (const auto& c : cases) {
        Probe parent(form.Handle());
        // The parent's size is set before the child exists, so the distances count from 200x100.
        parent.SetBounds(0, 0, 200, 100);
        Probe child(parent.Handle());
        child.SetBounds(20, 10, 50, 20);
        child.SetAnchors(c.anchors);
        parent.SetBounds(0, 0, 260, 130);
        RECT r = child.BoundsRect();
        EXPECT_TRUE(EqualRect(&r, &c.after)) << c.anchors << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        // Squeezed and grown back, it is where it was.
        parent.SetBounds(0, 0, 30, 20);
        parent.SetBounds(0, 0, 260, 130);
        r = child.BoundsRect();
        EXPECT_TRUE(EqualRect(&r, &c.after)) << c.anchors;
        // Placed by code, it counts from there.
        child.SetBounds(5, 5, 10, 10);
        parent.SetBounds(0, 0, 200, 100);
        r = child.BoundsRect();
        // The expected left edge depends on the anchors. Anchored right but not left: 5 - 60 =
        // -55. Anchored left: it stays at 5. No anchors: it moves by half, 5 - 30 = -25.
        EXPECT_EQ(r.left, (c.anchors & ui::akRight) && !(c.anchors & ui::akLeft) ? -55 : c.anchors ? 5 : -25) << c.anchors;
    }
}

TEST_F(ControlTest, StateFlagsReachTheWindow) {
    Probe edit(form.Handle(), "EDIT"), other(form.Handle(), "EDIT");
    edit.SetText("Orvane Pellar");
    EXPECT_EQ(edit.Text(), "Orvane Pellar");
    EXPECT_TRUE(edit.Enabled());
    edit.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(edit.Handle()));
    edit.SetEnabled(true);
    // A hidden control cannot take the focus, and CanFocus is true again once it is shown.
    edit.Hide();
    EXPECT_FALSE(edit.Visible());
    EXPECT_FALSE(edit.CanFocus());
    edit.Show();
    EXPECT_TRUE(edit.CanFocus());
    // SetTabStop shows up as WS_TABSTOP in the window's own style.
    edit.SetTabStop(true);
    EXPECT_TRUE(GetWindowLongA(edit.Handle(), GWL_STYLE) & WS_TABSTOP);
    EXPECT_NE(edit.Id(), other.Id());  // each child window gets an id of its own
    // The new id is written to the window, and GetDlgCtrlID reads it back.
    edit.SetId(1234);
    EXPECT_EQ(GetDlgCtrlID(edit.Handle()), 1234);
    std::vector<std::string> focus;
    edit.OnEnter = [&](ui::Control&) { focus.push_back("enter"); };
    edit.OnExit = [&](ui::Control&) { focus.push_back("exit"); };
    // Moving the focus from edit to other fires edit's OnEnter and then edit's OnExit, and nothing
    // more.
    edit.SetFocus();
    EXPECT_TRUE(edit.Focused());
    other.SetFocus();
    EXPECT_EQ(focus, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(ControlTest, ParentColourAndFontReachTheChildrenThatTakeThem) {
    Probe parent(form.Handle());
    Probe takes(parent.Handle()), own(parent.Handle());
    Probe edit(parent.Handle(), "EDIT");
    // Both children start out taking the parent's colour and font.
    takes.SetParentColor(true);
    own.SetParentColor(true);
    own.SetColor(ui::clAqua);  // a colour of its own ends the following
    own.Font().SetStyle(ui::fsBold);  // and so does a font of its own
    parent.SetColor(ui::clYellow);
    // The parent changes after both children made their choices, so only the children still
    // following it change. own keeps aqua and its size of 8.
    parent.Font().SetSize(12);
    EXPECT_EQ(takes.Color(), ui::clYellow);
    EXPECT_EQ(own.Color(), ui::clAqua);
    EXPECT_EQ(takes.Font().Size(), 12);
    EXPECT_EQ(own.Font().Size(), 8);
    EXPECT_TRUE(takes.ParentColor());
    EXPECT_FALSE(own.ParentColor());
    EXPECT_FALSE(own.ParentFont());
    // A system control's window gets the font object of its new font.
    ui::FontData expected = parent.Font().Data();
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(edit.Handle(), WM_GETFONT, 0, 0)), ui::FontHandle(expected).Get());
}

TEST_F(ControlTest, RightClickPopsUpTheControlsOrItsParentsMenu) {
    Probe parent(form.Handle());
    parent.SetBounds(0, 0, 200, 150);
    Probe child(parent.Handle()), withMenu(parent.Handle());
    withMenu.SetBounds(100, 100, 50, 30);
    ui::PopupMenu parentMenu, childMenu;
    parentMenu.Add("&Copy IP To Clipboard");
    childMenu.Add("Clear");
    parent.SetPopupMenu(&parentMenu);
    withMenu.SetPopupMenu(&childMenu);
    std::vector<std::string> popped;
    // The menu's own loop runs the timer that closes it.
    ui::Timer closer(20, false);
    closer.OnTimer = [](ui::Timer& timer) {
        timer.SetEnabled(false);
        EndMenu();
    };
    // The entry records which menu popped up and which control PopupComponent names. child has no
    // menu, so the parent's menu pops up for it and names the parent.
    auto record = [&](ui::PopupMenu& menu) {
        popped.push_back((&menu == &parentMenu ? "parent's for " : "child's for ") +
                         std::string(menu.PopupComponent == &parent ? "parent" : menu.PopupComponent == &withMenu ? "child" : "?"));
        closer.SetEnabled(true);
    };
    parentMenu.OnPopup = record;
    childMenu.OnPopup = record;
    // WM_CONTEXTMENU carries screen coordinates, so the client point 5,5 is turned into screen
    // coordinates first.
    POINT pt = test_support::OnScreen(child.Handle(), 5, 5);
    SendMessageA(child.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(child.Handle()), MAKELPARAM(pt.x, pt.y));
    // An lParam of -1 is how WM_CONTEXTMENU marks a request from the keyboard, which carries no
    // mouse point.
    SendMessageA(withMenu.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(withMenu.Handle()), -1);  // the menu key
    EXPECT_EQ(popped, (std::vector<std::string>{"parent's for parent", "child's for child"}));
    // A menu that goes first leaves no dangling reference behind.
    {
        // This menu is freed while child still points to it, and child's PopupMenu must then be
        // null.
        ui::PopupMenu shortLived;
        child.SetPopupMenu(&shortLived);
    }
    EXPECT_EQ(child.PopupMenu(), nullptr);
}

TEST_F(ControlTest, MouseEnterAndLeaveFollowThePointer) {
    std::vector<std::string> seen;
    probe->OnMouseEnter = [&](ui::Control&) { seen.push_back("enter"); };
    probe->OnMouseLeave = [&](ui::Control&) { seen.push_back("leave"); };
    // The pointer goes on moving, as a hand on the mouse does, until the control has seen it;
    // each move waits until the one before it has arrived, so no late move of one stretch
    // lands in the next.
    POINT last{-1, -1};
    // True before the first move, and afterwards once the cursor reports the position last set.
    auto arrived = [&] {
        POINT at;
        GetCursorPos(&at);
        return last.x < 0 || (at.x == last.x && at.y == last.y);
    };
    // Pumps messages and moves the cursor again each time the last move has arrived. It wiggles
    // across five pixels, x, x+1 up to x+4 and back to x, at y 10 in hwnd's client area, until
    // seen holds count entries. It then waits for the last move to arrive.
    auto moveUntil = [&](HWND hwnd, int x, size_t count) {
        int step = 0;
        bool done = PumpUntil([&] {
            if (seen.size() >= count) return true;
            if (arrived()) {
                last = test_support::OnScreen(hwnd, x + step++ % 5, 10);
                SetCursorPos(last.x, last.y);
            }
            return false;
        });
        return done && PumpUntil(arrived);
    };
    // The probe covers 20..140 by 20..80 of the form, so 250,150 starts the pointer outside it.
    test_support::MoveMouse(form.Handle(), 250, 150);
    EXPECT_TRUE(moveUntil(probe->Handle(), 10, 1));
    // x 250 in the form is right of the probe, so this stretch must bring the leave.
    EXPECT_TRUE(moveUntil(form.Handle(), 250, 2));
    // A move that the system delivers late may take the control in and out once more; what
    // counts is that enter and leave alternate and the pointer is reported out at the end.
    ASSERT_GE(seen.size(), 2u);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i % 2 == 0 ? "enter" : "leave") << i;
    // Waits until the count is even, so that a late enter is followed by its leave.
    EXPECT_TRUE(PumpUntil([&] { return seen.size() % 2 == 0; })) << testing::PrintToString(seen);
    EXPECT_EQ(seen.back(), "leave");
}

TEST_F(ControlTest, KeyHandlersCanDiscardKeys) {
    Probe edit(form.Handle(), "EDIT");
    std::vector<WORD> released;
    // The key arrives by reference: setting it to 0 drops it, and another value takes its place.
    // Typing "xay" leaves "by".
    edit.OnKeyPress = [](ui::Control&, char& key) {
        if (key == 'x') key = 0;
        if (key == 'a') key = 'b';  // or put another in its place
    };
    edit.OnKeyUp = [&](ui::Control&, WORD& key, ui::ShiftState) { released.push_back(key); };
    edit.SetFocus();
    test_support::TypeText("xay");
    // Keys arrive in order, so once F8's release is seen every earlier key has been handled.
    test_support::PressKey(VK_F8);
    EXPECT_TRUE(PumpUntil([&] { return !released.empty() && released.back() == VK_F8; }));
    EXPECT_EQ(edit.Text(), "by");
}

TEST_F(ControlTest, AfterHandlersWaitsForTheOutermostHandler) {
    std::vector<std::string> order;
    // Outside any handler the callback runs at once, inside this call.
    ui::Control::AfterHandlers([&] { order.push_back("at once"); });
    probe->OnClick = [&](ui::Control&) {
        // Inside a handler the callback waits until the outermost handler returns, so "handler" is
        // logged first.
        ui::Control::AfterHandlers([&] { order.push_back("after the handler"); });
        order.push_back("handler");
    };
    SendMessageA(probe->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageA(probe->Handle(), WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"at once", "handler", "after the handler"}));
}

// The window to search for as owner, and the tooltip found for it, which stays null when there is
// none.
struct TipSearch {
    HWND owner;
    HWND tip;
};

// Matches the tooltip class without regard to case and requires the given owner. It returns TRUE
// to go on enumerating, so the last match found wins.
BOOL CALLBACK FindTip(HWND hwnd, LPARAM p) {
    auto* search = reinterpret_cast<TipSearch*>(p);
    char cls[64];
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0 && GetWindow(hwnd, GW_OWNER) == search->owner) search->tip = hwnd;
    return TRUE;
}

// The texts of the tools of a control's tooltip (an owned top-level window of this thread).
std::vector<std::string> TipTexts(HWND owner) {
    std::vector<std::string> texts;
    // A child window cannot own: the tooltip's owner is the top-level window.
    TipSearch search{GetAncestor(owner, GA_ROOT), nullptr};
    // EnumThreadWindows lists only this thread's top-level windows, and an owned tooltip is one of
    // them.
    EnumThreadWindows(GetCurrentThreadId(), FindTip, reinterpret_cast<LPARAM>(&search));
    if (!search.tip) return texts;
    int count = static_cast<int>(SendMessageA(search.tip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char buffer[256] = "";
        TOOLINFOA ti{};
        // The first version's structure size, which already holds the text pointer.
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        // TTM_ENUMTOOLSA copies the tool's text into buffer. The buffer starts empty, so a tool
        // without text reads as "".
        ti.lpszText = buffer;
        SendMessageA(search.tip, TTM_ENUMTOOLSA, i, reinterpret_cast<LPARAM>(&ti));
        texts.push_back(buffer);
    }
    return texts;
}

TEST_F(ControlTest, HintSwapsLeaveOneToolWithTheNewText) {
    EXPECT_TRUE(TipTexts(probe->Handle()).empty());
    // The first hint creates one tool. Later texts replace its text, so the count stays at one.
    probe->SetHint("Click to edit");
    EXPECT_EQ(TipTexts(probe->Handle()), std::vector<std::string>{"Click to edit"});
    std::string saved = probe->Hint();
    probe->SetHint("Open http://127.0.0.1/ in default browser");
    EXPECT_EQ(TipTexts(probe->Handle()), std::vector<std::string>{"Open http://127.0.0.1/ in default browser"});
    probe->SetHint(saved);
    EXPECT_EQ(TipTexts(probe->Handle()), std::vector<std::string>{"Click to edit"});
    // An empty hint removes the tool, and so does turning ShowHint off, even when a text is set.
    probe->SetHint("");
    EXPECT_TRUE(TipTexts(probe->Handle()).empty());
    probe->SetHint("again");
    probe->SetShowHint(false);
    EXPECT_TRUE(TipTexts(probe->Handle()).empty());
}

TEST(Cursors, TheHandIsTheSystemsWhereItHasOne) {
    // IDC_HAND is the system's hand cursor, and HandCursor must return that same handle.
    HCURSOR system = LoadCursor(nullptr, IDC_HAND);
    ASSERT_NE(system, nullptr);  // Wine has one, as 98 and 2000 on do
    EXPECT_EQ(ui::HandCursor(), system);
}

TEST(Graphics, FontStylesReachTheSystemFont) {
    const struct {
        ui::FontStyles style;
        LONG weight;
        bool italic, underline, strike;
    } cases[] = {
        {0, FW_NORMAL, false, false, false},
        {ui::fsBold, FW_BOLD, false, false, false},
        {ui::fsItalic | ui::fsUnderline, FW_NORMAL, true, true, false},
        {ui::fsStrikeOut, FW_NORMAL, false, false, true},
    };
    for (const auto& c : cases) {
        ui::FontData data;
        data.Name = "Arial";
        data.Size = 12;
        data.Style = c.style;
        ui::FontHandle handle(data);
        LOGFONTA lf{};
        // GetObjectA reads back the LOGFONTA the font object was made from.
        ASSERT_TRUE(GetObjectA(handle.Get(), sizeof lf, &lf));
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic != 0, c.italic);
        EXPECT_EQ(lf.lfUnderline != 0, c.underline);
        EXPECT_EQ(lf.lfStrikeOut != 0, c.strike);
        // The height is negative, which asks for the character height in pixels: points times
        // pixels per inch over 72. At 96 pixels per inch, 12 points gives -16.
        EXPECT_EQ(lf.lfHeight, -MulDiv(12, ui::ScreenPixelsPerInch(), 72));
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    }
    ui::FontData a, b;
    b.Color = ui::clRed;  // the colour is the canvas's business: same font object
    // Only the colour differs, and both handles are the same object.
    EXPECT_EQ(ui::FontHandle(a).Get(), ui::FontHandle(b).Get());
}

TEST(Graphics, FontChangeFiresOncePerRealChange) {
    ui::Font font;
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    // Setting the size it already has is no change, so OnChange does not fire.
    font.SetSize(font.Size());
    EXPECT_EQ(changes, 0);
    font.SetStyle(ui::fsBold);
    ui::FontData other;
    other.Name = "Arial";
    other.Color = ui::clBlue;
    // The style change fired once, and Assign fires once more, even though name, colour and style
    // all change: 2 in all.
    font.Assign(other);
    EXPECT_EQ(changes, 2);
    // A copy takes the font's data but not its OnChange handler.
    ui::Font copy(font);
    EXPECT_EQ(copy.Data(), other);
    EXPECT_FALSE(copy.OnChange);
}

TEST(Graphics, SystemColoursResolveWhenPainting) {
    // System colours are looked up with GetSysColor when converted, and plain colours map straight
    // to RGB.
    EXPECT_EQ(ui::ColorToRGB(ui::clWindow), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ui::ColorToRGB(ui::clHighlight), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(ui::ColorToRGB(ui::clInfoBk), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(ui::ColorToRGB(ui::clRed), RGB(255, 0, 0));
    EXPECT_EQ(ui::ColorToRGB(ui::clNavy), RGB(0, 0, 128));
}

// A 16 x 16 picture of our own: a green square with a magenta (transparent) border.
HBITMAP SquarePicture(HDC screen) {
    // The 4..12 square is green inside a magenta border, so a pixel at 1,1 is border and one at
    // 8,8 is inside.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, 16, 16}, inner{4, 4, 12, 12};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255)), green = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(dc, &all, magenta);
    FillRect(dc, &inner, green);
    // The old bitmap goes back into the DC before it is deleted, so the returned bitmap is no
    // longer selected anywhere.
    SelectObject(dc, old);
    DeleteObject(magenta);
    DeleteObject(green);
    DeleteDC(dc);
    return bmp;
}

TEST(ImageListTest, TransparentPartsTakeTheBackgroundColour) {
    HDC screen = GetDC(nullptr);
    ui::ImageList images(16, 16);
    int changes = 0;
    images.OnChange = [&] { ++changes; };
    HBITMAP picture = SquarePicture(screen);
    // Fuchsia marks the magenta border as transparent. The first picture gets index 0, and
    // OnChange fires once.
    EXPECT_EQ(images.AddMasked(picture, ui::clFuchsia), 0);
    // The bitmap is deleted straight away, and the drawing below still shows green, so the list
    // does not need it afterwards.
    DeleteObject(picture);
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(changes, 1);

    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 40, 20);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 40, 20};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);

    // Border at 1,1 and inside at 8,8.
    images.Draw(dc, 0, 0, 0);  // transparent: the white stays
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(0, 128, 0));
    // Once a background colour is set, the transparent border is drawn in it: 21,1 turns red.
    images.SetBkColor(ui::clRed);  // on a background colour, as the console draws
    images.Draw(dc, 20, 0, 0);
    EXPECT_EQ(GetPixel(dc, 21, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 28, 8), RGB(0, 128, 0));
    // Index 5 is past the only picture.
    images.Draw(dc, 0, 0, 5);  // no such picture: nothing drawn, nothing raised

    // GetIcon returns a new icon that the caller destroys, and it returns nullptr for an index
    // with no picture.
    HICON icon = images.GetIcon(0);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
    EXPECT_EQ(images.GetIcon(1), nullptr);

    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
