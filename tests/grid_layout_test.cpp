// Where a grid's cells stand: cell rectangles, the cell under a point, the scrolled top row and
// the limits of column and row counts.
#include "ui/grid_layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using ui::GridCell;
using ui::GridLayout;
using ui::GridRect;

// The schedule's shape: 8 columns x 25 rows of 16 pixels, one fixed row and column, a wide head
// column and narrower day columns.
GridLayout Schedule() {
    GridLayout grid(8, 25);
    grid.SetDefaultRowHeight(16);
    grid.SetColWidth(0, 65);
    for (int col = 1; col < 8; ++col) grid.SetColWidth(col, 40);
    return grid;
}

// Nine scrollable rows fit whole below the head row (17 + 9 x 17 - 1 = 169), the tenth only in part.
const int kClientHeight = 180;

TEST(GridLayout, CellRectanglesLeaveAGridLineAfterEachCell) {
    GridLayout grid = Schedule();
    const struct {
        int col, row;
        std::optional<GridRect> expected;
    } cases[] = {
        {0, 0, GridRect{0, 0, 65, 16}},
        {1, 0, GridRect{66, 0, 106, 16}},
        {0, 1, GridRect{0, 17, 65, 33}},
        {7, 24, GridRect{66 + 6 * 41, 17 + 23 * 17, 66 + 6 * 41 + 40, 17 + 23 * 17 + 16}},
        {8, 0, std::nullopt},
        {0, 25, std::nullopt},
        {-1, 3, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(grid.CellRect(c.col, c.row), c.expected) << c.col << "," << c.row;
}

TEST(GridLayout, CellUnderAPointCountsItsLinesWithIt) {
    GridLayout grid = Schedule();
    const struct {
        int x, y;
        std::optional<GridCell> expected;
    } cases[] = {
        {0, 0, GridCell{0, 0}},      // the corner
        {64, 15, GridCell{0, 0}},
        {65, 16, GridCell{0, 0}},    // on the lines after the corner
        {66, 17, GridCell{1, 1}},
        {105, 5, GridCell{1, 0}},    // a day's head
        {10, 40, GridCell{0, 2}},    // an hour's head
        {66 + 6 * 41 + 40, 17 + 23 * 17, GridCell{7, 24}},  // the last line of the last column
        {66 + 7 * 41, 20, std::nullopt},                    // right of every column
        {20, 25 * 17, std::nullopt},                        // below every row
        {-1, 5, std::nullopt},
        {5, -1, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(grid.CellAt(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(GridLayout, ScrolledRowsMoveUnderTheFixedRow) {
    GridLayout grid = Schedule();
    EXPECT_EQ(grid.MaxTopRow(kClientHeight), 16);
    EXPECT_EQ(grid.VisibleRowCount(kClientHeight), 9);
    grid.SetTopRow(4, kClientHeight);
    EXPECT_EQ(grid.TopRow(), 4);
    // The fixed row stays; row 4 comes right below it, rows 1 to 3 are out of view.
    EXPECT_EQ(grid.CellRect(2, 0), (GridRect{107, 0, 147, 16}));
    EXPECT_EQ(grid.CellRect(2, 4), (GridRect{107, 17, 147, 33}));
    EXPECT_EQ(grid.CellRect(2, 3), std::nullopt);
    EXPECT_EQ(grid.CellAt(70, 20), (GridCell{1, 4}));
    EXPECT_EQ(grid.CellAt(70, 5), (GridCell{1, 0}));
    EXPECT_EQ(grid.CellAt(70, 17 + 9 * 17 + 3), (GridCell{1, 13}));  // the row shown in part
    EXPECT_EQ(grid.CellAt(70, 17 + 21 * 17), std::nullopt);          // below row 24
}

TEST(GridLayout, TopRowKeepsWithinTheScrollableRows) {
    const struct {
        int wanted, clientHeight, expected;
    } cases[] = {
        {0, kClientHeight, 1},    // never onto the fixed row
        {-5, kClientHeight, 1},
        {16, kClientHeight, 16},
        {17, kClientHeight, 16},  // the last row stays at the bottom
        {24, kClientHeight, 16},
        {10, 1000, 1},            // everything fits: nothing to scroll
        {20, 169, 16},            // exactly nine rows
        {10, 168, 10},            // a pixel less: eight, so the top may go to 17
        {20, 168, 17},
        {30, 10, 24},             // not even one row fits: the last one shows from its top
    };
    for (const auto& c : cases) {
        GridLayout grid = Schedule();
        grid.SetTopRow(c.wanted, c.clientHeight);
        EXPECT_EQ(grid.TopRow(), c.expected) << c.wanted << " in " << c.clientHeight;
    }
}

TEST(GridLayout, CountsAndSizesStayUsable) {
    GridLayout grid(8, 25);
    EXPECT_EQ(grid.ColWidth(3), GridLayout::kDefaultColWidth);
    EXPECT_EQ(grid.RowHeight(3), GridLayout::kDefaultRowHeight);
    grid.SetDefaultRowHeight(16);
    EXPECT_EQ(grid.RowHeight(24), 16);
    grid.SetColWidth(2, -3);
    EXPECT_EQ(grid.ColWidth(2), 0);
    grid.SetColWidth(99, 10);  // no such column: nothing changes
    EXPECT_EQ(grid.ColWidth(99), 0);

    grid.SetTopRow(20, 60);
    grid.SetRowCount(5);  // the top row follows the shorter grid
    EXPECT_EQ(grid.TopRow(), 4);
    grid.SetRowCount(0);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.FixedRows(), 0);  // no fixed row without a row below it
    grid.SetRowCount(25);
    EXPECT_EQ(grid.RowHeight(24), 16);  // new rows take the default height
    grid.SetFixedRows(1);
    EXPECT_EQ(grid.TopRow(), 1);

    grid.SetFixedCols(30);
    EXPECT_EQ(grid.FixedCols(), 7);
}

}  // namespace
