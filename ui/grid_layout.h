#pragma once
// Where the cells of a grid stand in its client area, apart from any window: column widths, row
// heights, fixed columns and rows, the top row of the scrolled part, the cell under a point and a
// cell's rectangle. Windows-free.
//
// Columns run from the left edge, fixed ones first; the grid does not scroll sideways. Rows start
// with the fixed rows at the top, then the scrollable rows from the top row on. Every cell is
// followed by a grid line to its right and one below it.
#include <optional>
#include <vector>

namespace ui {

struct GridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const GridRect&) const = default;
};

struct GridCell {
    int Col = 0;
    int Row = 0;
    bool operator==(const GridCell&) const = default;
};

class GridLayout {
public:
    static constexpr int kDefaultColWidth = 64;
    static constexpr int kDefaultRowHeight = 24;
    static constexpr int kLineWidth = 1;

    GridLayout(int colCount, int rowCount);

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    // New columns and rows take the default size; at least one of each stays. The fixed ones and
    // the top row follow when they no longer fit.
    void SetColCount(int count);
    void SetRowCount(int count);

    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    // Kept below the column or row count, so one scrollable column and row always remain.
    void SetFixedCols(int count);
    void SetFixedRows(int count);

    // A new default size applies to every column or row.
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height);

    // A column outside the grid reads 0 and ignores a new width; a negative width counts as 0.
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int RowHeight(int row) const;

    // The first scrollable row shown below the fixed rows.
    int TopRow() const { return topRow_; }
    // Kept between the first scrollable row and MaxTopRow for a client area that high.
    void SetTopRow(int row, int clientHeight);
    // The top row that shows the last row whole at the bottom (or the first scrollable row when
    // every row fits).
    int MaxTopRow(int clientHeight) const;
    // Scrollable rows shown whole from the top row on.
    int VisibleRowCount(int clientHeight) const;

    // The rectangle of a cell (without its grid lines); nothing for a cell outside the grid or
    // scrolled out of view above. A cell below the client area still has its rectangle.
    std::optional<GridRect> CellRect(int col, int row) const;
    // The cell under a client point, its grid lines to the right and below counted with it;
    // nothing outside every cell.
    std::optional<GridCell> CellAt(int x, int y) const;

private:
    int FixedHeight() const;

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = kDefaultColWidth;
    int defaultRowHeight_ = kDefaultRowHeight;
    int topRow_ = 1;
};

}  // namespace ui
