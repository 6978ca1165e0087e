/*
 * Keeps column widths and row heights in two vectors and derives every position by summing sizes
 * plus one-pixel grid lines, the fixed rows first and the scrollable rows from topRow_ on. The
 * count setters resize and then clamp the fixed counts again, and SetFixedRows clamps topRow_, so
 * after each setter fixedCols_ < ColCount(), fixedRows_ < RowCount() and fixedRows_ <= topRow_ <
 * RowCount(). The client height is not stored: callers pass it to the methods that need it.
 */
#include "ui/grid_layout.h"

#include <algorithm>

namespace ui {

GridLayout::GridLayout(int colCount, int rowCount) {
    // The fixed counts start at 1 and are clamped here: GridLayout(1, 5) ends with no fixed
    // column, one fixed row and topRow_ 1.
    SetColCount(colCount);
    SetRowCount(rowCount);
}

void GridLayout::SetColCount(int count) {
    // Shrinking cuts sizes from the end; added columns take the current default, while existing
    // widths are kept.
    colWidths_.resize(static_cast<size_t>(std::max(1, count)), defaultColWidth_);
    SetFixedCols(fixedCols_);
}

void GridLayout::SetRowCount(int count) {
    rowHeights_.resize(static_cast<size_t>(std::max(1, count)), defaultRowHeight_);
    SetFixedRows(fixedRows_);
}

void GridLayout::SetFixedCols(int count) { fixedCols_ = std::clamp(count, 0, ColCount() - 1); }

void GridLayout::SetFixedRows(int count) {
    fixedRows_ = std::clamp(count, 0, RowCount() - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, RowCount() - 1);
}

void GridLayout::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(0, width);
    // This overwrites every width set earlier by SetColWidth.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
}

void GridLayout::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(0, height);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
}

int GridLayout::ColWidth(int col) const { return col >= 0 && col < ColCount() ? colWidths_[col] : 0; }

void GridLayout::SetColWidth(int col, int width) {
    if (col >= 0 && col < ColCount()) colWidths_[col] = std::max(0, width);
}

int GridLayout::RowHeight(int row) const { return row >= 0 && row < RowCount() ? rowHeights_[row] : 0; }

int GridLayout::FixedHeight() const {
    int height = 0;
    for (int row = 0; row < fixedRows_; ++row) height += rowHeights_[row] + kLineWidth;
    return height;
}

void GridLayout::SetTopRow(int row, int clientHeight) {
    topRow_ = std::clamp(row, fixedRows_, std::max(fixedRows_, MaxTopRow(clientHeight)));
}

int GridLayout::MaxTopRow(int clientHeight) const {
    const int room = clientHeight - FixedHeight();
    int used = 0;
    int top = RowCount();
    // Walk up from the last row while the rows below still fit whole.
    while (top > fixedRows_) {
        used += rowHeights_[top - 1] + kLineWidth;
        // The last row's line below it is not needed to count as fitting. Heights 24 in five rows,
        // one fixed, client height 100: room 75, used 25, 50, 75 fit, 100 does not, so the result
        // is 2.
        if (used - kLineWidth > room) break;
        --top;
    }
    // Even a last row higher than the room is shown from its top.
    return std::min(std::max(top, fixedRows_), RowCount() - 1);
}

// A row counts only when its bottom is inside the client area; its grid line may fall outside.
// With the example above and top row 1: bottoms 49, 74, 99 count, 124 does not, giving 3.
int GridLayout::VisibleRowCount(int clientHeight) const {
    int y = FixedHeight(), count = 0;
    for (int row = topRow_; row < RowCount(); ++row) {
        y += rowHeights_[row];
        if (y > clientHeight) break;
        ++count;
        y += kLineWidth;
    }
    return count;
}

std::optional<GridRect> GridLayout::CellRect(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return std::nullopt;
    // Scrollable rows above the top row have no place on screen.
    if (row >= fixedRows_ && row < topRow_) return std::nullopt;
    GridRect r;
    // Columns never scroll, so the left edge is the sum of all earlier columns with their lines.
    for (int c = 0; c < col; ++c) r.Left += colWidths_[c] + kLineWidth;
    if (row < fixedRows_) {
        for (int fixed = 0; fixed < row; ++fixed) r.Top += rowHeights_[fixed] + kLineWidth;
    } else {
        r.Top = FixedHeight();
        for (int scrolled = topRow_; scrolled < row; ++scrolled) r.Top += rowHeights_[scrolled] + kLineWidth;
    }
    r.Right = r.Left + colWidths_[col];
    r.Bottom = r.Top + rowHeights_[row];
    return r;
}

std::optional<GridCell> GridLayout::CellAt(int x, int y) const {
    if (x < 0 || y < 0) return std::nullopt;
    GridCell cell{-1, -1};
    for (int col = 0, left = 0; col < ColCount(); ++col) {
        left += colWidths_[col] + kLineWidth;
        if (x < left) {
            cell.Col = col;
            break;
        }
    }
    for (int row = 0, top = 0; row < RowCount(); ++row) {
        // After the fixed rows the walk jumps to topRow_, skipping scrolled-out rows; with no
        // fixed rows it jumps at once. One fixed row, top row 3, heights 24: y = 30 passes row 0
        // (ends at 25) and lands in row 3 (ends at 50).
        if (row == fixedRows_) row = topRow_;
        top += rowHeights_[row] + kLineWidth;
        if (y < top) {
            cell.Row = row;
            break;
        }
    }
    // A point right of the last column or below the last row finds no cell.
    if (cell.Col < 0 || cell.Row < 0) return std::nullopt;
    return cell;
}

}  // namespace ui
