// The splash inside a Wine desktop: its layout over the picture (splash.png), and how it closes:
// by itself after five seconds, or at a click on the picture; a click on the label beside the box
// ticks it, and with the box ticked closing stores DisplaySplash as False, unticked nothing.
#include "client/splash_form.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "dialog_test_support.h"

namespace {

using dialog_test::ClickOn;
using dialog_test::DialogTest;
using test_support::PumpUntil;

class SplashFormTest : public DialogTest {
protected:
    void SetUp() override { GlobalSettings->Registry.DeleteValue("DisplaySplash"); }
};

TEST_F(SplashFormTest, LooksAsDesigned) {
    TSplashScreen form(&Main());
    // Kept open while it is looked at.
    EXPECT_TRUE(form.CloseTimer.Enabled());
    EXPECT_EQ(form.CloseTimer.Interval(), 5000u);
    form.CloseTimer.SetEnabled(false);

    EXPECT_EQ(dialog_test::ClassOf(form.Handle()), "TSplashScreen");
    const LONG style = GetWindowLongA(form.Handle(), GWL_STYLE);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER));
    EXPECT_TRUE(GetWindowLongA(form.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The window is the picture, 400 x 206.
    EXPECT_EQ(form.Image1.PictureWidth(), 400);
    EXPECT_EQ(form.Image1.PictureHeight(), 206);
    EXPECT_EQ(form.ClientWidth(), 400);
    EXPECT_EQ(form.ClientHeight(), 206);
    EXPECT_EQ(form.Image1.BoundsRect().left, 0);
    EXPECT_EQ(form.Image1.BoundsRect().top, 0);
    EXPECT_EQ(form.Image1.Width(), 400);

    // The notice with the version at the right, the box and its label at the left, on one line
    // near the bottom edge.
    EXPECT_EQ(form.Label1.Text(), "Orvane dynamic DNS updater v2.1.3");
    EXPECT_EQ(form.Label1.Left() + form.Label1.Width(), 400 - ui::Scaled(5));
    EXPECT_EQ(form.CheckBox1.Top(), 206 - ui::Scaled(21));
    EXPECT_EQ(form.Label1.Top(), form.CheckBox1.Top() + ui::Scaled(2));
    EXPECT_EQ(form.Label2.Left(), form.CheckBox1.Left() + form.CheckBox1.Width());
    EXPECT_EQ(form.Label2.Top(), form.Label1.Top());
    EXPECT_EQ(form.Label2.Text(), "Do not display splash screen");
    EXPECT_TRUE(form.CheckBox1.Text().empty());
    EXPECT_FALSE(form.CheckBox1.Checked());
    EXPECT_EQ(form.CheckBox1.Color(), 0x662D00);
    EXPECT_TRUE(form.Label1.Transparent());
    EXPECT_TRUE(form.Label2.Transparent());
    EXPECT_EQ(form.Label1.Font().Color(), ui::clWhite);
    EXPECT_EQ(form.Label2.Font().Color(), ui::clWindow);
    dialog_test::ExpectInsideAndApart({&form.CheckBox1, &form.Label2, &form.Label1});

    form.Show();
    dialog_test::ExpectCentredOn(form.Handle(), dialog_test::WindowRect(Main().Handle()));
    // The picture shows through the labels: beside the notice's letters lies the picture's dark
    // blue, not a label's own background.
    const COLORREF beside = test_support::PixelOf(form.Handle(), form.Label1.Left() + 1, form.Label1.Top() + 1);
    EXPECT_LT(GetRValue(beside), 0x30);
    EXPECT_GT(GetBValue(beside), 0x40);
    EXPECT_TRUE(test_support::ScreenShot(form.Handle(), "splash"));
}

// How the user meets the splash: label clicks, then the close (the timer, or a click on the
// picture); what DisplaySplash holds afterwards.
TEST_F(SplashFormTest, ClosingStoresTheBoxOnlyWhenTicked) {
    enum class End { Timer, PictureClick };
    const struct {
        const char* name;
        int labelClicks;
        End end;
        bool stored;
    } cases[] = {
        {"left alone", 0, End::Timer, false},
        {"ticked, then left alone", 1, End::Timer, true},
        {"ticked and unticked, then the picture clicked", 2, End::PictureClick, false},
        {"ticked, then the picture clicked", 1, End::PictureClick, true},
    };
    for (const auto& c : cases) {
        GlobalSettings->Registry.DeleteValue("DisplaySplash");
        TSplashScreen form(&Main());
        std::vector<test_support::Script::Step> steps;
        for (int i = 1; i <= c.labelClicks; ++i) {
            const bool ticked = i % 2 == 1;
            // Each click elsewhere on the label: two at one place would make a double click.
            steps.push_back({[&form, ticked] { return form.Visible() && form.CheckBox1.Checked() != ticked; },
                             [&form, x = 10 + 50 * (i - 1)] { test_support::ClickMouse(form.Label2.Handle(), x, 5); }});
            steps.push_back({[&form, ticked] { return form.CheckBox1.Checked() == ticked; }, nullptr});
        }
        if (c.end == End::PictureClick)
            steps.push_back({[&form] { return form.Visible(); },
                             [&form] { test_support::ClickMouse(form.Image1.Handle(), 60, 60); }});
        // With no picture click the splash goes by its timer: the modal run ends only when it does.
        EXPECT_EQ(RunModal(form, steps), ui::mrCancel) << c.name;
        EXPECT_FALSE(form.Visible()) << c.name;
        EXPECT_FALSE(form.CloseTimer.Enabled()) << c.name;
        ui::Registry& settings = GlobalSettings->Registry;
        EXPECT_EQ(settings.ValueExists("DisplaySplash"), c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(settings.DataType("DisplaySplash"), static_cast<DWORD>(REG_DWORD)) << c.name;
            EXPECT_FALSE(settings.ReadBool("DisplaySplash")) << c.name;
        }
    }
}

}  // namespace
