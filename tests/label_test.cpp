// Labels on a real form in a Wine desktop: their size follows the text, their colours, what a
// transparent one shows, the grey of a disabled one, and the link style under the mouse.
#include "ui/label.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hint_tips.h"
#include "pump.h"
#include "ui/cursors.h"
#include "ui/form.h"
#include "ui/graphics.h"
#include "ui/panel.h"
#include "ui/unique_handle.h"
#include "user_input.h"

namespace {

using test_support::PixelOf;
using test_support::PumpUntil;
using test_support::ShownTip;

// The size of a text in a font, as DrawText measures it (with "&" prefixes).
SIZE TextSize(const ui::FontData& font, const std::string& text, UINT flags = 0, int width = 0) {
    ui::UniqueScreenDc screen(GetDC(nullptr));
    ui::FontHandle handle(font);
    HGDIOBJ old = SelectObject(screen.Get(), handle.Get());
    RECT r{0, 0, width, 0};
    DrawTextA(screen.Get(), text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT | DT_EXPANDTABS);
    SelectObject(screen.Get(), old);
    return {r.right - r.left, r.bottom - r.top};
}

// How far the text's ink reaches when drawn in the font from x = 0 (on a memory picture wide
// enough for it): what a label must show whole.
int InkWidth(const ui::FontData& font, const std::string& text) {
    ui::UniqueScreenDc screen(GetDC(nullptr));
    ui::UniqueMemoryDc dc(CreateCompatibleDC(screen.Get()));
    ui::UniqueGdiObject picture(CreateCompatibleBitmap(screen.Get(), 1000, 40));
    HGDIOBJ oldPicture = SelectObject(dc.Get(), picture.Get());
    RECT all{0, 0, 1000, 40};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ui::FontHandle handle(font);
    HGDIOBJ oldFont = SelectObject(dc.Get(), handle.Get());
    DrawTextA(dc.Get(), text.c_str(), static_cast<int>(text.size()), &all, DT_EXPANDTABS | DT_NOCLIP);
    int right = 0;
    for (int x = 0; x < 1000; ++x)
        for (int y = 0; y < 40; ++y)
            if (GetRValue(GetPixel(dc.Get(), x, y)) < 128) right = x + 1;
    SelectObject(dc.Get(), oldFont);
    SelectObject(dc.Get(), oldPicture);
    return right;
}

// How many pixels of each row of the window's client area have the colour.
std::vector<int> ColorCountByRow(HWND hwnd, COLORREF color) {
    RECT r;
    GetClientRect(hwnd, &r);
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    std::vector<int> counts(r.bottom, 0);
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) counts[y] += GetPixel(dc, x, y) == color;
    ReleaseDC(hwnd, dc);
    return counts;
}

// Whether some pixel of the window's client area has the colour.
bool ShowsColor(HWND hwnd, COLORREF color) {
    auto counts = ColorCountByRow(hwnd, color);
    return std::any_of(counts.begin(), counts.end(), [](int n) { return n > 0; });
}

// Whether a row of the window shows the colour over most of its width (an underline).
bool HasUnderline(HWND hwnd, COLORREF color) {
    RECT r;
    GetClientRect(hwnd, &r);
    auto counts = ColorCountByRow(hwnd, color);
    return std::any_of(counts.begin(), counts.end(), [&](int n) { return n > r.right * 3 / 4; });
}

class LabelTest : public test_support::FormHostTest<> {};

TEST_F(LabelTest, SizeFollowsTheText) {
    const ui::FontData font;
    const struct {
        const char* text;
        ui::TextAlignment alignment;
        bool wordWrap;
        int width;     // designed
        int keptEdge;  // 0 left, 1 right, 2 middle
        ui::Color color = ui::clDefault;
    } cases[] = {
        {"Account used for updates: ", ui::TextAlignment::Left, false, 0, 0},
        {"A lowered panel", ui::TextAlignment::Left, false, 0, 0},
        {"", ui::TextAlignment::Left, false, 0, 0},
        {"Pellar v2.1.3", ui::TextAlignment::Right, false, 200, 1},
        {"centred", ui::TextAlignment::Center, false, 200, 2},
        {"Enter password below to unlock the Orvane Pellar interface.", ui::TextAlignment::Left, true, 150, 0},
        // A colour of its own changes the font before the label knows that it wraps.
        {"Please be online before continuing setup as it is needed.", ui::TextAlignment::Left, true, 150, 0, ui::clRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ui::Label label;
        host.Build({{&label, nullptr,
                     {.Left = 20, .Top = 20, .Width = c.width ? c.width : ui::DesignedValues::kUnset, .Text = c.text,
                      .FontColor = c.color, .WordWrap = c.wordWrap, .Alignment = c.alignment}}});
        const int designedWidth = ui::Scaled(c.width);
        const SIZE measured = TextSize(font, *c.text ? c.text : " ", c.wordWrap ? DT_WORDBREAK : 0, designedWidth);
        if (c.wordWrap) {
            EXPECT_EQ(label.Width(), designedWidth);
            EXPECT_GT(label.Height(), TextSize(font, "X").cy);  // more than one line
        } else {
            // All of the text shows, with no more than a few pixels to spare.
            EXPECT_GE(label.Width(), std::max<int>(measured.cx, InkWidth(font, c.text)));
            EXPECT_LE(label.Width(), measured.cx + 4);
        }
        EXPECT_EQ(label.Height(), measured.cy);
        const int left = ui::Scaled(20);
        switch (c.keptEdge) {
        case 0: EXPECT_EQ(label.Left(), left); break;
        case 1: EXPECT_EQ(label.Left() + label.Width(), left + designedWidth); break;
        default: EXPECT_NEAR(label.Left() + label.Width() / 2, left + designedWidth / 2, 1); break;
        }
    }
    // A new text or font sizes it again.
    ui::Label label;
    host.Build({{&label, nullptr, {.Left = 20, .Top = 20, .Text = "1.2.3.4"}}});
    const int before = label.Width();
    label.SetText("192.168.100.200");
    EXPECT_GT(label.Width(), before);
    EXPECT_GE(label.Width(), InkWidth(font, "192.168.100.200"));
    label.Font().SetSize(14);
    EXPECT_EQ(label.Height(), TextSize(label.Font().Data(), "192.168.100.200").cy);
    // Without the prefix rule, "&" is a letter of its own.
    label.SetText("Halvorn & Orvane");
    const int withPrefix = label.Width();
    label.SetShowAccelChar(false);
    EXPECT_GT(label.Width(), withPrefix);
}

TEST_F(LabelTest, ColoursComeFromTheParentOrTheLabel) {
    ui::Panel panel;
    ui::Label inherits, own;
    host.Build({
        {&panel, nullptr, {.Left = 0, .Top = 0, .Width = 300, .Height = 100, .Color = ui::clYellow, .BevelOuter = ui::BevelCut::None}},
        {&inherits, &panel, {.Left = 10, .Top = 10, .Text = "parent's", .FontColor = ui::clRed}},
        {&own, &panel, {.Left = 10, .Top = 40, .Text = "own", .Color = ui::clAqua}},
    });
    EXPECT_EQ(PixelOf(inherits.Handle(), 0, 0), RGB(255, 255, 0));
    EXPECT_TRUE(ShowsColor(inherits.Handle(), RGB(255, 0, 0)));
    EXPECT_EQ(PixelOf(own.Handle(), 0, 0), RGB(0, 255, 255));
    // A new colour of the parent reaches the label that takes it, not the one with its own.
    panel.SetColor(ui::clLime);
    EXPECT_EQ(PixelOf(inherits.Handle(), 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(own.Handle(), 0, 0), RGB(0, 255, 255));
}

TEST_F(LabelTest, ATransparentLabelShowsWhatLiesBeneath) {
    // The picture beneath comes after the labels in the table: earlier rows lie above.
    ui::Label transparent, opaque;
    ui::Panel picture;
    host.Build({
        {&transparent, nullptr, {.Left = 20, .Top = 20, .Text = "notice", .FontColor = ui::clWhite, .Transparent = true}},
        {&opaque, nullptr, {.Left = 20, .Top = 60, .Text = "notice"}},
        {&picture, nullptr, {.Left = 10, .Top = 10, .Width = 200, .Height = 80, .Color = ui::clNavy, .BevelOuter = ui::BevelCut::None}},
    });
    EXPECT_EQ(PixelOf(transparent.Handle(), 0, 0), RGB(0, 0, 128));
    EXPECT_TRUE(ShowsColor(transparent.Handle(), RGB(255, 255, 255)));
    EXPECT_EQ(PixelOf(opaque.Handle(), 0, 0), ui::ColorToRGB(ui::clBtnFace));
    // What shows through follows what lies beneath.
    picture.SetColor(ui::clMaroon);
    transparent.SetText("notice v2.1.3");
    EXPECT_EQ(PixelOf(transparent.Handle(), transparent.ClientWidth() - 1, 0), RGB(128, 0, 0));
}

TEST_F(LabelTest, ADisabledLabelIsGrey) {
    ui::Label label;
    host.Build({{&label, nullptr, {.Left = 20, .Top = 20, .Text = "Enter Password", .Enabled = false, .FontColor = ui::clRed}}});
    EXPECT_FALSE(ShowsColor(label.Handle(), RGB(255, 0, 0)));
    EXPECT_TRUE(ShowsColor(label.Handle(), ui::ColorToRGB(ui::clBtnShadow)));
    label.SetEnabled(true);
    EXPECT_TRUE(ShowsColor(label.Handle(), RGB(255, 0, 0)));
}

TEST_F(LabelTest, ALinkIsBlueWithAHandAndUnderlinedUnderTheMouse) {
    ui::Label link, other;
    std::vector<std::string> events;
    host.Build({
        {&link, nullptr, {.Left = 20, .Top = 20, .Text = "click here", .Hint = "Click to open the page", .Link = true},
         {.OnClick = [&](ui::Control&) { events.push_back("click"); },
          .OnMouseEnter = [&](ui::Control&) { events.push_back("enter"); },
          .OnMouseLeave = [&](ui::Control&) { events.push_back("leave"); }}},
        {&other, nullptr, {.Left = 20, .Top = 200, .Text = "elsewhere"}},
    });
    EXPECT_EQ(link.Font().Color(), ui::clBlue);
    EXPECT_EQ(link.Cursor(), ui::HandCursor());
    EXPECT_TRUE(ShowsColor(link.Handle(), RGB(0, 0, 255)));
    test_support::MoveMouse(other.Handle(), 2, 2);
    PumpUntil([&] { return WindowFromPoint(test_support::OnScreen(other.Handle(), 2, 2)) == other.Handle(); });
    test_support::MoveMouse(link.Handle(), 3, 3);
    EXPECT_TRUE(PumpUntil([&] { return link.Font().Style() & ui::fsUnderline; }));
    EXPECT_EQ(GetCursor(), ui::HandCursor());
    EXPECT_TRUE(HasUnderline(link.Handle(), RGB(0, 0, 255)));
    // The hint showing takes nothing from it.
    EXPECT_TRUE(PumpUntil([&] { return ShownTip() != nullptr; }));
    EXPECT_TRUE(link.Font().Style() & ui::fsUnderline);
    EXPECT_TRUE(HasUnderline(link.Handle(), RGB(0, 0, 255)));
    test_support::ClickMouse(link.Handle(), 3, 3);
    EXPECT_TRUE(PumpUntil([&] { return events.size() >= 2 && events.back() == "click"; }));
    test_support::MoveMouse(other.Handle(), 2, 2);
    EXPECT_TRUE(PumpUntil([&] { return !(link.Font().Style() & ui::fsUnderline); }));
    EXPECT_FALSE(HasUnderline(link.Handle(), RGB(0, 0, 255)));
    // (The system may report a leave and a new entry around the click's capture of the mouse.)
    EXPECT_EQ(events.front(), "enter");
    EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 1);
    EXPECT_EQ(events.back(), "leave");
}

}  // namespace
