// The picture control on real windows under Wine: a JPEG from the program's resources decoded
// into a bitmap of its size, damaged JPEGs turned down without harm, a bitmap drawn transparent
// and centred on its parent. The shown pictures are photographed (image.png).
#include "ui/image.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "screen_shot.h"
#include "test_form.h"
#include "ui/graphics.h"
#include "ui/jpeg.h"

namespace {

using test_support::ScreenShot;

template <class Args>
Args Placed(HWND parent, int left, int top, int width, int height) {
    Args args;
    args.Place(parent, left, top, width, height);
    return args;
}

// A plain control of our own with a background colour, as a parent for pictures.
class Panel : public ui::Control {
public:
    Panel(HWND parent, int left, int top, int width, int height, ui::Color color) {
        CreateHandle("PellarTestPanel", Placed<ui::ControlArgs>(parent, left, top, width, height));
        SetColor(color);
    }
};

std::string Resource(const char* name) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));
    if (!found) return {};
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

bool Near(COLORREF c, COLORREF want, int tolerance = 40) {
    return abs(GetRValue(c) - GetRValue(want)) < tolerance && abs(GetGValue(c) - GetGValue(want)) < tolerance &&
           abs(GetBValue(c) - GetBValue(want)) < tolerance;
}

// The colour a control shows at a client point, once it has painted.
COLORREF PixelOf(ui::Control& control, int x, int y) {
    control.Repaint();
    HDC dc = GetDC(control.Handle());
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(control.Handle(), dc);
    return c;
}

const COLORREF kDarkBlue = RGB(0x00, 0x2D, 0x66), kYellow = RGB(0xFF, 0xD2, 0x00), kLogoBlue = RGB(0x00, 0x50, 0xA0);

class ImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form_ = new TestForm("image test", 560, 300); }
    static void TearDownTestSuite() { delete form_; }

    std::unique_ptr<ui::Image> MakeImage(HWND parent, int left, int top, int width, int height, bool autoSize,
                                         bool center = false, bool transparent = false) {
        auto args = Placed<ui::ImageArgs>(parent, left, top, width, height);
        args.AutoSize = autoSize;
        args.Center = center;
        args.Transparent = transparent;
        return std::make_unique<ui::Image>(args);
    }

    static TestForm* form_;
};

TestForm* ImageTest::form_ = nullptr;

TEST_F(ImageTest, SplashJpegFromTheResourcesShowsAtItsOwnSize) {
    auto image = MakeImage(form_->Handle(), 10, 10, 50, 50, true);
    EXPECT_TRUE(image->Empty());
    ASSERT_TRUE(image->LoadJpegResource(GetModuleHandleA(nullptr), "SPLASH"));
    EXPECT_EQ(image->PictureWidth(), 400);
    EXPECT_EQ(image->PictureHeight(), 206);
    EXPECT_EQ(image->ClientWidth(), 400);  // sized to the picture
    EXPECT_EQ(image->ClientHeight(), 206);
    EXPECT_TRUE(Near(PixelOf(*image, 10, 10), kDarkBlue));
    EXPECT_TRUE(Near(PixelOf(*image, 100, 103), kYellow));
    EXPECT_TRUE(Near(PixelOf(*image, 300, 100), RGB(255, 255, 255)));
    EXPECT_TRUE(Near(PixelOf(*image, 399, 205), kDarkBlue));

    // Beside it, the logo bitmap on a teal parent: transparent and centred in a larger box.
    Panel panel(form_->Handle(), 420, 10, 120, 100, ui::clTeal);
    auto logo = MakeImage(panel.Handle(), 10, 10, 100, 80, false, true, true);
    ASSERT_TRUE(logo->LoadBitmapResource(GetModuleHandleA(nullptr), "LOGO"));
    EXPECT_TRUE(ScreenShot(form_->Handle(), "image"));
}

TEST_F(ImageTest, BitmapIsCentredAndShowsItsParentThroughItsGround) {
    Panel panel(form_->Handle(), 10, 10, 200, 150, ui::clTeal);
    const COLORREF teal = ui::ColorToRGB(ui::clTeal);
    const struct {
        bool center, transparent;
        POINT groundOfPicture;  // a magenta pixel of the picture
        POINT middleOfPicture;
        COLORREF ground;
    } cases[] = {
        {false, false, {2, 2}, {24, 16}, RGB(255, 0, 255)},
        {false, true, {2, 2}, {24, 16}, teal},
        {true, true, {26 + 2, 24 + 2}, {26 + 24, 24 + 16}, teal},
        {true, false, {26 + 2, 24 + 2}, {26 + 24, 24 + 16}, RGB(255, 0, 255)},
    };
    for (const auto& c : cases) {
        auto logo = MakeImage(panel.Handle(), 10, 10, 100, 80, false, c.center, c.transparent);
        ASSERT_TRUE(logo->LoadBitmapResource(GetModuleHandleA(nullptr), "LOGO"));
        EXPECT_EQ(logo->PictureWidth(), 48);
        EXPECT_EQ(logo->PictureHeight(), 32);
        EXPECT_EQ(logo->ClientWidth(), 100);  // not sized to the picture
        const std::string what = std::string(c.center ? "centred" : "at the corner") + (c.transparent ? ", transparent" : "");
        EXPECT_EQ(PixelOf(*logo, c.groundOfPicture.x, c.groundOfPicture.y), c.ground) << what;
        EXPECT_EQ(PixelOf(*logo, c.middleOfPicture.x, c.middleOfPicture.y), kLogoBlue) << what;
        EXPECT_EQ(PixelOf(*logo, 99, 79), teal) << what << ": beyond the picture the parent shows";
    }
}

// The splash picture's bytes with its frame header's size replaced.
std::string WithSize(std::string jpeg, int width, int height) {
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (static_cast<unsigned char>(jpeg[i + 1]) & 0xF0) == 0xC0 &&
            jpeg[i + 1] != '\xC4' && jpeg[i + 1] != '\xC8' && jpeg[i + 1] != '\xCC') {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height & 0xFF);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width & 0xFF);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST_F(ImageTest, DamagedJpegsLeaveTheImageEmpty) {
    const std::string good = Resource("SPLASH");
    ASSERT_GT(good.size(), 1000u);
    std::string garbage(3000, '\0');
    unsigned seed = 12345;
    for (char& ch : garbage) ch = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    std::string startThenGarbage = good.substr(0, 2) + garbage;  // a JPEG's start marker, then noise
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"garbage", garbage},
        {"start marker then garbage", startThenGarbage},
        {"cut in the header", good.substr(0, 100)},
        {"cut after a third", good.substr(0, good.size() / 3)},
        {"cut before the end marker", good.substr(0, good.size() - 2)},
        // 65500 x 65500 pixels would not fit the address space: refused before anything is allocated.
        {"absurd size", WithSize(good, 65500, 65500)},
    };
    auto image = MakeImage(form_->Handle(), 10, 10, 50, 50, false);
    for (const auto& c : cases) {
        EXPECT_FALSE(ui::DecodeJpeg(c.data.data(), c.data.size())) << c.what;
        ASSERT_TRUE(image->LoadJpeg(good.data(), good.size()));
        EXPECT_FALSE(image->LoadJpeg(c.data.data(), c.data.size())) << c.what;
        EXPECT_TRUE(image->Empty()) << c.what << ": the earlier picture is gone too";
        EXPECT_EQ(image->PictureWidth(), 0) << c.what;
    }
    // The whole picture still decodes after all that.
    auto picture = ui::DecodeJpeg(good.data(), good.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Stride(), 1200);
    EXPECT_EQ(picture->Pixels.size(), 1200u * 206);
    EXPECT_FALSE(image->LoadJpegResource(GetModuleHandleA(nullptr), "NO_SUCH_PICTURE"));
}

}  // namespace
