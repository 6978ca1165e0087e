// The splitter on real windows under Wine: drags with mouse messages, the limits, the inverted
// line on the form, Escape and a lost capture, the neighbour found by alignment.
#include "components/splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "pump.h"
#include "ui/application.h"

namespace {

const int kFormWidth = 400, kFormHeight = 300;

class Form : public ui::Control {
public:
    Form() {
        ui::ControlArgs args;
        args.Style = WS_POPUP | WS_VISIBLE;  // client area = the whole window
        args.Width = kFormWidth;
        args.Height = kFormHeight;
        args.Text = "splitter test";
        CreateHandle("PellarSplitterTestForm", args);
        SetColor(ui::clWhite);
    }
    // The keys released while the form had the keyboard.
    std::vector<WPARAM> keysUp;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_KEYUP) keysUp.push_back(wParam);
        return Control::WndProc(msg, wParam, lParam);
    }
};

class Panel : public ui::Control {
public:
    Panel(HWND parent, int left, int top, int width, int height, Alignment align) {
        ui::ControlArgs args;
        args.Place(parent, left, top, width, height);
        CreateHandle("PellarSplitterTestPanel", args);
        SetColor(ui::clSilver);
        SetAlign(align);
    }
};

// One form for the whole program: without a window manager, Wine waits two seconds for every
// visible top-level window that goes away.
Form& TheForm() {
    static Form* form = new Form();
    return *form;
}

RECT BoundsOf(const ui::Control& c) {
    RECT r;
    GetWindowRect(c.Handle(), &r);
    MapWindowPoints(nullptr, TheForm().Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

using test_support::PumpUntil;

// Gives the form the keyboard and waits until it has it.
void FocusForm() {
    SetForegroundWindow(TheForm().Handle());
    ASSERT_TRUE(PumpUntil([] { return GetFocus() == TheForm().Handle(); }));
}

// The form's pixel, as the screen shows it now.
COLORREF PixelAt(int x, int y) {
    HDC dc = GetDC(TheForm().Handle());
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(TheForm().Handle(), dc);
    return c;
}

void Send(ui::Control& c, UINT msg, int x, int y) {
    SendMessageA(c.Handle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// Presses and releases a key, then waits until what it brings about holds.
void Key(BYTE vk, const std::function<bool()>& done) {
    keybd_event(vk, 0, 0, 0);
    keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_TRUE(PumpUntil(done)) << "key " << static_cast<int>(vk);
}

// A key that reaches the form: released there after the drag's key hook let it pass.
void KeyPassedOn(BYTE vk) {
    TheForm().keysUp.clear();
    Key(vk, [vk] {
        const auto& up = TheForm().keysUp;
        return std::find(up.begin(), up.end(), vk) != up.end();
    });
}

// A console-like panel aligned to the bottom (height 100) with a bar of 6 above it, as the main
// window has them.
class SplitterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        panel = std::make_unique<Panel>(TheForm().Handle(), 0, 200, kFormWidth, 100, Alignment::Bottom);
        splitter = std::make_unique<TSplitter>(TheForm().Handle(), 0, 150, kFormWidth, 6);
        splitter->SetControlFirst(panel.get());
        splitter->SetAlign(Alignment::Bottom);
        splitter->SetBounds(0, 194, kFormWidth, 6);
        splitter->OnPosChanged = [this](TSplitter&) { ++changed; };
        splitter->OnPosChanging = [this](TSplitter&, int, int y, bool& allow) {
            ++asked;
            if (refuseAbove && y < *refuseAbove) allow = false;
        };
        RedrawWindow(TheForm().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ui::Application::Get().ProcessMessages();
    }
    void PressEscape() {
        Key(VK_ESCAPE, [this] { return !splitter->Dragging(); });
    }
    void TearDown() override {
        splitter.reset();
        panel.reset();
    }

    std::unique_ptr<Panel> panel;
    std::unique_ptr<TSplitter> splitter;
    int changed = 0, asked = 0;
    std::optional<int> refuseAbove;
};

TEST_F(SplitterFixture, DraggingUpGrowsTheBottomControlOnRelease) {
    ASSERT_EQ(BoundsOf(*splitter).top, 194);
    EXPECT_EQ(splitter->Cursor(), LoadCursor(nullptr, IDC_SIZENS));
    Send(*splitter, WM_LBUTTONDOWN, 10, 3);
    EXPECT_TRUE(splitter->Dragging());
    Send(*splitter, WM_MOUSEMOVE, 10, -20);
    Send(*splitter, WM_MOUSEMOVE, 10, -37);
    EXPECT_EQ(BoundsOf(*panel).bottom - BoundsOf(*panel).top, 100);  // nothing moves before the release
    Send(*splitter, WM_LBUTTONUP, 10, -37);
    EXPECT_FALSE(splitter->Dragging());
    RECT p = BoundsOf(*panel);
    EXPECT_EQ(p.bottom - p.top, 140);
    EXPECT_EQ(p.bottom, kFormHeight);
    EXPECT_EQ(BoundsOf(*splitter).top, 300 - 140 - 6);  // the bar follows, by alignment
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(asked, 3);  // each move, and once more at the release
}

TEST_F(SplitterFixture, TheLimitsStopTheBarAndShowNoDrop) {
    const struct {
        int to;
        int panelHeight;
    } cases[] = {
        {-1000, 300 - 20 - 6},  // the bar's top stays 20 from the form's top
        {1000, 20},             // its bottom stays 20 from the form's bottom
    };
    for (const auto& c : cases) {
        SetUp();
        Send(*splitter, WM_LBUTTONDOWN, 10, 3);
        Send(*splitter, WM_MOUSEMOVE, 10, c.to);
        EXPECT_EQ(splitter->Cursor(), LoadCursor(nullptr, IDC_NO)) << c.to;
        Send(*splitter, WM_LBUTTONUP, 10, c.to);
        EXPECT_EQ(splitter->Cursor(), LoadCursor(nullptr, IDC_SIZENS));
        RECT p = BoundsOf(*panel);
        EXPECT_EQ(p.bottom - p.top, c.panelHeight) << c.to;
        TearDown();
    }
}

TEST_F(SplitterFixture, BackInsideTheLimitsTheCursorComesBack) {
    Send(*splitter, WM_LBUTTONDOWN, 10, 3);
    Send(*splitter, WM_MOUSEMOVE, 10, -1000);
    EXPECT_EQ(splitter->Cursor(), LoadCursor(nullptr, IDC_NO));
    Send(*splitter, WM_MOUSEMOVE, 10, -10);
    EXPECT_EQ(splitter->Cursor(), LoadCursor(nullptr, IDC_SIZENS));
    Send(*splitter, WM_LBUTTONUP, 10, -10);
}

TEST_F(SplitterFixture, TheLineIsDrawnInvertedAndTakenAway) {
    // The bar's centre line, dragged up by 40, stands at form row 194 + 3 - 40 = 157, over the
    // white form; its width is the bar's thickness less 2.
    const int row = 157;
    FocusForm();
    ASSERT_EQ(PixelAt(50, row), RGB(255, 255, 255));
    const COLORREF bar = PixelAt(50, 197);
    Send(*splitter, WM_LBUTTONDOWN, 10, 3);
    EXPECT_EQ(PixelAt(50, 197), bar ^ 0xFFFFFF);  // the first line stands on the bar itself
    Send(*splitter, WM_MOUSEMOVE, 10, -37);
    EXPECT_EQ(PixelAt(50, row), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(50, row - 2), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(50, row - 4), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(50, row + 3), RGB(255, 255, 255));
    Send(*splitter, WM_MOUSEMOVE, 10, -57);  // the old line goes as the new one comes
    EXPECT_EQ(PixelAt(50, row), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(50, row - 20), RGB(0, 0, 0));
    PressEscape();
    EXPECT_EQ(PixelAt(50, row - 20), RGB(255, 255, 255));
}

TEST_F(SplitterFixture, EscapeAndALostCaptureCancel) {
    const struct {
        const char* what;
        std::function<void()> cancel;
    } cases[] = {
        {"Escape", [this] { PressEscape(); }},
        {"capture taken by another window", [] { SetCapture(TheForm().Handle()); ReleaseCapture(); }},
        {"capture released", [] { ReleaseCapture(); }},
        {"cancel-mode request", [this] { SendMessageA(splitter->Handle(), WM_CANCELMODE, 0, 0); }},
    };
    for (const auto& c : cases) {
        SetUp();
        FocusForm();
        changed = 0;
        Send(*splitter, WM_LBUTTONDOWN, 10, 3);
        Send(*splitter, WM_MOUSEMOVE, 10, -37);
        c.cancel();
        EXPECT_FALSE(splitter->Dragging()) << c.what;
        Send(*splitter, WM_LBUTTONUP, 10, -37);  // a release afterwards changes nothing
        RECT p = BoundsOf(*panel);
        EXPECT_EQ(p.bottom - p.top, 100) << c.what;
        EXPECT_EQ(BoundsOf(*splitter).top, 194) << c.what;
        EXPECT_EQ(changed, 0) << c.what;
        EXPECT_EQ(PixelAt(50, 157), RGB(255, 255, 255)) << c.what;  // no line left behind
        TearDown();
    }
}

TEST_F(SplitterFixture, OtherKeysDoNotEndTheDrag) {
    FocusForm();
    Send(*splitter, WM_LBUTTONDOWN, 10, 3);
    Send(*splitter, WM_MOUSEMOVE, 10, -37);
    KeyPassedOn(VK_SHIFT);
    KeyPassedOn('A');
    EXPECT_TRUE(splitter->Dragging());
    Send(*splitter, WM_LBUTTONUP, 10, -37);
    EXPECT_EQ(changed, 1);
}

TEST_F(SplitterFixture, ARefusedPositionKeepsTheLastAllowedOne) {
    refuseAbove = -20;
    Send(*splitter, WM_LBUTTONDOWN, 10, 3);
    Send(*splitter, WM_MOUSEMOVE, 10, -7);  // allowed: 10 up
    Send(*splitter, WM_MOUSEMOVE, 10, -30);
    EXPECT_EQ(splitter->Cursor(), LoadCursor(nullptr, IDC_NO));
    EXPECT_EQ(PixelAt(50, 197 - 10), RGB(0, 0, 0));  // the line stays where it was allowed
    Send(*splitter, WM_LBUTTONUP, 10, -30);
    RECT p = BoundsOf(*panel);
    EXPECT_EQ(p.bottom - p.top, 110);
    EXPECT_EQ(changed, 1);  // also fired when the release position was refused
}

TEST_F(SplitterFixture, NoDragWhenTheControlSitsOnAnotherSide) {
    panel->SetAlign(Alignment::Top);
    splitter->SetControlFirst(nullptr);
    splitter->SetControlFirst(panel.get());
    EXPECT_EQ(splitter->Cursor(), nullptr);  // the default arrow
    Send(*splitter, WM_LBUTTONDOWN, 10, 3);
    EXPECT_FALSE(splitter->Dragging());
    Send(*splitter, WM_MOUSEMOVE, 10, -37);
    Send(*splitter, WM_LBUTTONUP, 10, -37);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(changed, 0);
}

TEST_F(SplitterFixture, AFreedControlIsLetGo) {
    panel.reset();
    EXPECT_EQ(splitter->ControlFirst(), nullptr);
    splitter->SetControlFirst(splitter.get());  // the bar cannot resize itself
    EXPECT_EQ(splitter->ControlFirst(), nullptr);
    splitter->SetControlFirst(&TheForm());      // nor a form
    EXPECT_EQ(splitter->ControlFirst(), nullptr);
}

// Bars between controls side by side.
TEST(SplitterSideways, ALeftBarFindsItsNeighbourAndResizesItsWidth) {
    Panel left(TheForm().Handle(), 0, 0, 120, kFormHeight, Alignment::Left);
    TSplitter bar(TheForm().Handle(), 200, 10);  // fresh: 185 x 3
    bar.SetAlign(Alignment::Left);
    RECT b = BoundsOf(bar);
    EXPECT_EQ(b.right - b.left, 3);
    EXPECT_EQ(b.left, 120);
    EXPECT_EQ(bar.ControlFirst(), &left);
    EXPECT_EQ(bar.Cursor(), LoadCursor(nullptr, IDC_SIZEWE));
    Send(bar, WM_LBUTTONDOWN, 1, 50);
    Send(bar, WM_MOUSEMOVE, 26, 80);
    Send(bar, WM_LBUTTONUP, 26, 80);
    RECT l = BoundsOf(left);
    EXPECT_EQ(l.right - l.left, 145);
    EXPECT_EQ(BoundsOf(bar).left, 145);
}

TEST(SplitterSideways, AligningThroughTheControlBaseKeepsTheBarsRule) {
    // A form lays its controls out through the base class.
    Panel left(TheForm().Handle(), 0, 0, 120, kFormHeight, Alignment::Left);
    TSplitter bar(TheForm().Handle(), 200, 10);
    ui::Control& control = bar;
    control.SetAlign(Alignment::Left);
    RECT b = BoundsOf(bar);
    EXPECT_EQ(b.right - b.left, 3);
    EXPECT_EQ(bar.ControlFirst(), &left);
    EXPECT_EQ(bar.Cursor(), LoadCursor(nullptr, IDC_SIZEWE));
}

TEST(SplitterSideways, TowardsARightControlItGrows) {
    Panel client(TheForm().Handle(), 0, 0, 100, 100, Alignment::Client);
    Panel right(TheForm().Handle(), 300, 0, 100, kFormHeight, Alignment::Right);
    TSplitter bar(TheForm().Handle(), 290, 0, 10, kFormHeight);
    bar.SetControlFirst(&client);
    bar.SetControlSecond(&right);
    bar.SetAlign(Alignment::Right);  // 3 wide, beside the right control
    ASSERT_EQ(BoundsOf(bar).left, 297);
    Send(bar, WM_LBUTTONDOWN, 2, 50);
    Send(bar, WM_MOUSEMOVE, -13, 50);
    Send(bar, WM_LBUTTONUP, -13, 50);
    RECT r = BoundsOf(right);
    EXPECT_EQ(r.right - r.left, 115);
    EXPECT_EQ(BoundsOf(bar).left, 400 - 115 - 3);
    EXPECT_EQ(BoundsOf(client).right, 400 - 115 - 3);
}

}  // namespace
