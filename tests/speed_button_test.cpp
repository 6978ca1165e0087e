// The speed button on real windows under Wine: presses and releases, groups, the repeat timer,
// hot tracking of a flat button, the pictures of each state, the frames, the caption's alignment,
// the drop-down menu, transparency, the parent's font, a button deleted by its own click, the
// modal result and the accelerator on a form, the pictures made again when the form hears of new
// system colours, and a screenshot of buttons in every state (speed_button.png in the working
// folder).
#include "components/speed_button.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/at_scope_end.h"
#include "freed_memory.h"
#include "gdi_test_support.h"
#include "screen_shot.h"
#include "test_form.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/graphics.h"
#include "ui/panel.h"
#include "ui/popup_menu.h"
#include "ui/timer.h"
#include "user_input.h"

namespace {

using test_support::MakeGlyph;
using test_support::PumpUntil;
using test_support::Rgb;
using test_support::WindowPixel;
using S = ButtonState;

const COLORREF kBlue = RGB(0, 0, 255), kGrey = RGB(128, 128, 128), kGreen = RGB(0, 160, 0), kRed = RGB(255, 0, 0);
const COLORREF kYellow = RGB(255, 255, 0);

TestForm& Form() {
    static TestForm* form = [] {
        auto* f = new TestForm("speed button test", 660, 230);
        // Above the windows of other programs' tests, which the real mouse must not hit.
        SetWindowPos(f->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return f;
    }();
    return *form;
}

void Send(TSpeedButton& b, UINT msg, int x, int y, WPARAM keys = 0) {
    SendMessageA(b.Handle(), msg, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}
void Press(TSpeedButton& b, int x = 5, int y = 5) { Send(b, WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
void MoveTo(TSpeedButton& b, int x, int y) { Send(b, WM_MOUSEMOVE, x, y, MK_LBUTTON); }
void Release(TSpeedButton& b, int x = 5, int y = 5) { Send(b, WM_LBUTTONUP, x, y); }
void ClickOn(TSpeedButton& b) {
    Press(b);
    Release(b);
}

// What the button shows at a pixel once it has painted what is pending.
COLORREF PixelOf(TSpeedButton& b, int x, int y) {
    b.Update();
    return WindowPixel(b.Handle(), x, y);
}

POINT OnScreen(const ui::Control& c, int x, int y) {
    POINT p{x, y};
    ClientToScreen(c.Handle(), &p);
    return p;
}

// Moves the mouse over the button until the button takes notice; hot tracking needs the form in
// front, which another program's test may have taken meanwhile.
bool Hover(TSpeedButton& b, int x, int y) {
    const POINT over = OnScreen(b, x, y);
    int wiggle = 0;
    return PumpUntil([&] {
        if (b.MouseOver()) return true;
        if (GetActiveWindow() != Form().Handle()) SetForegroundWindow(Form().Handle());
        SetCursorPos(over.x, over.y + (wiggle ^= 1));  // a move for the button to see
        return false;
    });
}

// Lets a timer of `ms` fire once: whatever a quicker timer was going to do has had its turns.
void LetTimePass(unsigned ms) {
    bool fired = false;
    ui::Timer sentinel(ms);
    sentinel.OnTimer = [&](ui::Timer& t) {
        fired = true;
        t.SetEnabled(false);
    };
    ASSERT_TRUE(PumpUntil([&] { return fired; }));
}

class SpeedButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCursorPos(1000, 740);  // away from every button
        ASSERT_TRUE(test_support::BringToFront(Form().Handle()));
    }

    std::unique_ptr<TSpeedButton> NewButton(int left, int top, int width = 25, int height = 25, HWND parent = nullptr) {
        auto b = std::make_unique<TSpeedButton>(parent ? parent : Form().Handle(), left, top, width, height);
        b->OnClick = [this](ui::Control& sender) { ++clicks[&sender]; };
        b->Update();
        return b;
    }

    std::map<ui::Control*, int> clicks;
};

TEST_F(SpeedButtonTest, ClicksOnlyOnAReleaseInside) {
    auto b = NewButton(10, 10);
    const struct {
        POINT release;
        bool clicks;
        S meanwhile;  // the state while the mouse is there, still held
    } cases[] = {
        {{12, 12}, true, S::Down}, {{24, 24}, true, S::Down},  // the last row and column are inside
        {{25, 24}, false, S::Up},  {{24, 25}, false, S::Up},  {{-1, 0}, false, S::Up},
    };
    for (const auto& c : cases) {
        clicks.clear();
        Press(*b);
        EXPECT_EQ(b->DrawingState(), S::Down);
        EXPECT_EQ(GetCapture(), b->Handle());
        MoveTo(*b, c.release.x, c.release.y);
        EXPECT_EQ(b->DrawingState(), c.meanwhile) << c.release.x << "," << c.release.y;
        Release(*b, c.release.x, c.release.y);
        EXPECT_EQ(clicks[b.get()], c.clicks ? 1 : 0) << c.release.x << "," << c.release.y;
        EXPECT_EQ(b->DrawingState(), S::Up);  // without a group it always snaps back
        EXPECT_NE(GetCapture(), b->Handle());
    }
    // Back inside before the release: it clicks after all.
    clicks.clear();
    Press(*b);
    MoveTo(*b, 40, 40);
    MoveTo(*b, 3, 3);
    EXPECT_EQ(b->DrawingState(), S::Down);
    Release(*b, 3, 3);
    EXPECT_EQ(clicks[b.get()], 1);
}

TEST_F(SpeedButtonTest, ARealMouseClicksOnReleaseOverTheButton) {
    auto b = NewButton(10, 10);
    const POINT inside = OnScreen(*b, 12, 12), outside = OnScreen(*b, 60, 12);
    SetCursorPos(inside.x, inside.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return clicks[b.get()] == 1; }));
    // Pressed, dragged off and released there: the release is seen, and no click.
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return b->DrawingState() == S::Down; }));
    SetCursorPos(outside.x, outside.y);
    EXPECT_TRUE(PumpUntil([&] { return b->DrawingState() == S::Up; }));
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return GetCapture() != b->Handle(); }));
    EXPECT_EQ(clicks[b.get()], 1);
}

TEST_F(SpeedButtonTest, ADisabledButtonDoesNothing) {
    auto b = NewButton(10, 10);
    b->SetCaption("&Help");
    EnableWindow(b->Handle(), FALSE);
    b->Update();
    EXPECT_EQ(b->DrawingState(), S::Disabled);
    ClickOn(*b);
    EXPECT_FALSE(b->DialogChar('h'));
    b->Update();
    EXPECT_EQ(b->DrawingState(), S::Disabled);
    EXPECT_EQ(clicks[b.get()], 0);
    EnableWindow(b->Handle(), TRUE);
    b->Update();
    EXPECT_EQ(b->DrawingState(), S::Up);
    ClickOn(*b);
    EXPECT_EQ(clicks[b.get()], 1);
}

TEST_F(SpeedButtonTest, TheAcceleratorClicks) {
    auto b = NewButton(10, 10);
    const struct {
        const char* caption;
        char key;
        bool handled;
    } cases[] = {
        {"&Help", 'h', true}, {"&Help", 'H', true}, {"&Help", 'e', false}, {"Help", 'h', false}, {"A&&B", 'b', false}};
    for (const auto& c : cases) {
        clicks.clear();
        b->SetCaption(c.caption);
        EXPECT_EQ(b->DialogChar(c.key), c.handled) << c.caption << " " << c.key;
        EXPECT_EQ(clicks[b.get()], c.handled ? 1 : 0) << c.caption << " " << c.key;
    }
}

// A form of the program's kind: two speed buttons (one disabled) beside a push button and an
// edit. One for the whole run, shown only while a test needs it.
class KeysForm : public ui::Form {
public:
    KeysForm()
        : Form(nullptr, {.ClassName = "TSpeedButtonTestForm", .Caption = "speed button keys", .Left = 100,
                         .Top = 400, .Width = 360, .Height = 120, .StayOnTop = true}) {
        Build({
            {&Help, this, {.Left = 8, .Top = 8, .Width = 75, .Height = 25, .Text = "&Help"}},
            {&Off, this, {.Left = 90, .Top = 8, .Width = 75, .Height = 25, .Text = "&Disabled", .Enabled = false}},
            {&Other, this, {.Left = 172, .Top = 8, .Text = "&Other"}},
            {&Edit1, this, {.Left = 8, .Top = 48}},
        });
    }
    TSpeedButton Help, Off;
    ui::Button Other;
    ui::Edit Edit1;
};

KeysForm& Keys() {
    static KeysForm* form = new KeysForm();
    return *form;
}

TEST_F(SpeedButtonTest, AClickGivesItsFormTheModalResult) {
    KeysForm& form = Keys();
    int clicks = 0;
    form.Help.OnClick = [&](ui::Control&) { ++clicks; };
    // 0 is given too.
    form.ModalResult = ui::mrCancel;
    ClickOn(form.Help);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.ModalResult, ui::mrNone);

    // A click with the real mouse ends a modal run with the button's result; a run that goes on
    // after the click is ended with mrAbort.
    form.Help.ModalResult = ui::mrOk;
    const POINT at = OnScreen(form.Help, 20, 12);
    int result = 0;
    {
        test_support::Script script(
            {
                {[&] { return WindowFromPoint(at) == form.Help.Handle(); },
                 [&] { test_support::ClickAt(at); }},
                {[&] { return clicks == 2; }, [&] { form.ModalResult = ui::mrAbort; }},
            },
            [&] { form.ModalResult = ui::mrAbort; });
        result = form.ShowModal();
    }
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(clicks, 2);
    form.Help.ModalResult = ui::mrNone;
    form.Help.OnClick = nullptr;
}

// Alt and the underlined letter, typed on the form, click the speed button; a character the
// button does not take goes on to the rest of the form.
TEST_F(SpeedButtonTest, TheAcceleratorTypedOnTheFormClicks) {
    KeysForm& form = Keys();
    std::map<ui::Control*, int> pressed;
    for (ui::Control* c : std::initializer_list<ui::Control*>{&form.Help, &form.Off, &form.Other})
        c->OnClick = [&pressed](ui::Control& sender) { ++pressed[&sender]; };
    form.Show();
    ASSERT_TRUE(test_support::BringToFront(form.Handle()));
    using test_support::PressKey;
    const struct {
        const char* what;
        ui::Control* focus;
        std::function<void()> keys;
        int help, other;  // the clicks of each after the keys
        const char* text;  // the edit's text after them
    } cases[] = {
        {"Alt+H in the edit", &form.Edit1, [] { PressKey('H', {VK_MENU}); }, 1, 0, ""},
        // The push button's mnemonic comes after the disabled button's: that one never clicked.
        {"Alt+D on the disabled button, then Alt+O",
         &form.Edit1,
         [] {
             PressKey('D', {VK_MENU});
             PressKey('O', {VK_MENU});
         },
         0, 1, ""},
        {"H typed into the edit stays there", &form.Edit1, [] { PressKey('H'); }, 0, 0, "h"},
        {"H typed on the push button", &form.Other, [] { PressKey('H'); }, 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pressed.clear();
        form.Edit1.SetText("");
        c.focus->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return c.focus->Focused(); }));
        c.keys();
        EXPECT_TRUE(PumpUntil([&] {
            return pressed[&form.Help] == c.help && pressed[&form.Other] == c.other && form.Edit1.Text() == c.text;
        }));
        // A key that must not click is followed by one that must, and it came before that one.
        const int helpBefore = pressed[&form.Help];
        PressKey('H', {VK_MENU});
        EXPECT_TRUE(PumpUntil([&] { return pressed[&form.Help] == helpBefore + 1; }));
        EXPECT_EQ(pressed[&form.Help], helpBefore + 1);
        EXPECT_EQ(pressed[&form.Off], 0);
        EXPECT_EQ(pressed[&form.Other], c.other);
        EXPECT_EQ(form.Edit1.Text(), c.text);
    }
    form.Hide();
    for (ui::Control* c : std::initializer_list<ui::Control*>{&form.Help, &form.Off, &form.Other}) c->OnClick = nullptr;
}

TEST_F(SpeedButtonTest, AGroupKeepsOneButtonDown) {
    auto a = NewButton(10, 10), b = NewButton(40, 10), c = NewButton(70, 10), elsewhere = NewButton(100, 10);
    TSpeedButton* group[] = {a.get(), b.get(), c.get()};
    for (TSpeedButton* x : group) x->SetGroupIndex(1);
    elsewhere->SetGroupIndex(2);
    elsewhere->SetDown(true);
    const struct {
        const char* what;
        std::function<void()> act;
        bool down[3];
    } steps[] = {
        {"A clicked", [&] { ClickOn(*a); }, {true, false, false}},
        {"B clicked", [&] { ClickOn(*b); }, {false, true, false}},
        {"B clicked again stays down", [&] { ClickOn(*b); }, {false, true, false}},
        {"B cannot be set up by code either", [&] { b->SetDown(false); }, {false, true, false}},
        {"C set down by code", [&] { c->SetDown(true); }, {false, false, true}},
        {"released outside: nothing changes",
         [&] {
             Press(*a);
             MoveTo(*a, 40, 40);
             Release(*a, 40, 40);
         },
         {false, false, true}},
        // Allowing all up on one button allows it for its whole group.
        {"C clicked again with all up allowed",
         [&] {
             a->SetAllowAllUp(true);
             ClickOn(*c);
         },
         {false, false, false}},
        {"B set down and up by code",
         [&] {
             b->SetDown(true);
             b->SetDown(false);
         },
         {false, false, false}},
    };
    for (const auto& step : steps) {
        step.act();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(group[i]->Down(), step.down[i]) << step.what << ": button " << i;
            EXPECT_EQ(group[i]->DrawingState(), step.down[i] ? S::Exclusive : S::Up) << step.what << ": button " << i;
        }
        EXPECT_TRUE(elsewhere->Down()) << step.what;
    }
    for (TSpeedButton* x : group) EXPECT_TRUE(x->AllowAllUp());
    EXPECT_FALSE(elsewhere->AllowAllUp());
    EXPECT_EQ(clicks[a.get()] + clicks[b.get()] + clicks[c.get()], 4);  // every release inside clicks

    auto loose = NewButton(130, 10);
    loose->SetDown(true);  // without a group a button cannot stay down
    EXPECT_FALSE(loose->Down());
}

TEST_F(SpeedButtonTest, ADoubleClickCountsOnlyOnAButtonThatIsDown) {
    auto b = NewButton(10, 10);
    b->SetGroupIndex(1);
    int doubles = 0;
    b->OnDblClick = [&](ui::Control&) { ++doubles; };
    // The press of a double click is a press too: its release puts the button down.
    for (int expected : {0, 1, 2}) {
        Send(*b, WM_LBUTTONDBLCLK, 5, 5, MK_LBUTTON);
        Release(*b);
        EXPECT_EQ(doubles, expected);
        EXPECT_TRUE(b->Down());
    }
}

TEST_F(SpeedButtonTest, TheRepeatTimerClicksWhileHeldOverTheButton) {
    auto b = NewButton(10, 10);
    b->InitPause = 30;
    b->RepeatInterval = 10;
    // Without the timer holding does not click.
    Press(*b);
    LetTimePass(100);
    EXPECT_EQ(clicks[b.get()], 0);
    Release(*b);
    EXPECT_EQ(clicks[b.get()], 1);

    clicks.clear();
    b->SetAllowTimer(true);
    Press(*b);
    EXPECT_TRUE(PumpUntil([&] { return clicks[b.get()] >= 3; }));
    MoveTo(*b, 40, 40);  // held away from the button: no clicks
    const int away = clicks[b.get()];
    LetTimePass(100);
    EXPECT_EQ(clicks[b.get()], away);
    MoveTo(*b, 5, 5);
    EXPECT_TRUE(PumpUntil([&] { return clicks[b.get()] >= away + 2; }));
    const int beforeRelease = clicks[b.get()];
    Release(*b);
    EXPECT_EQ(clicks[b.get()], beforeRelease + 1);  // the release's own click
    LetTimePass(100);
    EXPECT_EQ(clicks[b.get()], beforeRelease + 1);  // and the timer has stopped
}

TEST_F(SpeedButtonTest, AFlatButtonShowsItsFrameOnlyUnderTheMouse) {
    auto b = NewButton(10, 10);
    b->SetFlat(true);
    int enters = 0, leaves = 0;
    b->OnMouseEnter = [&](ui::Control&) { ++enters; };
    b->OnMouseLeave = [&](ui::Control&) { ++leaves; };
    const COLORREF face = Rgb(ui::clBtnFace);
    EXPECT_EQ(PixelOf(*b, 0, 0), face);
    EXPECT_EQ(PixelOf(*b, 24, 24), face);

    ASSERT_TRUE(Hover(*b, 12, 12));
    EXPECT_EQ(PixelOf(*b, 0, 0), Rgb(ui::clBtnHighlight));
    EXPECT_EQ(PixelOf(*b, 24, 24), Rgb(ui::clBtnShadow));
    EXPECT_EQ(enters, 1);

    // A click under the mouse keeps the frame, and the button is up again.
    ClickOn(*b);
    EXPECT_TRUE(b->MouseOver());
    EXPECT_EQ(PixelOf(*b, 0, 0), Rgb(ui::clBtnHighlight));

    SetCursorPos(1000, 740);
    ASSERT_TRUE(PumpUntil([&] { return !b->MouseOver(); }));
    EXPECT_EQ(PixelOf(*b, 0, 0), face);
    EXPECT_EQ(leaves, 1);
}

// The glyph's square from 3, 3 to 12, 12 is at 7..16 on a 25 x 25 button, at 8..17 pressed.
TEST_F(SpeedButtonTest, EachStateShowsItsPicture) {
    const COLORREF face = Rgb(ui::clBtnFace), shadow = Rgb(ui::clBtnShadow), light = Rgb(ui::clBtnHighlight);
    const COLORREF greyOfBlue = RGB(28, 28, 28);  // 29 x 255 / 256 in every channel
    const struct {
        const char* what;
        std::vector<COLORREF> pictures;
        std::function<void(TSpeedButton&)> setUp;
        std::vector<test_support::Pixel> pixels;
    } cases[] = {
        {"up",
         {kBlue, kGrey},
         [](TSpeedButton&) {},
         {{14, 14, kBlue}, {7, 7, kBlue}, {6, 6, RGB(0, 0, 0)}, {0, 0, light}}},
        {"pressed: the first picture, one pixel down",
         {kBlue, kGrey},
         [](TSpeedButton& b) { Press(b); },
         {{8, 8, kBlue}, {7, 7, RGB(0, 0, 0)}, {0, 0, Rgb(ui::clWindowFrame)}}},
        {"disabled: the second picture",
         {kBlue, kGrey},
         [](TSpeedButton& b) { EnableWindow(b.Handle(), FALSE); },
         {{14, 14, kGrey}, {7, 7, kGrey}}},
        // One picture: its black edge turns into a shadow with a light edge, the rest is face.
        {"disabled, one picture",
         {kGreen},
         [](TSpeedButton& b) { EnableWindow(b.Handle(), FALSE); },
         {{6, 6, shadow}, {17, 17, shadow}, {7, 7, light}, {18, 18, light}, {12, 12, face}}},
        {"flat, not under the mouse: in greys",
         {kBlue},
         [](TSpeedButton& b) { b.SetFlat(true); },
         {{14, 14, greyOfBlue}, {6, 6, RGB(0, 0, 0)}, {0, 0, face}}},
        {"flat without greying",
         {kBlue},
         [](TSpeedButton& b) {
             b.SetFlat(true);
             b.SetGrayedInactive(false);
         },
         {{14, 14, kBlue}}},
        {"down in a group",
         {kBlue, kGrey},
         [](TSpeedButton& b) {
             b.SetGroupIndex(3);
             b.SetDown(true);
         },
         {{8, 8, kBlue}, {0, 0, Rgb(ui::clWindowFrame)}}},
    };
    for (const auto& c : cases) {
        auto b = NewButton(10, 10);
        b->SetGlyph(static_cast<HBITMAP>(MakeGlyph(c.pictures).Get()));
        EXPECT_EQ(b->NumGlyphs(), static_cast<int>(c.pictures.size()));
        c.setUp(*b);
        for (const auto& p : c.pixels) EXPECT_EQ(PixelOf(*b, p.x, p.y), p.color) << c.what << " " << p.x << "," << p.y;
        if (GetCapture() == b->Handle()) Release(*b);
    }
}

// The rings of each look on a 25 x 25 button, held down by the mouse or down in a group; and the
// paint rectangle inside them, where the glyph goes: with Margin 0 above the caption the glyph's
// black edge (2 pixels into it) is the first black row of column 12 below the outer ring.
enum class Pressed { No, Held, InGroup };

TEST_F(SpeedButtonTest, EachLookHasItsFrame) {
    const COLORREF frame = Rgb(ui::clWindowFrame), light = Rgb(ui::clBtnHighlight), shadow = Rgb(ui::clBtnShadow),
                   face = Rgb(ui::clBtnFace);
    const struct {
        TButtonStyle style;
        bool flat;
        Pressed pressed;
        std::vector<test_support::Pixel> pixels;
        int inside;  // the paint rectangle's top, moved down by a press
    } cases[] = {
        {TButtonStyle::bsNew,
         false,
         Pressed::No,
         {{0, 0, light}, {24, 24, frame}, {24, 0, frame}, {1, 1, face}, {23, 23, shadow}},
         3},
        {TButtonStyle::bsNew, false, Pressed::Held, {{0, 0, frame}, {24, 24, light}, {1, 1, shadow}, {23, 23, face}}, 4},
        {TButtonStyle::bsNew, false, Pressed::InGroup, {{0, 0, frame}, {24, 24, light}, {1, 1, shadow}, {23, 23, face}}, 4},
        {TButtonStyle::bsNew, true, Pressed::InGroup, {{0, 0, frame}, {24, 24, light}}, 3},
        {TButtonStyle::bsWin31, false, Pressed::No, {{0, 0, frame}, {24, 24, frame}, {1, 1, light}, {23, 23, shadow}}, 3},
        // One ring, a shadow line inside it up the left edge and along the top, then one pixel.
        {TButtonStyle::bsWin31,
         false,
         Pressed::Held,
         {{0, 0, frame}, {24, 24, frame}, {1, 23, shadow}, {23, 1, shadow}, {2, 2, face}, {23, 23, face}},
         3},
        {TButtonStyle::bsWin31, false, Pressed::InGroup, {{0, 0, frame}, {24, 24, frame}}, 3},
        {TButtonStyle::bsWin31, true, Pressed::InGroup, {{0, 0, frame}, {24, 24, light}}, 3},
    };
    const ui::UniqueGdiObject glyph = MakeGlyph({kBlue});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(c.style) << (c.flat ? " flat" : "")
                                        << " pressed " << static_cast<int>(c.pressed));
        auto b = NewButton(10, 10);
        b->SetStyle(c.style);
        b->SetFlat(c.flat);
        b->SetGroupIndex(1);
        b->SetGlyph(static_cast<HBITMAP>(glyph.Get()));
        b->SetMargin(0);
        if (c.pressed == Pressed::Held) Press(*b);
        b->SetDown(c.pressed == Pressed::InGroup);
        for (const auto& p : c.pixels) EXPECT_EQ(PixelOf(*b, p.x, p.y), p.color) << p.x << "," << p.y;
        int firstBlack = -1;
        for (int y = 1; y < 25 && firstBlack < 0; ++y)
            if (PixelOf(*b, 12, y) == RGB(0, 0, 0)) firstBlack = y;
        EXPECT_EQ(firstBlack, c.inside + 2);
        if (c.pressed == Pressed::Held) {
            MoveTo(*b, 40, 40);  // released away: no click, no group change
            Release(*b, 40, 40);
        }
    }
}

// Every pixel the button shows, row by row.
std::vector<COLORREF> ClientPixels(TSpeedButton& b) {
    b.Update();
    const int width = b.ClientWidth(), height = b.ClientHeight();
    ui::UniqueGdiObject copy = NewScreenBitmap(width, height);
    {
        BitmapDc to(copy.Get());
        HDC from = GetDC(b.Handle());
        BitBlt(to.Handle(), 0, 0, width, height, from, 0, 0, SRCCOPY);
        ReleaseDC(b.Handle(), from);
    }
    BITMAPINFO info = ui::TopDownPixels32(width, height);
    std::vector<COLORREF> pixels(static_cast<size_t>(width) * height);
    ui::UniqueScreenDc screen(GetDC(nullptr));
    GetDIBits(screen.Get(), static_cast<HBITMAP>(copy.Get()), 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    return pixels;
}

// A button that reads right to left shows its caption as a left-to-right one would with left and
// right alignment swapped and the characters in right-to-left order.
TEST_F(SpeedButtonTest, ARightToLeftButtonMirrorsItsCaption) {
    using T = TAlignment;
    const struct {
        T alignment;
        const char* caption;
        T shownAs;  // what a left-to-right button needs to look the same
        const char* shownText;
    } cases[] = {
        {T::taLeftJustify, "WWWW\nI", T::taRightJustify, "WWWW\nI"},
        {T::taRightJustify, "WWWW\nI", T::taLeftJustify, "WWWW\nI"},
        {T::taCenter, "WWWW\nI", T::taCenter, "WWWW\nI"},
        {T::taCenter, "W.", T::taCenter, ".W"},  // the full stop ends a right-to-left text on its left
    };
    auto rtl = NewButton(10, 10, 80, 40), ltr = NewButton(100, 10, 80, 40);
    SetWindowLongA(rtl->Handle(), GWL_EXSTYLE, GetWindowLongA(rtl->Handle(), GWL_EXSTYLE) | WS_EX_RTLREADING);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.alignment) << " " << c.caption);
        rtl->SetAlignment(c.alignment);
        rtl->SetCaption(c.caption);
        rtl->Invalidate();
        ltr->SetAlignment(c.shownAs);
        ltr->SetCaption(c.shownText);
        const std::vector<COLORREF> shown = ClientPixels(*rtl);
        EXPECT_TRUE(shown == ClientPixels(*ltr));
        // The case shows the difference: the same settings left to right look otherwise.
        ltr->SetAlignment(c.alignment);
        ltr->SetCaption(c.caption);
        if (c.alignment != T::taCenter || c.caption != std::string(c.shownText)) {
            EXPECT_FALSE(shown == ClientPixels(*ltr));
        }
    }
}

TEST_F(SpeedButtonTest, TheGlyphBitmapSetsThePictureCount) {
    auto b = NewButton(10, 10);
    const struct { int width, height, before, after; } cases[] = {{32, 16, 1, 2}, {96, 16, 1, 1}, {30, 16, 3, 3}};
    for (const auto& c : cases) {
        b->SetNumGlyphs(c.before);
        b->SetGlyph(static_cast<HBITMAP>(NewScreenBitmap(c.width, c.height).Get()));
        EXPECT_EQ(b->NumGlyphs(), c.after) << c.width << " x " << c.height;
    }
    b->SetNumGlyphs(7);
    EXPECT_EQ(b->NumGlyphs(), 5);
    b->SetNumGlyphs(0);
    EXPECT_EQ(b->NumGlyphs(), 5);
    b->SetMargin(-2);
    EXPECT_EQ(b->Margin(), -1);
    b->SetMargin(3);
    EXPECT_EQ(b->Margin(), 3);
}

// Pictures of one size share a list: one button's changes must not disturb another's pictures.
TEST_F(SpeedButtonTest, ButtonsKeepTheirPicturesWhileOthersChange) {
    auto a = NewButton(10, 10), b = NewButton(40, 10);
    a->SetGlyph(static_cast<HBITMAP>(MakeGlyph({kBlue}).Get()));
    b->SetGlyph(static_cast<HBITMAP>(MakeGlyph({kGreen}).Get()));
    EXPECT_EQ(PixelOf(*a, 14, 14), kBlue);
    EXPECT_EQ(PixelOf(*b, 14, 14), kGreen);
    EnableWindow(a->Handle(), FALSE);  // a second picture for a
    EXPECT_EQ(PixelOf(*a, 12, 12), Rgb(ui::clBtnFace));
    a->SetGlyph(static_cast<HBITMAP>(MakeGlyph({kRed}).Get()));
    EnableWindow(a->Handle(), TRUE);
    EXPECT_EQ(PixelOf(*a, 14, 14), kRed);
    b->Invalidate();
    EXPECT_EQ(PixelOf(*b, 14, 14), kGreen);
    a.reset();
    auto c = NewButton(70, 10);
    c->SetGlyph(static_cast<HBITMAP>(MakeGlyph({kYellow}).Get()));
    EXPECT_EQ(PixelOf(*c, 14, 14), kYellow);
    b->Invalidate();
    EXPECT_EQ(PixelOf(*b, 14, 14), kGreen);
    // After a change of the system colours the pictures are made again.
    SendMessageA(b->Handle(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(PixelOf(*b, 14, 14), kGreen);
}

// A panel of a colour of its own.
class Panel : public ui::Control {
public:
    Panel(int left, int top, int width, int height, ui::Color color) {
        ui::ControlArgs args;
        args.Place(Form().Handle(), left, top, width, height);
        CreateHandle("PellarSpeedButtonTestPanel", args);
        SetColor(color);
    }
};

// A button made in a window of ours takes its parent's font, and keeps following it.
TEST_F(SpeedButtonTest, TheButtonFollowsItsParentsFont) {
    Panel panel(10, 10, 60, 40, ui::clYellow);
    panel.Font().Assign(ui::FontData{.Name = "Arial", .Size = 12, .Style = ui::fsBold});
    auto b = NewButton(5, 5, 25, 25, panel.Handle());
    EXPECT_TRUE(b->ParentFont());
    EXPECT_TRUE(b->Font().Data() == panel.Font().Data());
    panel.Font().SetSize(14);
    EXPECT_EQ(b->Font().Size(), 14);
    EXPECT_EQ(b->Font().Name(), "Arial");
}

// The system tells only top-level windows that its colours changed. A form passes that on to
// every control inside it, so a button in a panel makes its pictures again in the new colours:
// the disabled picture of a one-picture glyph is drawn in button highlight and shadow.
class ColorsForm : public ui::Form {
public:
    ColorsForm()
        : Form(nullptr, {.ClassName = "TSpeedButtonColorsForm", .Caption = "speed button colours", .Left = 480,
                         .Top = 400, .Width = 160, .Height = 100, .StayOnTop = true}) {
        Build({
            {&Holder, this, {.Left = 8, .Top = 8, .Width = 60, .Height = 40}},
            {&Button, &Holder, {.Left = 8, .Top = 8, .Width = 25, .Height = 25, .Enabled = false}},
        });
    }
    ui::Panel Holder;
    TSpeedButton Button;
};

TEST_F(SpeedButtonTest, AColourChangeToldToTheFormReachesTheButtonsPictures) {
    static ColorsForm* form = new ColorsForm();  // one for the whole run, shown while needed
    TSpeedButton& b = form->Button;
    b.SetGlyph(static_cast<HBITMAP>(MakeGlyph({kGreen}).Get()));
    form->Show();
    const int element = COLOR_BTNSHADOW;
    const COLORREF before = GetSysColor(element);
    const COLORREF changed = before == RGB(0, 96, 160) ? RGB(160, 96, 0) : RGB(0, 96, 160);
    EXPECT_EQ(PixelOf(b, 6, 6), before);  // the glyph's shadow, made now
    {
        // The system's colours are the whole prefix's: the test runs alone, and puts them back.
        AtScopeEnd restore([&] {
            SetSysColors(1, &element, &before);
            SendMessageA(form->Handle(), WM_SYSCOLORCHANGE, 0, 0);
        });
        ASSERT_TRUE(SetSysColors(1, &element, &changed));
        SendMessageA(form->Handle(), WM_SYSCOLORCHANGE, 0, 0);
        b.Invalidate();
        EXPECT_EQ(PixelOf(b, 23, 23), changed);  // the frame, drawn in the colours of now
        EXPECT_EQ(PixelOf(b, 6, 6), changed);
    }
    b.Invalidate();
    EXPECT_EQ(PixelOf(b, 6, 6), before);
    form->Hide();
}

// A click, a menu item or a repeated click may delete the button (a form it closes takes it
// along). What is left of the button's handling then leaves the freed object alone, which the
// freed memory's pattern (freed_memory.h) would turn into a crash.
TEST_F(SpeedButtonTest, AClickMayDeleteTheButton) {
    std::unique_ptr<TSpeedButton> b;
    ui::PopupMenu menu;
    menu.Add("Delete", [&b](ui::MenuItem&) { b.reset(); });
    // Picks the item of the menu once it shows.
    bool picked = false;
    ui::Timer picker(10);
    picker.OnTimer = [&picked](ui::Timer&) {
        HWND m = FindWindowA("#32768", nullptr);
        if (picked || !m || !IsWindowVisible(m)) return;
        picked = true;
        PostMessageA(m, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(m, WM_KEYDOWN, VK_RETURN, 0);
    };
    std::vector<std::string> reported;
    ui::Application::Get().OnException = [&reported](const std::exception& e) { reported.push_back(e.what()); };
    AtScopeEnd reportAsUsual([] { ui::Application::Get().OnException = nullptr; });
    // The handler returns at once once the button is gone: its own storage went with it.
    const std::function<void(ui::Control&)> deleteIt = [&b](ui::Control&) { b.reset(); };
    const std::function<void(ui::Control&)> deleteAndFail = [&b](ui::Control&) {
        b.reset();
        throw std::runtime_error("the click failed");
    };
    const struct {
        const char* what;
        std::function<void(TSpeedButton&)> setUp;
        std::function<void()> act;  // returns with the button gone, or pumps until it goes
        std::vector<std::string> reports;
    } cases[] = {
        {"an item of the drop-down menu", [&](TSpeedButton& x) { x.SetDropDownMenu(&menu); }, [&] { Press(*b); }, {}},
        {"the click on release", [&](TSpeedButton& x) { x.OnClick = deleteIt; }, [&] { ClickOn(*b); }, {}},
        {"a click of the repeat timer",
         [&](TSpeedButton& x) {
             x.SetAllowTimer(true);
             x.OnClick = deleteIt;
         },
         [&] { Press(*b); },
         {}},
        {"a click of the repeat timer that fails",
         [&](TSpeedButton& x) {
             x.SetAllowTimer(true);
             x.OnClick = deleteAndFail;
         },
         [&] { Press(*b); },
         {"the click failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        picked = false;
        reported.clear();
        b = NewButton(300, 10, 40, 25);
        b->InitPause = 10;
        c.setUp(*b);
        const HWND window = b->Handle();
        c.act();
        EXPECT_TRUE(PumpUntil([&] { return !b && reported.size() == c.reports.size(); }));
        EXPECT_EQ(reported, c.reports);
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(SpeedButtonTest, ATransparentButtonShowsItsParentBehind) {
    Panel panel(10, 10, 60, 40, ui::clYellow);
    for (bool transparent : {false, true}) {
        auto b = NewButton(5, 5, 25, 25, panel.Handle());
        b->SetTransparent(transparent);
        EXPECT_EQ(PixelOf(*b, 12, 12), transparent ? kYellow : Rgb(ui::clBtnFace));
        EXPECT_EQ(PixelOf(*b, 0, 0), Rgb(ui::clBtnHighlight));  // the frame stays
    }
}

TEST_F(SpeedButtonTest, ThePressShowsTheDropDownMenuAndNeverClicks) {
    ui::PopupMenu menu;
    int popups = 0, chosen = 0;
    menu.OnPopup = [&](ui::PopupMenu&) { ++popups; };
    auto b = NewButton(300, 10, 40, 25);  // room on every side for the menu
    // The item posts a press on the button, as a click that closes the menu over it would leave.
    menu.Add("First", [&](ui::MenuItem&) {
        if (++chosen == 1) PostMessageA(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    });
    b->SetDropDownMenu(&menu);
    // The mark: a triangle in the middle, no glyph, no caption; its top row at 11 from 16 to 22.
    EXPECT_EQ(PixelOf(*b, 16, 11), Rgb(ui::clBtnText));
    EXPECT_EQ(PixelOf(*b, 19, 14), Rgb(ui::clBtnText));
    EXPECT_EQ(PixelOf(*b, 15, 11), Rgb(ui::clBtnFace));
    EXPECT_EQ(PixelOf(*b, 19, 15), Rgb(ui::clBtnFace));

    // Picks the first item of every menu that shows, once it shows; the menu's place is noted.
    RECT shown{};
    int picked = 0;
    ui::Timer picker(10);
    picker.OnTimer = [&](ui::Timer&) {
        HWND m = FindWindowA("#32768", nullptr);
        if (picked == popups || !m || !IsWindowVisible(m)) return;
        picked = popups;
        GetWindowRect(m, &shown);
        PostMessageA(m, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(m, WM_KEYDOWN, VK_RETURN, 0);
    };
    // The point on the button where the menu's top edge goes, and the part of the menu there.
    using A = ui::PopupAlignment;
    const struct {
        TDropDownMenuPos position;
        A alignment;
        POINT at;
    } cases[] = {
        {TDropDownMenuPos::dmpBottom, A::Left, {-1, 25}},  {TDropDownMenuPos::dmpBottom, A::Right, {41, 25}},
        {TDropDownMenuPos::dmpBottom, A::Center, {20, 25}}, {TDropDownMenuPos::dmpRight, A::Left, {40, -1}},
        {TDropDownMenuPos::dmpRight, A::Right, {-1, -1}},  {TDropDownMenuPos::dmpRight, A::Center, {20, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << static_cast<int>(c.position) << " alignment "
                                        << static_cast<int>(c.alignment));
        popups = chosen = picked = 0;
        b->SetMenuPosition(c.position);
        menu.Alignment = c.alignment;
        Press(*b);  // returns once the menu has closed
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(chosen, 1);
        EXPECT_EQ(menu.PopupComponent, b.get());
        const POINT expected = OnScreen(*b, c.at.x, c.at.y);
        const LONG across = c.alignment == A::Left    ? shown.left
                            : c.alignment == A::Right ? shown.right
                                                      : (shown.left + shown.right) / 2;
        EXPECT_EQ(across, expected.x) << shown.left << ".." << shown.right;
        EXPECT_EQ(shown.top, expected.y);
        EXPECT_EQ(b->DrawingState(), S::Up);
        Release(*b);
        // The press the item left behind was taken out of the queue: no second menu.
        bool sentinel = false;
        ui::Timer after(1);
        after.OnTimer = [&](ui::Timer& t) {
            sentinel = true;
            t.SetEnabled(false);
        };
        ASSERT_TRUE(PumpUntil([&] { return sentinel; }));
        EXPECT_EQ(popups, 1);
    }
    EXPECT_EQ(clicks[b.get()], 0);

    // A menu that is gone is let go.
    auto gone = std::make_unique<ui::PopupMenu>();
    b->SetDropDownMenu(gone.get());
    gone.reset();
    EXPECT_EQ(b->DropDownMenu(), nullptr);
    EXPECT_FALSE(b->CheckMenuDropDown());
}

}  // namespace

namespace {

// Buttons in every state and layout, for the eye: speed_button.png. The last row ends with the old
// look held down and a caption read right to left (its full stop on the left).
TEST_F(SpeedButtonTest, Screenshot) {
    ui::UniqueGdiObject one = MakeGlyph({kBlue}), two = MakeGlyph({kBlue, kGrey});
    std::vector<std::unique_ptr<TSpeedButton>> buttons;
    auto add = [&](int left, int top, int width, int height, const char* caption, HBITMAP glyph,
                   HWND parent = nullptr) -> TSpeedButton& {
        buttons.push_back(NewButton(left, top, width, height, parent));
        TSpeedButton& b = *buttons.back();
        b.SetCaption(caption);
        if (glyph) b.SetGlyph(glyph);
        return b;
    };
    HBITMAP glyph = static_cast<HBITMAP>(one.Get()), pair = static_cast<HBITMAP>(two.Get());
    ui::PopupMenu menu;
    menu.Add("Item");

    // The states, glyph above the caption.
    add(10, 10, 72, 50, "Up", glyph);
    TSpeedButton& down = add(90, 10, 72, 50, "Down", glyph);
    EnableWindow(add(170, 10, 72, 50, "Disabled", glyph).Handle(), FALSE);
    TSpeedButton& exclusive = add(250, 10, 72, 50, "Exclusive", glyph);
    exclusive.SetGroupIndex(1);
    exclusive.SetDown(true);
    add(330, 10, 72, 50, "Flat", glyph).SetFlat(true);
    TSpeedButton& hot = add(410, 10, 72, 50, "Flat hot", glyph);
    hot.SetFlat(true);
    add(490, 10, 72, 50, "Menu", glyph).SetDropDownMenu(&menu);
    add(570, 10, 72, 50, "Win 3.1", glyph).SetStyle(TButtonStyle::bsWin31);

    // Glyph and caption layouts.
    add(10, 75, 100, 32, "Left", glyph).SetLayout(TButtonLayout::blGlyphLeft);
    add(120, 75, 100, 32, "Right", glyph).SetLayout(TButtonLayout::blGlyphRight);
    add(230, 75, 70, 56, "Top", glyph);
    add(310, 75, 70, 56, "Bottom", glyph).SetLayout(TButtonLayout::blGlyphBottom);
    TSpeedButton& wrapped = add(390, 75, 110, 56, "Caption that wraps over lines", glyph);
    wrapped.SetLayout(TButtonLayout::blGlyphLeft);
    wrapped.SetWordWrap(true);
    Panel panel(510, 75, 130, 56, ui::clYellow);
    TSpeedButton& transparent = add(10, 12, 110, 32, "Transparent", glyph, panel.Handle());
    transparent.SetLayout(TButtonLayout::blGlyphLeft);
    transparent.SetTransparent(true);

    // The two-picture glyph (normal, disabled), lone glyphs, captions alone, a menu beside a caption.
    add(10, 145, 25, 25, "", pair);
    EnableWindow(add(45, 145, 25, 25, "", pair).Handle(), FALSE);
    add(80, 145, 23, 22, "", pair).SetFlat(true);
    EnableWindow(add(115, 145, 25, 25, "", glyph).Handle(), FALSE);
    TSpeedButton& old = add(150, 145, 25, 25, "", glyph);
    old.SetStyle(TButtonStyle::bsWin31);
    old.SetGroupIndex(2);
    old.SetDown(true);
    TSpeedButton& flatDown = add(185, 145, 25, 25, "", glyph);
    flatDown.SetFlat(true);
    flatDown.SetGroupIndex(3);
    flatDown.SetDown(true);
    add(220, 145, 75, 25, "&Options", nullptr);
    EnableWindow(add(300, 145, 75, 25, "Disabled", nullptr).Handle(), FALSE);
    TSpeedButton& menuLeft = add(380, 145, 80, 25, "Menu", glyph);
    menuLeft.SetLayout(TButtonLayout::blGlyphLeft);
    menuLeft.SetDropDownMenu(&menu);
    add(465, 145, 40, 25, "", nullptr).SetDropDownMenu(&menu);
    TSpeedButton& oldDown = add(515, 145, 25, 25, "", glyph);
    oldDown.SetStyle(TButtonStyle::bsWin31);
    TSpeedButton& rightToLeft = add(550, 145, 90, 25, "Right to left.", nullptr);
    SetWindowLongA(rightToLeft.Handle(), GWL_EXSTYLE, GetWindowLongA(rightToLeft.Handle(), GWL_EXSTYLE) | WS_EX_RTLREADING);

    // Held down without the mouse capture, so that the mouse can hover another button.
    for (TSpeedButton* held : {&down, &oldDown}) {
        Press(*held);
        ReleaseCapture();
    }
    ASSERT_TRUE(Hover(hot, 36, 25));
    ASSERT_TRUE(test_support::BringToFront(Form().Handle()));
    RedrawWindow(Form().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(down.DrawingState(), S::Down);
    EXPECT_EQ(oldDown.DrawingState(), S::Down);
    ASSERT_TRUE(test_support::ScreenShot(Form().Handle(), "speed_button"));
    Release(down);
    Release(oldDown);
}

}  // namespace
