// The string grid on real windows under Wine, in the schedule's shape: cells and marks, the
// picture by its pixels (enabled, disabled, focused), real clicks with the cell under them,
// selection and focus, the scroll bar and the wheel that the grid leaves to its owner.
#include "ui/string_grid.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "family_test_support.h"
#include "real_input.h"
#include "ui/graphics.h"

namespace {

using test_support::PumpUntil;

// A panel of a colour of its own, so the grid's parent colour is told apart from the others.
const ui::Color kPanelColor = 0xE0C8B4;

class Panel : public ui::Control {
public:
    explicit Panel(const ui::ControlArgs& args) {
        CreateHandle("PellarGridTestPanel", args);
        SetColor(kPanelColor);
    }
};

COLORREF PixelAt(const ui::Control& c, int x, int y) {
    HDC dc = GetDC(c.Handle());
    COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(c.Handle(), dc);
    return pixel;
}

// Whether any pixel of the rectangle has the colour.
bool AnyPixel(const ui::Control& c, const RECT& r, COLORREF colour) {
    HDC dc = GetDC(c.Handle());
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
        for (int x = r.left; x < r.right && !found; ++x) found = GetPixel(dc, x, y) == colour;
    ReleaseDC(c.Handle(), dc);
    return found;
}

POINT Middle(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

const COLORREF kAllowed = RGB(0, 128, 0);
const COLORREF kBlocked = RGB(255, 0, 0);

struct Press {
    ui::MouseButton button;
    int col, row;
    bool doubled;
    bool operator==(const Press&) const = default;
};

class StringGridTest : public family_test::FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        panel = std::make_unique<Panel>(family_test::ArgsAt(form_->Handle(), 10, 10, 440, 300));
        // Nine rows whole below the head row.
        grid = std::make_unique<ui::StringGrid>(family_test::ArgsAt(panel->Handle(), 10, 10, 400, 183));
        grid->UseParentColor();
        family_test::ShapeAsSchedule(*grid);
        grid->OnDrawCell = family_test::DrawScheduleCell;
        grid->OnMouseDown = [this](ui::Control&, ui::MouseButton button, ui::ShiftState shift, int x, int y) {
            auto cell = grid->MouseToCell(x, y);
            presses.push_back({button, cell ? cell->Col : -1, cell ? cell->Row : -1, (shift & ui::ssDouble) != 0});
            if (button == ui::MouseButton::Left && cell) grid->SetMark(cell->Col, cell->Row, !grid->Mark(cell->Col, cell->Row));
            if (moveFocusAway) SetFocus(panel->Handle());
        };
        grid->OnSelectCell = [this](ui::Control&, int col, int row, bool& canSelect) {
            asked.push_back({ui::MouseButton::Left, col, row, false});
            canSelect = allowSelect;
        };
        grid->Update();
    }

    RECT Cell(int col, int row) const {
        auto r = grid->CellRect(col, row);
        EXPECT_TRUE(r) << col << "," << row;
        return r ? *r : RECT{};
    }

    void ClickCell(int col, int row, real_input::Button button = real_input::Button::Left) {
        POINT p = Middle(Cell(col, row));
        real_input::Click(grid->Handle(), p.x, p.y, button);
    }

    COLORREF CellColour(int col, int row) {
        grid->Update();
        RECT r = Cell(col, row);
        return PixelAt(*grid, r.right - 3, r.bottom - 3);  // clear of any text
    }

    std::unique_ptr<Panel> panel;
    std::unique_ptr<ui::StringGrid> grid;
    std::vector<Press> presses, asked;
    bool allowSelect = true;
    bool moveFocusAway = false;
};

TEST_F(StringGridTest, CellsKeepTheirTextAndMarkThroughNewCounts) {
    EXPECT_EQ(grid->Cell(1, 0), "Mon");
    EXPECT_EQ(grid->Cell(0, 24), "23:00-24:00");
    EXPECT_EQ(grid->Cell(8, 0), "");   // outside
    EXPECT_EQ(grid->Cell(0, -1), "");
    grid->SetCell(9, 9, "x");          // takes nothing
    grid->SetMark(3, 4, false);
    EXPECT_FALSE(grid->Mark(3, 4));
    EXPECT_FALSE(grid->Mark(8, 4));
    grid->SetColCount(4);
    grid->SetRowCount(30);
    EXPECT_EQ(grid->Cell(1, 0), "Mon");
    EXPECT_FALSE(grid->Mark(3, 4));
    EXPECT_TRUE(grid->Mark(2, 24));
    EXPECT_FALSE(grid->Mark(2, 29));  // new cells start unmarked and empty
    EXPECT_EQ(grid->Cell(5, 0), "");
    grid->SetColCount(8);
    EXPECT_EQ(grid->Cell(7, 0), "");  // a column that went away comes back empty
    EXPECT_EQ(grid->RowHeight(29), 16);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->Color(), kPanelColor);
}

TEST_F(StringGridTest, PaintsTheOwnersColoursOverItsCells) {
    grid->SetMark(1, 1, false);
    grid->SetMark(3, 5, false);
    EXPECT_EQ(CellColour(1, 1), kBlocked);
    EXPECT_EQ(CellColour(3, 5), kBlocked);
    EXPECT_EQ(CellColour(2, 1), kAllowed);
    EXPECT_EQ(CellColour(7, 9), kAllowed);
    EXPECT_EQ(CellColour(1, 0), GetSysColor(COLOR_BTNFACE));  // heads drawn the grid's way
    EXPECT_EQ(CellColour(0, 3), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(AnyPixel(*grid, Cell(1, 0), RGB(0, 0, 0)));   // "Mon" written
    RECT r = Cell(2, 2);
    EXPECT_EQ(PixelAt(*grid, r.right, r.top + 3), GetSysColor(COLOR_BTNSHADOW));  // the grid line
    EXPECT_EQ(PixelAt(*grid, r.left + 3, r.bottom), GetSysColor(COLOR_BTNSHADOW));
    // Right of the last column the grid shows its own colour, its parent's.
    grid->SetColWidth(7, 20);
    grid->Update();
    RECT last = Cell(7, 1);
    EXPECT_EQ(PixelAt(*grid, last.right + 5, last.top + 3), ui::ColorToRGB(kPanelColor));

    EnableWindow(grid->Handle(), FALSE);
    EXPECT_EQ(CellColour(1, 1), ui::ColorToRGB(kPanelColor));
    EXPECT_EQ(CellColour(2, 1), ui::ColorToRGB(kPanelColor));
    EXPECT_EQ(CellColour(1, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(AnyPixel(*grid, Cell(1, 0), GetSysColor(COLOR_GRAYTEXT)));  // heads written grey
    EXPECT_FALSE(AnyPixel(*grid, Cell(1, 0), RGB(0, 0, 0)));
    EnableWindow(grid->Handle(), TRUE);
    EXPECT_EQ(CellColour(1, 1), kBlocked);
}

TEST_F(StringGridTest, ClicksReachTheOwnerWithTheCellUnderThem) {
    grid->SetColWidth(7, 20);  // room right of the columns
    ClickCell(2, 3);
    ClickCell(0, 5);                              // an hour's head
    ClickCell(4, 0);                              // a day's head
    ClickCell(0, 0);                              // the corner
    ClickCell(6, 7, real_input::Button::Right);
    RECT last = Cell(7, 1);
    real_input::Click(grid->Handle(), last.right + 10, last.top + 3);  // right of every column
    ASSERT_TRUE(PumpUntil([&] { return presses.size() == 6; }));
    EXPECT_EQ(presses, (std::vector<Press>{{ui::MouseButton::Left, 2, 3, false},
                                           {ui::MouseButton::Left, 0, 5, false},
                                           {ui::MouseButton::Left, 4, 0, false},
                                           {ui::MouseButton::Left, 0, 0, false},
                                           {ui::MouseButton::Right, 6, 7, false},
                                           {ui::MouseButton::Left, -1, -1, false}}));
    EXPECT_FALSE(grid->Mark(2, 3));  // the owner's toggle shows at once
    EXPECT_EQ(CellColour(2, 3), kBlocked);
    // Only the day-and-hour cell was a cell to select; heads and the right button select none.
    EXPECT_EQ(asked, (std::vector<Press>{{ui::MouseButton::Left, 2, 3, false}}));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
}

TEST_F(StringGridTest, DoubleClickIsTwoPresses) {
    POINT p = Middle(Cell(5, 2));
    real_input::Click(grid->Handle(), p.x, p.y);
    real_input::Click(grid->Handle(), p.x, p.y);
    ASSERT_TRUE(PumpUntil([&] { return presses.size() == 2; }));
    EXPECT_EQ(presses[1], (Press{ui::MouseButton::Left, 5, 2, true}));
    EXPECT_TRUE(grid->Mark(5, 2));  // toggled twice
}

TEST_F(StringGridTest, SelectionShowsOnlyWhileTheGridHasTheFocus) {
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    grid->OnDrawCell = nullptr;  // the grid's own colours
    ClickCell(3, 2);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == grid->Handle() && grid->Col() == 3; }));
    EXPECT_EQ(CellColour(3, 2), highlight);
    allowSelect = false;  // a refused cell keeps the old one
    ClickCell(4, 4);
    ASSERT_TRUE(PumpUntil([&] { return asked.size() == 2; }));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(CellColour(3, 2), highlight);
    EXPECT_EQ(CellColour(4, 4), ui::ColorToRGB(kPanelColor));
    // The options dialog moves the focus on at once: nothing stays highlighted.
    allowSelect = true;
    moveFocusAway = true;
    ClickCell(5, 5);
    ASSERT_TRUE(PumpUntil([&] { return presses.size() == 3; }));
    EXPECT_EQ(GetFocus(), panel->Handle());
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_NE(CellColour(5, 5), highlight);
    EXPECT_NE(CellColour(3, 2), highlight);
}

TEST_F(StringGridTest, DisabledGridTakesNoClick) {
    bool formClicked = false;
    form_->OnMessage = [&](UINT msg) { formClicked = formClicked || msg == WM_LBUTTONDOWN; };
    EnableWindow(grid->Handle(), FALSE);
    ClickCell(2, 2);
    real_input::Click(form_->Handle(), 500, 380);  // comes after the click on the grid
    ASSERT_TRUE(PumpUntil([&] { return formClicked; }));
    form_->OnMessage = nullptr;
    EXPECT_TRUE(presses.empty());
    EXPECT_TRUE(grid->Mark(2, 2));
    EXPECT_NE(GetFocus(), grid->Handle());
}

TEST_F(StringGridTest, ScrollBarMovesTheRowsBelowTheHeads) {
    EXPECT_EQ(grid->VisibleRowCount(), 9);
    EXPECT_TRUE(GetWindowLongA(grid->Handle(), GWL_STYLE) & WS_VSCROLL);  // the bar shows
    const struct {
        int wanted, expected;
    } cases[] = {{4, 4}, {0, 1}, {16, 16}, {30, 16}, {1, 1}};
    for (const auto& c : cases) {
        grid->SetTopRow(c.wanted);
        EXPECT_EQ(grid->TopRow(), c.expected) << c.wanted;
        EXPECT_EQ(GetScrollPos(grid->Handle(), SB_VERT), c.expected - 1) << c.wanted;
    }
    // A real click on the bar's lower arrow scrolls one row; the head row stays.
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetScrollBarInfo(grid->Handle(), OBJID_VSCROLL, &bar));
    SetCursorPos((bar.rcScrollBar.left + bar.rcScrollBar.right) / 2, bar.rcScrollBar.bottom - GetSystemMetrics(SM_CYVSCROLL) / 2);
    real_input::SendMouse(MOUSEEVENTF_MOVE);
    real_input::Press(real_input::Button::Left);
    real_input::Release(real_input::Button::Left);
    ASSERT_TRUE(PumpUntil([&] { return grid->TopRow() == 2 && GetCapture() == nullptr; }));
    EXPECT_EQ(grid->CellRect(1, 1), std::nullopt);
    EXPECT_EQ(grid->CellRect(1, 2)->top, 17);
    auto cell = grid->MouseToCell(Cell(1, 2).left + 3, 20);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Row, 2);
    EXPECT_EQ(grid->Cell(1, 0), "Mon");
    EXPECT_TRUE(AnyPixel(*grid, Cell(1, 0), RGB(0, 0, 0)));

    // Tall enough for every row: the bar goes and the rows come back down.
    grid->SetTopRow(16);
    grid->SetBounds(10, 10, 400, 290);
    grid->SetRowCount(12);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_FALSE(GetWindowLongA(grid->Handle(), GWL_STYLE) & WS_VSCROLL);
}

TEST_F(StringGridTest, WheelIsLeftToTheOwner) {
    bool formWheel = false;
    form_->OnMessage = [&](UINT msg) { formWheel = formWheel || msg == WM_MOUSEWHEEL; };
    ClickCell(2, 2);  // the grid has the focus, the pointer is over it
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == grid->Handle(); }));
    real_input::SendMouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));
    ASSERT_TRUE(PumpUntil([&] { return formWheel; }));
    form_->OnMessage = nullptr;
    EXPECT_EQ(grid->TopRow(), 1);
}

}  // namespace
