// Up-down buttons bound to an edit, on real windows under Wine: where they sit, the number they
// write, the number they read back, steps by real clicks and arrow keys, the changing event that
// may refuse a step, and the limits that never wrap round.
#include "ui/up_down.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "family_test_support.h"
#include "real_input.h"

namespace {

using family_test::BoundsIn;
using family_test::Edit;
using test_support::PumpUntil;

struct Step {
    int newValue;
    ui::UpDownDirection direction;
    bool operator==(const Step&) const = default;
};

class UpDownTest : public family_test::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        edit = std::make_unique<Edit>(family_test::ArgsAt(form_->Handle(), 20, 20, 60, 21));
        upDown = std::make_unique<ui::UpDown>(family_test::ArgsAt(form_->Handle(), 100, 20, 16, 21));
        // The proxy port's shape.
        upDown->SetRange(1, 32767);
        upDown->SetAssociate(edit.get());
        upDown->SetPosition(8080);
        upDown->OnChangingEx = [this](ui::Control&, bool& allow, int newValue, ui::UpDownDirection direction) {
            steps.push_back({newValue, direction});
            allow = allowSteps;
        };
    }

    // A click on the upper or lower button.
    void ClickArrow(bool up) {
        RECT r = upDown->ClientRect();
        real_input::Click(upDown->Handle(), r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    }

    std::unique_ptr<Edit> edit;
    std::unique_ptr<ui::UpDown> upDown;
    std::vector<Step> steps;
    bool allowSteps = true;
};

TEST_F(UpDownTest, BoundButtonsStandAtTheEditsRightAndWriteIntoIt) {
    RECT e = BoundsIn(form_->Handle(), edit->Handle());
    RECT u = BoundsIn(form_->Handle(), upDown->Handle());
    // The edit gave up the buttons' room: they end where it ended, on its right border.
    EXPECT_LT(e.right, 80);
    EXPECT_GE(u.left, e.right - 2);
    EXPECT_LE(u.left, e.right);
    EXPECT_LE(u.right, 80);
    EXPECT_EQ(u.top, e.top);
    EXPECT_EQ(u.bottom, e.bottom);
    EXPECT_EQ(upDown->Associate(), edit.get());

    const struct {
        int position, expected;
        const char* text;
    } cases[] = {{8080, 8080, "8080"}, {32767, 32767, "32767"}, {40000, 32767, "32767"}, {0, 1, "1"}, {-5, 1, "1"}, {100, 100, "100"}};
    for (const auto& c : cases) {
        upDown->SetPosition(c.position);
        EXPECT_EQ(upDown->Position(), c.expected) << c.position;
        EXPECT_EQ(edit->Text(), c.text) << c.position;  // plain digits, no separator
    }
    EXPECT_TRUE(steps.empty());  // nothing set from code asks the changing event
}

TEST_F(UpDownTest, PositionIsTheNumberTheEditShows) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"1234", 1234}, {"99999", 32767}, {"0", 1}, {"32767", 32767}, {"12a", 8080}, {"", 8080}};  // no number: the last position set or stepped
    for (const auto& c : cases) {
        SetWindowTextA(edit->Handle(), c.text);
        EXPECT_EQ(upDown->Position(), c.expected) << c.text;
    }
    upDown->SetRange(1, 500);  // a smaller range takes the shown number with it
    EXPECT_EQ(upDown->Position(), 500);
    EXPECT_EQ(edit->Text(), "500");
}

TEST_F(UpDownTest, ClicksStepWithinTheRangeWithoutWrapping) {
    ClickArrow(true);
    ASSERT_TRUE(PumpUntil([&] { return edit->Text() == "8081"; }));
    ClickArrow(false);
    ClickArrow(false);
    ASSERT_TRUE(PumpUntil([&] { return edit->Text() == "8079"; }));
    EXPECT_EQ(steps, (std::vector<Step>{{8081, ui::UpDownDirection::Up},
                                        {8080, ui::UpDownDirection::Down},
                                        {8079, ui::UpDownDirection::Down}}));

    // At either end a click goes no further and never round to the other end; a step the other
    // way afterwards shows that the click at the end has been handled.
    const struct {
        int end;
        bool up;
        const char* after;
        Step last;
    } ends[] = {{32767, true, "32766", {32766, ui::UpDownDirection::Down}},
                {1, false, "2", {2, ui::UpDownDirection::Up}}};
    for (const auto& e : ends) {
        upDown->SetPosition(e.end);
        steps.clear();
        ClickArrow(e.up);
        ClickArrow(!e.up);
        ASSERT_TRUE(PumpUntil([&] { return edit->Text() == e.after; })) << e.end;
        for (const Step& s : steps) {
            EXPECT_GE(s.newValue, 1) << e.end;
            EXPECT_LE(s.newValue, 32767) << e.end;
        }
        EXPECT_EQ(steps.back(), e.last) << e.end;
    }
}

TEST_F(UpDownTest, RefusedStepKeepsTheNumber) {
    allowSteps = false;
    ClickArrow(true);
    ASSERT_TRUE(PumpUntil([&] { return !steps.empty(); }));
    EXPECT_EQ(steps[0], (Step{8081, ui::UpDownDirection::Up}));
    EXPECT_EQ(edit->Text(), "8080");
    EXPECT_EQ(upDown->Position(), 8080);
}

TEST_F(UpDownTest, ArrowKeysInTheEditStep) {
    SetFocus(edit->Handle());
    real_input::Key(VK_UP);
    real_input::Key(VK_UP);
    real_input::Key(VK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return steps.size() == 3; }));
    EXPECT_EQ(edit->Text(), "8081");
    EXPECT_EQ(steps.back(), (Step{8081, ui::UpDownDirection::Down}));
}

TEST_F(UpDownTest, DisabledButtonsTakeNoClick) {
    bool formClicked = false;
    form_->OnMessage = [&](UINT msg) { formClicked = formClicked || msg == WM_LBUTTONDOWN; };
    EnableWindow(upDown->Handle(), FALSE);
    ClickArrow(true);
    real_input::Click(form_->Handle(), 400, 300);  // comes after the click on the buttons
    ASSERT_TRUE(PumpUntil([&] { return formClicked; }));
    form_->OnMessage = nullptr;
    EnableWindow(upDown->Handle(), TRUE);
    ClickArrow(false);
    ASSERT_TRUE(PumpUntil([&] { return !steps.empty(); }));
    EXPECT_EQ(steps, (std::vector<Step>{{8079, ui::UpDownDirection::Down}}));
}

TEST_F(UpDownTest, EditThatGoesAwayUnbindsTheButtons) {
    edit.reset();
    EXPECT_EQ(upDown->Associate(), nullptr);
    upDown->SetPosition(5);  // reaches no freed edit
    EXPECT_EQ(upDown->Position(), 5);
}

}  // namespace
