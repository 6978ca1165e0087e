// Push buttons and check boxes on a real form in a Wine desktop, clicked with the mouse and from
// code: click handlers, modal results, the default button's frame, and check boxes whose state
// set from code runs their click handler.
#include "ui/button.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "pump.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/graphics.h"
#include "ui/unique_handle.h"
#include "user_input.h"

namespace {

using test_support::PumpUntil;

class ButtonTest : public test_support::FormHostTest<> {};

bool LooksDefault(const ui::Button& button) {
    return (GetWindowLongA(button.Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

TEST_F(ButtonTest, ClicksRunTheHandlerAndSetTheModalResult) {
    ui::Button button;
    int clicks = 0;
    host.Build({{&button, nullptr, {.Left = 10, .Top = 10, .Text = "&Next", .ModalResult = ui::mrRetry},
                 {.OnClick = [&](ui::Control&) { ++clicks; }}}});
    host.ModalResult = ui::mrNone;
    test_support::ClickMouse(button.Handle(), 10, 10);
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    EXPECT_EQ(host.ModalResult, ui::mrRetry);
    // From code, as a console link clicks a button of the main window.
    button.Click();
    EXPECT_EQ(clicks, 2);
    // A disabled button takes no click message; the sentinel is a click of an enabled one.
    ui::Button sentinel;
    bool sentinelClicked = false;
    host.Build({{&sentinel, nullptr, {.Left = 100, .Top = 10}, {.OnClick = [&](ui::Control&) { sentinelClicked = true; }}}});
    button.SetEnabled(false);
    PostMessageA(button.Handle(), BM_CLICK, 0, 0);
    PostMessageA(sentinel.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return sentinelClicked; }));
    EXPECT_EQ(clicks, 2);
    host.ModalResult = ui::mrNone;
}

TEST_F(ButtonTest, TheFrameOfTheDefaultButtonGoesToTheFocusedButton) {
    ui::Edit edit;
    ui::Button ok, cancel;
    host.Build({
        {&edit, nullptr, {.Left = 10, .Top = 10}},
        {&ok, nullptr, {.Left = 10, .Top = 50, .Text = "&Ok", .Default = true}},
        {&cancel, nullptr, {.Left = 100, .Top = 50, .Text = "&Cancel", .Cancel = true}},
    });
    EXPECT_EQ(ok.Id(), IDOK);
    EXPECT_EQ(cancel.Id(), IDCANCEL);
    EXPECT_TRUE(LooksDefault(ok));
    const struct {
        ui::Control* focus;
        bool okDefault, cancelDefault;
    } cases[] = {
        {&cancel, false, true},
        {&edit, true, false},
        {&ok, true, false},
    };
    for (const auto& c : cases) {
        c.focus->SetFocus();
        EXPECT_EQ(LooksDefault(ok), c.okDefault);
        EXPECT_EQ(LooksDefault(cancel), c.cancelDefault);
    }
}

TEST_F(ButtonTest, SettingACheckBoxRunsItsClickHandlerOnceForAChange) {
    ui::CheckBox proxy;
    ui::Edit address;
    std::vector<bool> seen;
    host.Build({
        {&proxy, nullptr, {.Left = 10, .Top = 10, .Width = 150, .Text = "Connect via HTTP Proxy"},
         {.OnClick = [&](ui::Control&) {
             seen.push_back(proxy.Checked());
             address.SetEnabled(proxy.Checked());
         }}},
        {&address, nullptr, {.Left = 10, .Top = 40, .Enabled = false}},
    });
    // Loading a stored setting: the dependent edit follows.
    proxy.SetChecked(true);
    EXPECT_TRUE(address.Enabled());
    proxy.SetChecked(true);  // no change: no click
    proxy.SetChecked(false);
    EXPECT_FALSE(address.Enabled());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The user's click ticks the box before the handler runs.
    test_support::ClickMouse(proxy.Handle(), 6, proxy.ClientHeight() / 2);
    EXPECT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
    EXPECT_TRUE(proxy.Checked());
    EXPECT_TRUE(address.Enabled());
}

TEST_F(ButtonTest, ADesignedTickRunsNoHandler) {
    ui::CheckBox box;
    int clicks = 0;
    host.Build({{&box, nullptr, {.Left = 10, .Top = 10, .Text = "Add Program Group", .Checked = true},
                 {.OnClick = [&](ui::Control&) { ++clicks; }}}});
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ACheckBoxWithItsOwnColoursAndAnAutomaticWidth) {
    // As on the splash screen: white text on dark blue.
    ui::CheckBox box;
    host.Build({{&box, nullptr, {.Left = 10, .Top = 10, .Width = 200, .Text = "Do not display", .Color = 0x662D00,
                                 .FontColor = ui::clWhite, .AutoSize = true}}});
    ui::UniqueScreenDc screen(GetDC(nullptr));
    ui::FontHandle font(box.Font().Data());
    HGDIOBJ old = SelectObject(screen.Get(), font.Get());
    SIZE text;
    GetTextExtentPoint32A(screen.Get(), "Do not display", 14, &text);
    SelectObject(screen.Get(), old);
    EXPECT_GT(box.Width(), text.cx);
    EXPECT_LT(box.Width(), text.cx + 40);
    EXPECT_EQ(test_support::PixelOf(box.Handle(), box.ClientWidth() - 1, 1), RGB(0, 0x2D, 0x66));
}

}  // namespace
