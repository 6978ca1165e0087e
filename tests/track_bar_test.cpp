// The slider on real windows under Wine: range, position and ticks from code, moves with real
// mouse and keyboard input, and a change event for every change of position, whoever made it.
#include "ui/track_bar.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <vector>

#include "family_test_support.h"
#include "real_input.h"

namespace {

using test_support::PumpUntil;

class TrackBarTest : public family_test::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        bar = std::make_unique<ui::TrackBar>(family_test::ArgsAt(form_->Handle(), 10, 20, 300, 45));
        bar->OnChange = [this](ui::Control& sender) {
            changes.push_back(static_cast<ui::TrackBar&>(sender).Position());
        };
    }

    // The interval slider's shape: 1 to 144, a tick for each step.
    void IntervalShape() {
        bar->SetRange(1, 144);
        bar->SetFrequency(1);
        bar->SetPosition(6);
        changes.clear();
    }

    RECT Thumb() const {
        RECT r{};
        SendMessageA(bar->Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }

    std::unique_ptr<ui::TrackBar> bar;
    std::vector<int> changes;
};

TEST_F(TrackBarTest, PositionFromCodeStaysInRangeAndReportsEachChange) {
    const struct {
        int min, max, position;  // position -1: leave it
        int expected;
        std::vector<int> changes;
    } steps[] = {
        {1, 144, -1, 1, {1}},      // the range moves the first position up to its minimum
        {1, 144, 6, 6, {6}},
        {1, 144, 6, 6, {}},        // the same position again is no change
        {1, 144, 300, 144, {144}},
        {1, 144, -20, 1, {1}},
        {1, 144, 30, 30, {30}},
        {1, 12, -1, 12, {12}},     // a smaller range takes the position with it
        {5, 3, -1, 5, {5}},        // a maximum below the minimum is the minimum
    };
    for (const auto& s : steps) {
        changes.clear();
        bar->SetRange(s.min, s.max);
        if (s.position != -1) bar->SetPosition(s.position);
        EXPECT_EQ(bar->Position(), s.expected) << s.min << ".." << s.max << " at " << s.position;
        EXPECT_EQ(changes, s.changes) << s.min << ".." << s.max << " at " << s.position;
        EXPECT_EQ(bar->Min(), s.min);
    }
}

TEST_F(TrackBarTest, TicksFollowTheFrequencyBelowTheSlider) {
    IntervalShape();
    EXPECT_TRUE(GetWindowLongA(bar->Handle(), GWL_STYLE) & TBS_AUTOTICKS);
    EXPECT_FALSE(GetWindowLongA(bar->Handle(), GWL_STYLE) & (TBS_TOP | TBS_VERT | TBS_NOTICKS));
    // Both ends have a tick, and every position between them.
    EXPECT_EQ(SendMessageA(bar->Handle(), TBM_GETNUMTICS, 0, 0), 144);
    bar->SetFrequency(10);
    EXPECT_EQ(bar->Frequency(), 10);
    EXPECT_EQ(SendMessageA(bar->Handle(), TBM_GETNUMTICS, 0, 0), 16);  // 11, 21 ... 141 and the ends
    bar->SetFrequency(0);  // no tick at all would be no frequency: one per step
    EXPECT_EQ(bar->Frequency(), 1);
    // A new range keeps a tick per step.
    bar->SetRange(1, 20);
    EXPECT_EQ(SendMessageA(bar->Handle(), TBM_GETNUMTICS, 0, 0), 20);
}

TEST_F(TrackBarTest, DraggingTheThumbReportsEveryPosition) {
    IntervalShape();
    RECT thumb = Thumb();
    const int y = (thumb.top + thumb.bottom) / 2;
    real_input::MoveTo(bar->Handle(), (thumb.left + thumb.right) / 2, y);
    real_input::Press(real_input::Button::Left);
    real_input::MoveTo(bar->Handle(), bar->ClientWidth() / 2, y);
    ASSERT_TRUE(PumpUntil([&] { return !changes.empty(); }));
    const int middle = bar->Position();
    EXPECT_GT(middle, 60);
    EXPECT_LT(middle, 85);
    real_input::MoveTo(bar->Handle(), bar->ClientWidth() + 50, y);  // beyond the end
    real_input::Release(real_input::Button::Left);
    ASSERT_TRUE(PumpUntil([&] { return bar->Position() == 144 && GetCapture() == nullptr; }));
    EXPECT_EQ(changes.back(), 144);
    EXPECT_EQ(changes.front(), middle);
}

TEST_F(TrackBarTest, KeysMoveThePositionWithinTheRange) {
    IntervalShape();
    SetFocus(bar->Handle());
    const struct {
        WORD key;
        int expected;
    } steps[] = {{VK_RIGHT, 7}, {VK_LEFT, 6}, {VK_END, 144}, {VK_RIGHT, 144}, {VK_HOME, 1}, {VK_LEFT, 1}, {VK_RIGHT, 2}};
    std::vector<int> expected;
    for (const auto& s : steps) {
        real_input::Key(s.key);
        if (expected.empty() || expected.back() != s.expected) expected.push_back(s.expected);
    }
    // The last key makes the last change: once it is in, every key before it has been handled.
    ASSERT_TRUE(PumpUntil([&] { return changes.size() >= expected.size() && changes.back() == 2; }));
    EXPECT_EQ(changes, expected);
}

}  // namespace
