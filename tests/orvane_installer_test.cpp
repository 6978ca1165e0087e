// The installer's window in the test's own process, before anything is installed: the
// Introduction page's picture is transparent, so the page shows through the picture's ground
// (its bottom-left colour, magenta as drawn) and only the computer is the picture's own.
#include "installer/orvane_installer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "pump.h"
#include "ui/graphics.h"

namespace {

// The colour a control shows at a client point, once it has painted.
COLORREF PixelOf(ui::Control& control, int x, int y) {
    control.Repaint();
    HDC dc = GetDC(control.Handle());
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(control.Handle(), dc);
    return colour;
}

TEST(OrvaneInstaller, IntroductionPictureShowsThePageThroughItsGround) {
    TOrvaneInstaller installer;
    installer.Show();
    // A page colour that the picture itself has nowhere.
    installer.TabSheet1->SetColor(ui::clTeal);
    test_support::PumpUntil([&] { return IsWindowVisible(installer.Image1.Handle()) != FALSE; }, 10000);
    const COLORREF page = ui::ColorToRGB(ui::clTeal), ground = RGB(255, 0, 255);
    ui::Image& picture = installer.Image1;
    ASSERT_FALSE(picture.Empty());
    EXPECT_TRUE(picture.Transparent());
    // The picture fills its control, so the control's corners are the picture's ground.
    ASSERT_EQ(picture.ClientWidth(), picture.PictureWidth());
    ASSERT_EQ(picture.ClientHeight(), picture.PictureHeight());
    const int right = picture.ClientWidth() - 1, bottom = picture.ClientHeight() - 1;
    const POINT groundPoints[] = {{0, bottom}, {0, 0}, {right, 0}, {right, bottom}, {4, bottom / 2}};
    for (const POINT& at : groundPoints)
        EXPECT_EQ(PixelOf(picture, at.x, at.y), page) << "at " << at.x << "," << at.y;
    // The computer's screen in the middle is the picture's own.
    const COLORREF screen = PixelOf(picture, picture.ClientWidth() / 4, picture.ClientHeight() / 4);
    EXPECT_NE(screen, page);
    EXPECT_NE(screen, ground);
}

}  // namespace
