// The tray icon in-process under Wine, with the shell call replaced by a recorder: the record,
// the order of the requests, hint and picture changes, mouse events, the menu and its default
// item, the shell's restart and the animation.
#include "components/tray_icon.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "components/icon_file.h"
#include "freed_memory.h"
#include "pump.h"
#include "ui/application.h"
#include "ui/timer.h"

namespace {

// One recorded shell request: the message, a copy of the record taken at the moment of the call,
// and the calling thread, which the animation test compares with its own thread.
struct Call {
    DWORD message;
    NOTIFYICONDATAA record;
    DWORD thread;
};

// Builds an icon file holding a single 16 by 16 image whose 256 pixels all have the given colour,
// so different colours give different pictures.
std::string IconImage(uint32_t colour) {
    return EncodeIconFile({{16, 16, std::vector<uint32_t>(256, colour)}});
}

// Loads that picture into the icon through a memory stream.
void Load(TIcon& icon, uint32_t colour) {
    std::string image = IconImage(colour);
    MemoryStream s;
    s.Write(image.data(), image.size());
    // Write leaves the position at the end of the stream, so without the seek LoadFromStream would
    // find nothing to read.
    s.Seek(0, Stream::Origin::Beginning);
    icon.LoadFromStream(s);
}

using test_support::PumpUntil;

// Waits for a timer of twice the animation's interval, started now: a frame that was due would
// have come before it.
void WaitPastAFrame(const TTrayIcon& tray) {
    bool fired = false;
    // For example, an Interval of 50 gives a 100 ms sentinel; the test fails if PumpUntil gives up
    // before the sentinel has fired.
    ui::Timer sentinel(2u * tray.Interval, true);
    sentinel.OnTimer = [&](ui::Timer&) { fired = true; };
    ASSERT_TRUE(PumpUntil([&] { return fired; }));
}

class TrayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tray = std::make_unique<TTrayIcon>();
        // Every request is recorded; an add is answered with addResult so a test can make it fail,
        // and every other request succeeds.
        tray->ShellNotify = [this](DWORD message, NOTIFYICONDATAA* data) {
            calls.push_back({message, *data, GetCurrentThreadId()});
            return message == NIM_ADD ? addResult : TRUE;
        };
    }
    // The tray is freed while the fixture is still whole, so the delete that its destruction sends
    // still lands in calls.
    void TearDown() override { tray.reset(); }

    // The requests since the last look, as letters: D delete, A add, M modify.
    std::string Requests() {
        // Moves calls into seen, so a test can inspect the records of the requests it has just
        // counted, and clears calls so the next look reports only newer requests.
        std::string s;
        // Any message other than an add or a delete counts as a modify.
        for (const Call& c : calls) s += c.message == NIM_ADD ? 'A' : c.message == NIM_DELETE ? 'D' : 'M';
        seen = calls;
        calls.clear();
        return s;
    }
    // Puts the icon into the notification area with a picture and a hint, then discards those
    // requests so the test starts from an empty record.
    void Show(const std::string& hint = "Orvane Pellar v2.1.3") {
        Load(tray->Icon(), 0xFF3060C0);
        tray->SetHint(hint);
        Requests();
    }
    // SendMessageA is synchronous, so every handler has run when Callback returns; the mouse
    // message travels in lParam, with wParam zero.
    void Callback(UINT mouseMessage) { SendMessageA(tray->WindowHandle(), WM_TRAY_CALLBACK, 0, mouseMessage); }

    // calls gathers the requests not yet looked at; seen holds the batch that Requests last
    // returned.
    std::vector<Call> calls, seen;
    // What the recorder answers to an add request.
    BOOL addResult = TRUE;
    std::unique_ptr<TTrayIcon> tray;
};

TEST_F(TrayFixture, NothingShowsUntilThereIsAPicture) {
    EXPECT_EQ(Requests(), "");
    tray->SetHint("no picture yet");
    // Both SetHint and Loaded start an activation, and each activation sends one delete.
    tray->Loaded();
    EXPECT_EQ(Requests(), "DD");  // every activation starts with a delete; no picture, no add
    EXPECT_FALSE(tray->InTray());
    Load(tray->Icon(), 0xFF00FF00);
    // The picture makes the next activation complete: a delete, then the add.
    EXPECT_EQ(Requests(), "DA");
    EXPECT_TRUE(tray->InTray());
}

TEST_F(TrayFixture, TheRecordIsTheShellsFirstForm) {
    tray->SetHint("Orvane Pellar v2.1.3");
    Load(tray->Icon(), 0xFF00FF00);
    // SetHint gives one delete without a picture, and Load then gives a delete and an add;
    // seen.back() is that add.
    ASSERT_EQ(Requests(), "DDA");
    const NOTIFYICONDATAA& r = seen.back().record;
    EXPECT_EQ(r.cbSize, 88u);
    EXPECT_EQ(r.hWnd, tray->WindowHandle());
    EXPECT_EQ(r.uID, 0u);
    EXPECT_EQ(r.uFlags, 7u);
    EXPECT_EQ(r.uCallbackMessage, 45140u);
    EXPECT_EQ(r.hIcon, tray->Icon().Handle());
    EXPECT_STREQ(r.szTip, "Orvane Pellar v2.1.3");
}

// The tip is the part of the hint before the first '|', cut to 63 characters; for example, 70 'y's
// followed by "|z" give the 70 'y's, cut to 63.
TEST_F(TrayFixture, TheTipIsTheShortHintCutTo63) {
    const std::string long100(100, 'x');
    const struct {
        std::string hint, tip, requests;
    } cases[] = {
        {"Orvane Pellar: 127.0.0.1", "Orvane Pellar: 127.0.0.1", "DA"},
        {long100, std::string(63, 'x'), "DA"},
        {"short|" + long100, "short", "DA"},
        {std::string(70, 'y') + "|z", std::string(63, 'y'), "DA"},
        // An empty tip is followed by a modify request.
        {"", "", "DAM"},
        {"|only the long part", "", "DAM"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh tray with its own recorder; freeing the previous tray sends a
        // delete, which the Requests call after SetHint discards together with SetHint's own
        // delete.
        tray = std::make_unique<TTrayIcon>();
        tray->ShellNotify = [this](DWORD message, NOTIFYICONDATAA* data) {
            calls.push_back({message, *data, GetCurrentThreadId()});
            return TRUE;
        };
        tray->SetHint(c.hint);
        Requests();
        Load(tray->Icon(), 0xFF808080);
        EXPECT_EQ(Requests(), c.requests) << c.hint;
        // seen.back() is the add or, when the tip is empty, the modify that follows it.
        EXPECT_EQ(std::string(seen.back().record.szTip), c.tip) << c.hint;
    }
}

TEST_F(TrayFixture, HintChangesModifyAtOnceAndTheSameHintSendsNothing) {
    Show("Orvane Pellar: Checking...");
    // The hint that Show already set, so no request is sent.
    tray->SetHint("Orvane Pellar: Checking...");
    EXPECT_EQ(Requests(), "");
    tray->SetHint("Orvane Pellar: 127.0.0.1");
    ASSERT_EQ(Requests(), "M");
    EXPECT_STREQ(seen[0].record.szTip, "Orvane Pellar: 127.0.0.1");
}

TEST_F(TrayFixture, PictureChangesFollowTheLiveIcon) {
    Show();
    Load(tray->Icon(), 0xFFFF0000);  // a new image into the live icon object
    ASSERT_EQ(Requests(), "M");
    EXPECT_EQ(seen[0].record.hIcon, tray->Icon().Handle());
    TIcon other;
    Load(other, 0xFF0000FF);
    // The record's handle is compared with tray->Icon() as it stands after SetIcon.
    tray->SetIcon(other);
    ASSERT_EQ(Requests(), "M");
    EXPECT_EQ(seen[0].record.hIcon, tray->Icon().Handle());
    // An empty picture removes the icon; a picture again adds it.
    tray->SetIcon(TIcon());
    EXPECT_EQ(Requests(), "D");
    EXPECT_FALSE(tray->InTray());
    tray->SetIcon(other);
    // Like every activation, the add is preceded by a delete.
    EXPECT_EQ(Requests(), "DA");
    EXPECT_TRUE(tray->InTray());
}

TEST_F(TrayFixture, AFailedAddIsTriedAgainAtTheNextChange) {
    addResult = FALSE;
    Load(tray->Icon(), 0xFF00FF00);
    EXPECT_EQ(Requests(), "DA");  // no modify after a failed add, even with an empty tip
    EXPECT_FALSE(tray->InTray());
    addResult = TRUE;
    tray->SetHint("again");
    // After a failed add, a hint change does a fresh delete and add rather than a modify.
    EXPECT_EQ(Requests(), "DA");
    EXPECT_TRUE(tray->InTray());
}

TEST_F(TrayFixture, ActiveShowsAndHides) {
    Show();
    tray->SetActive(true);
    // Activating an icon that is already active sends nothing.
    EXPECT_EQ(Requests(), "");
    tray->SetActive(false);
    EXPECT_EQ(Requests(), "D");
    tray->SetHint("hidden");  // not shown while inactive
    EXPECT_EQ(Requests(), "");
    tray->SetActive(true);
    EXPECT_EQ(Requests(), "DA");
    tray.reset();
    // Freeing an active tray takes its icon away.
    EXPECT_EQ(Requests(), "D");
}

TEST_F(TrayFixture, AShellRestartAddsTheIconAgain) {
    Show();
    // The shell announces a new notification area to every top-level window.
    PostMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    // The broadcast is posted, not sent, so messages are pumped until both requests have arrived.
    ASSERT_TRUE(PumpUntil([&] { return calls.size() >= 2; }));
    EXPECT_EQ(Requests(), "DA");
    EXPECT_TRUE(tray->InTray());
    // An inactive icon stays away.
    tray->SetActive(false);
    Requests();
    // Sent straight to the tray's window, so any request it caused would already be in calls.
    SendMessageA(tray->WindowHandle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_EQ(Requests(), "");
}

// Mouse events written down as "down L +left": the button and the button bits of the shift state.
class MouseLog {
public:
    explicit MouseLog(TTrayIcon& tray) {
        // Each assignment replaces the tray's earlier handler, so the newest MouseLog receives
        // every event from then on.
        tray.OnMouseDown = [this](TTrayIcon&, ui::MouseButton b, ui::ShiftState s, int x, int y) { Add("down", b, s, x, y); };
        tray.OnMouseUp = [this](TTrayIcon&, ui::MouseButton b, ui::ShiftState s, int x, int y) { Add("up", b, s, x, y); };
        tray.OnClick = [this](TTrayIcon&, ui::MouseButton b, ui::ShiftState s, int x, int y) { Add("click", b, s, x, y); };
        tray.OnDblClick = [this](TTrayIcon&) { events.push_back("dblclick"); };
        tray.OnMouseMove = [this](TTrayIcon&, ui::ShiftState, int x, int y) {
            events.push_back("move");
            CheckPosition(x, y);
        };
    }
    std::vector<std::string> events;

private:
    void Add(const char* what, ui::MouseButton b, ui::ShiftState s, int x, int y) {
        // Any button other than left or right is written as M.
        std::string e = std::string(what) + (b == ui::MouseButton::Left ? " L" : b == ui::MouseButton::Right ? " R" : " M");
        if (s & ui::ssLeft) e += " +left";
        if (s & ui::ssRight) e += " +right";
        if (s & ui::ssMiddle) e += " +middle";
        if (s & ui::ssDouble) e += " +double";
        events.push_back(e);
        CheckPosition(x, y);
    }
    // The coordinates given to a handler must equal the cursor position, because the callback
    // message itself carries no position.
    static void CheckPosition(int x, int y) {
        POINT pt;
        GetCursorPos(&pt);
        EXPECT_EQ(x, pt.x);
        EXPECT_EQ(y, pt.y);
    }
};

using Events = std::vector<std::string>;

TEST_F(TrayFixture, MouseCallbacksBecomeEvents) {
    const struct {
        const char* what;
        std::vector<UINT> messages;
        Events events;
    } cases[] = {
        {"left click", {513, 514}, {"down L +left", "click L +left", "up L +left"}},
        {"left double click",
         {513, 514, 515, 514},
         {"down L +left", "click L +left", "up L +left", "dblclick", "down L +double", "up L +left"}},
        {"right click, no menu", {516, 517}, {"down R +right", "click R +right", "up R +right"}},
        {"right up alone", {517}, {"up R +right"}},
        {"left up alone", {514}, {"up L +left"}},
        {"middle never clicks", {519, 520}, {"down M +middle", "up M +middle"}},
        {"right double", {518}, {"down R +double"}},
        {"middle double", {521}, {"down M +double"}},
        {"move", {512}, {"move"}},
        {"something else", {0x0400, 0x0201 + 100}, {}},
    };
    // The cursor is put at a known point, so CheckPosition compares fixed coordinates.
    SetCursorPos(100, 120);
    for (const auto& c : cases) {
        // A fresh log for each case replaces the handlers set by the previous case's log.
        MouseLog log(*tray);
        Show();
        for (UINT m : c.messages) Callback(m);
        EXPECT_EQ(log.events, c.events) << c.what;
        tray->SetActive(false);  // every activation forgets pressed buttons
        tray->SetActive(true);
    }
}

TEST_F(TrayFixture, DisabledIgnoresTheMouse) {
    MouseLog log(*tray);
    ui::PopupMenu menu;
    // Double clicking would run this default item if the tray were enabled; shown proves it never
    // runs.
    menu.Add("&Show").Default = true;
    bool shown = false;
    menu.Items()[0]->OnClick = [&](ui::MenuItem&) { shown = true; };
    tray->SetPopupMenu(&menu);
    Show();
    tray->SetEnabled(false);
    // A full sequence of left presses, releases and a double click, followed by a right click.
    for (UINT m : {513u, 514u, 515u, 514u, 516u, 517u}) Callback(m);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(shown);
}

// Runs the default item that is enabled; when there is none, OnDblClick fires instead. For
// example, a disabled default Show with a default Exit runs Exit.
TEST_F(TrayFixture, ADoubleClickRunsTheMenusDefaultItem) {
    const struct {
        const char* what;
        bool firstDefault, firstEnabled, secondDefault;
        const char* ran;
    } cases[] = {
        {"first item is the default", true, true, false, "Show"},
        {"a later default item", false, true, true, "Exit"},
        {"the default item is disabled", true, false, false, "dblclick"},
        {"disabled default, a later enabled one", true, false, true, "Exit"},
        {"no default item", false, true, false, "dblclick"},
    };
    for (const auto& c : cases) {
        std::string ran;
        ui::PopupMenu menu;
        ui::MenuItem& show = menu.Add("&Show", [&](ui::MenuItem&) { ran = "Show"; });
        // A separator between the two items.
        menu.Add("-");
        ui::MenuItem& exit = menu.Add("E&xit", [&](ui::MenuItem&) { ran = "Exit"; });
        show.Default = c.firstDefault;
        show.Enabled = c.firstEnabled;
        exit.Default = c.secondDefault;
        // Each case's menu is destroyed at the end of its iteration, after a new one has replaced
        // it in the tray.
        tray->SetPopupMenu(&menu);
        tray->OnDblClick = [&](TTrayIcon&) { ran = "dblclick"; };
        Show();
        Callback(WM_LBUTTONDBLCLK);
        EXPECT_EQ(ran, c.ran) << c.what;
    }
    EXPECT_EQ(tray->PopupMenu(), nullptr);  // the last menu is gone, and the tray let go of it
}

// Watches for the menu window while the menu's own loop runs, and closes it.
struct MenuCloser {
    bool sawMenu = false;
    // Ticks every 100 ms and keeps firing while the menu's own message loop runs.
    ui::Timer timer{100, true};
    MenuCloser() {
        timer.OnTimer = [this](ui::Timer&) {
            // "#32768" is the window class of a popup menu.
            HWND menu = FindWindowA("#32768", nullptr);
            if (menu && IsWindowVisible(menu)) sawMenu = true;
            // Called on every tick, even when no menu is found, so the call that opened the menu
            // can return.
            EndMenu();
        };
    }
};

TEST_F(TrayFixture, ARightClickPopsUpTheMenuOnRelease) {
    MouseLog log(*tray);
    ui::PopupMenu menu;
    menu.Add("&Show").Default = true;
    tray->SetPopupMenu(&menu);
    Show();
    MenuCloser closer;
    Callback(WM_RBUTTONDOWN);
    // Pressing the button does not open the menu.
    EXPECT_FALSE(closer.sawMenu);
    // The release opens the menu, and this call returns only after the closer has ended it.
    Callback(WM_RBUTTONUP);
    EXPECT_TRUE(closer.sawMenu);
    EXPECT_EQ(menu.PopupComponent, tray.get());
    EXPECT_EQ(log.events, (Events{"down R +right", "up R +right"}));  // no click when the menu showed
}

// Picks a menu item by its underlined letter as soon as the menu shows.
struct MenuChooser {
    char key;
    // Ticks every 20 ms until the menu appears; 'x' is the underlined letter of E&xit.
    ui::Timer timer{20, true};
    explicit MenuChooser(char k) : key(k) {
        timer.OnTimer = [this](ui::Timer&) {
            HWND menu = FindWindowA("#32768", nullptr);
            // A character message sent to the visible menu window chooses the item with that
            // underlined letter.
            if (menu && IsWindowVisible(menu)) PostMessageA(menu, WM_CHAR, static_cast<WPARAM>(key), 0);
        };
    }
};

TEST_F(TrayFixture, AHandlerThatFreesTheTrayEndsItsCallbackCleanly) {
    // The Exit item of a tray menu, or any event handler, may free the tray icon: nothing of it
    // may be used after the handler returns.
    const struct {
        const char* what;
        std::vector<UINT> messages;
        bool exitIsDefault;
        bool freeOnClick;
    } cases[] = {
        {"Exit chosen from the menu", {WM_RBUTTONDOWN, WM_RBUTTONUP}, false, false},
        {"Exit as the default item of a double click", {WM_LBUTTONDBLCLK}, true, false},
        {"a click handler", {WM_LBUTTONDOWN, WM_LBUTTONUP}, false, true},
    };
    for (const auto& c : cases) {
        tray = std::make_unique<TTrayIcon>();
        tray->ShellNotify = [this](DWORD message, NOTIFYICONDATAA* data) {
            calls.push_back({message, *data, GetCurrentThreadId()});
            return TRUE;
        };
        ui::PopupMenu menu;
        menu.Add("&Show");
        menu.Add("E&xit", [&](ui::MenuItem&) { tray.reset(); }).Default = c.exitIsDefault;
        tray->SetPopupMenu(&menu);
        if (c.freeOnClick) tray->OnClick = [&](TTrayIcon&, ui::MouseButton, ui::ShiftState, int, int) { tray.reset(); };
        Show();
        MenuChooser chooser('x');
        // The handle is saved first, because the tray may be freed during the callbacks.
        const HWND window = tray->WindowHandle();
        // Sent straight to the saved window rather than through Callback, which would read the
        // freed tray.
        for (UINT m : c.messages) SendMessageA(window, WM_TRAY_CALLBACK, 0, m);
        EXPECT_EQ(tray, nullptr) << c.what;
        EXPECT_EQ(Requests(), "D") << c.what;  // freed once, the icon taken away once
        // The tray's window goes with the tray.
        EXPECT_FALSE(IsWindow(window)) << c.what;
        // The menu no longer refers to the freed tray.
        EXPECT_EQ(menu.PopupComponent, nullptr) << c.what;
    }
}

// With the menu unable to pop up, a right press and release give the same three events as any
// other click.
TEST_F(TrayFixture, NoMenuMeansARightClick) {
    const struct {
        const char* what;
        bool autoPopup, active;
    } cases[] = {{"menu does not pop up by itself", false, true}, {"tray icon not active", true, false}};
    for (const auto& c : cases) {
        MouseLog log(*tray);
        ui::PopupMenu menu;
        menu.Add("&Show");
        menu.AutoPopup = c.autoPopup;
        tray->SetPopupMenu(&menu);
        Show();
        // An inactive icon still gets the callback here, but must not show the menu.
        tray->SetActive(c.active);
        MenuCloser closer;
        Callback(WM_RBUTTONDOWN);
        Callback(WM_RBUTTONUP);
        EXPECT_FALSE(closer.sawMenu) << c.what;
        EXPECT_EQ(log.events, (Events{"down R +right", "click R +right", "up R +right"})) << c.what;
        // Reactivated for the next case, whose Show relies on an active tray.
        tray->SetActive(true);
    }
}

TEST_F(TrayFixture, AFailingHandlerIsReportedAndTheTrayGoesOn) {
    std::vector<std::string> reported;
    // The exception thrown from the handler is passed to OnException rather than leaving the
    // callback.
    ui::Application::Get().OnException = [&](const std::exception& e) { reported.push_back(e.what()); };
    int clicks = 0;
    tray->OnClick = [&](TTrayIcon&, ui::MouseButton, ui::ShiftState, int, int) {
        // Only the first click throws; the second must still reach the handler, so clicks ends at
        // 2.
        if (++clicks == 1) throw std::runtime_error("handler failed");
    };
    Show();
    Callback(WM_LBUTTONDOWN);
    Callback(WM_LBUTTONUP);
    Callback(WM_LBUTTONDOWN);
    Callback(WM_LBUTTONUP);
    // Cleared before reported, which the handler refers to, goes out of scope.
    ui::Application::Get().OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"handler failed"});
    EXPECT_EQ(clicks, 2);
}

TEST_F(TrayFixture, AnimationCyclesTheFramesOnTheMainThread) {
    Show();
    tray->SetAnimated(true);  // no frames: stays off
    EXPECT_FALSE(tray->Animated());
    EXPECT_EQ(Requests(), "");
    TIconList frames;
    for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        TIcon frame;
        Load(frame, colour);
        frames.Add(&frame);
    }
    tray->SetIcons(frames);
    EXPECT_EQ(Requests(), "M");  // the frames changed; not animated, so the picture is Icon
    // A 50 ms frame interval.
    tray->Interval = 50;
    tray->SetAnimated(true);
    EXPECT_TRUE(tray->Animated());
    EXPECT_EQ(tray->FrameIndex(), 0);
    ASSERT_EQ(Requests(), "M");
    // Turning the animation on shows frame 0 at once.
    EXPECT_EQ(seen[0].record.hIcon, tray->Icons().Get(0)->Handle());
    // Waits for four more frames from the animation timer.
    ASSERT_TRUE(PumpUntil([&] { return calls.size() >= 4; }));
    Requests();
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].message, DWORD(NIM_MODIFY));
        // Frame 0 came with SetAnimated, so the i-th tick shows frame (i + 1) % 3; for example, i
        // = 0 shows frame 1 and i = 2 shows frame 0.
        EXPECT_EQ(seen[i].record.hIcon, tray->Icons().Get(static_cast<int>((i + 1) % 3))->Handle()) << i;
        // The frames are sent from the test's own thread.
        EXPECT_EQ(seen[i].thread, GetCurrentThreadId());
    }
    // While the icon is not in the notification area the frames stand still.
    tray->SetActive(false);
    Requests();
    WaitPastAFrame(*tray);
    EXPECT_EQ(Requests(), "");
    tray->SetActive(true);
    // Only the first two letters are checked, because frames may follow the add at once.
    EXPECT_EQ(Requests().substr(0, 2), "DA");
    tray->SetAnimated(false);
    // Turning the animation off rewinds it to frame 0 and shows Icon again.
    EXPECT_EQ(tray->FrameIndex(), 0);
    ASSERT_EQ(Requests(), "M");
    EXPECT_EQ(seen[0].record.hIcon, tray->Icon().Handle());
    WaitPastAFrame(*tray);
    EXPECT_EQ(Requests(), "");
    // Emptying the frames ends an animation.
    tray->SetAnimated(true);
    // Emptying the list through Icons() turns the animation off.
    tray->Icons().Clear();
    EXPECT_FALSE(tray->Animated());
}

TEST_F(TrayFixture, AnEmptyFrameRemovesTheIcon) {
    Show();
    TIconList frames;
    // One frame with no picture.
    frames.AddIcon(nullptr);
    tray->SetIcons(frames);
    tray->SetAnimated(true);
    EXPECT_TRUE(tray->Animated());
    EXPECT_FALSE(tray->InTray());
    // SetIcons gives a modify showing Icon; animating then shows the empty frame, which removes
    // the icon.
    EXPECT_EQ(Requests(), "MD");
}

}  // namespace
