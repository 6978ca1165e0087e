// Panels, bevels and group boxes on a real form in a Wine desktop: their edges and lines as
// painted, what they leave to the controls around them, and the controls they hold.
#include "ui/panel.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "pump.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/graphics.h"
#include "ui/label.h"
#include "user_input.h"

namespace {

using test_support::PixelOf;

const COLORREF kShadow = ui::ColorToRGB(ui::clBtnShadow);
const COLORREF kHighlight = ui::ColorToRGB(ui::clBtnHighlight);

class PanelTest : public test_support::FormHostTest<ui::clSilver> {};

// The colour at a point of the host's client area.
COLORREF At(ui::Form& host, int x, int y) { return PixelOf(host.Handle(), x, y); }

TEST_F(PanelTest, APanelsEdgeAndColourAndWhatItsControlsTake) {
    const struct {
        ui::BevelCut bevel;
        COLORREF topLeft, bottomRight;
    } cases[] = {
        {ui::BevelCut::Raised, kHighlight, kShadow},
        {ui::BevelCut::Lowered, kShadow, kHighlight},
        {ui::BevelCut::None, RGB(255, 255, 0), RGB(255, 255, 0)},
    };
    for (const auto& c : cases) {
        ui::Panel panel;
        ui::Label label;
        host.Build({
            {&panel, nullptr, {.Left = 10, .Top = 10, .Width = 100, .Height = 50, .Color = ui::clYellow, .FontSize = 10, .BevelOuter = c.bevel}},
            {&label, &panel, {.Left = 40, .Top = 20, .Text = "x"}},
        });
        EXPECT_EQ(PixelOf(panel.Handle(), 0, 0), c.topLeft);
        EXPECT_EQ(PixelOf(panel.Handle(), panel.ClientWidth() - 1, panel.ClientHeight() - 1), c.bottomRight);
        EXPECT_EQ(PixelOf(panel.Handle(), 20, 20), RGB(255, 255, 0));
        EXPECT_EQ(label.Color(), ui::clYellow);
        EXPECT_EQ(label.Font().Size(), 10);
    }
}

TEST_F(PanelTest, ABevelOwnsOnlyItsLines) {
    const struct {
        ui::BevelShape shape;
        ui::BevelCut style;
        POINT dark, light;  // inside the bevel's 60 x 40 box
    } cases[] = {
        {ui::BevelShape::TopLine, ui::BevelCut::Lowered, {30, 0}, {30, 1}},
        {ui::BevelShape::TopLine, ui::BevelCut::Raised, {30, 1}, {30, 0}},
        {ui::BevelShape::BottomLine, ui::BevelCut::Lowered, {30, 38}, {30, 39}},
        {ui::BevelShape::LeftLine, ui::BevelCut::Lowered, {0, 20}, {1, 20}},
        {ui::BevelShape::RightLine, ui::BevelCut::Lowered, {58, 20}, {59, 20}},
        {ui::BevelShape::Box, ui::BevelCut::Lowered, {0, 20}, {59, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        ui::Bevel bevel;
        host.Build({{&bevel, nullptr, {.Left = 100, .Top = 100, .Width = 60, .Height = 40, .Shape = c.shape, .Style = c.style}}});
        const int left = bevel.Left(), top = bevel.Top();
        EXPECT_EQ(At(host, left + c.dark.x, top + c.dark.y), kShadow);
        EXPECT_EQ(At(host, left + c.light.x, top + c.light.y), kHighlight);
        // The middle is the form's, also for the mouse.
        EXPECT_EQ(At(host, left + 30, top + 20), ui::ColorToRGB(ui::clSilver));
        POINT middle = test_support::OnScreen(host.Handle(), left + 30, top + 20);
        EXPECT_EQ(WindowFromPoint(middle), host.Handle());
    }
    // A control inside a box bevel shows and takes the mouse.
    ui::Bevel box;
    ui::Button button;
    host.Build({
        {&button, nullptr, {.Left = 110, .Top = 110, .Width = 40, .Height = 20}},
        {&box, nullptr, {.Left = 100, .Top = 100, .Width = 60, .Height = 40}},
    });
    EXPECT_EQ(WindowFromPoint(test_support::OnScreen(button.Handle(), 5, 5)), button.Handle());
}

TEST_F(PanelTest, AGroupBoxHoldsItsControlsUnderItsCaptionOrItsCheckBox) {
    ui::Edit before;
    ui::GroupBox plain, checked;
    ui::Edit inPlain;
    ui::CheckBox caption;
    ui::Label help;
    host.Build({
        {&before, nullptr, {.Left = 10, .Top = 200}},
        {&plain, nullptr, {.Left = 10, .Top = 10, .Width = 150, .Height = 80, .Text = "Task Details"}},
        {&inPlain, &plain, {.Left = 10, .Top = 30}},
        {&checked, nullptr, {.Left = 180, .Top = 10, .Width = 180, .Height = 80}},
        {&caption, &checked, {.Left = 8, .Top = 0, .Text = "Use alternate port", .AutoSize = true}},
        {&help, &checked, {.Left = 8, .Top = 24, .Width = 160, .Text = "Port 80 in place of 8245.", .WordWrap = true}},
    });
    // The caption interrupts the etched line: the line shows past its end, not under its text.
    ui::UniqueScreenDc screen(GetDC(nullptr));
    ui::FontHandle font(plain.Font().Data());
    HGDIOBJ old = SelectObject(screen.Get(), font.Get());
    TEXTMETRICA metrics;
    GetTextMetricsA(screen.Get(), &metrics);
    SIZE text;
    GetTextExtentPoint32A(screen.Get(), "Task Details", 12, &text);
    SelectObject(screen.Get(), old);
    const int line = metrics.tmHeight / 2;
    EXPECT_EQ(PixelOf(plain.Handle(), plain.ClientWidth() - 5, line), kShadow);
    EXPECT_NE(PixelOf(plain.Handle(), ui::Scaled(8) + text.cx / 2, line), kShadow);
    // The check box stands in the line; the group's controls take its colour.
    EXPECT_NE(PixelOf(checked.Handle(), caption.Left() + caption.Width() / 2, line), kShadow);
    EXPECT_EQ(PixelOf(checked.Handle(), caption.Left() + caption.Width() + 10, line), kShadow);
    EXPECT_EQ(help.Color(), ui::clSilver);
    // Tab goes into the groups.
    EXPECT_EQ(GetNextDlgTabItem(host.Handle(), before.Handle(), FALSE), inPlain.Handle());
    EXPECT_EQ(GetNextDlgTabItem(host.Handle(), inPlain.Handle(), FALSE), caption.Handle());
}

}  // namespace
