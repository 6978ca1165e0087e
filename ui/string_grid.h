#pragma once
// A grid of text cells drawn and clicked entirely here: head columns and rows fixed at the left
// and top, the other rows scrolled by a vertical scroll bar when they do not fit (the grid never
// scrolls sideways), and one mark per cell that the owner may use as it likes. The owner can
// draw over each cell (OnDrawCell) and take the clicks (OnMouseDown, MouseToCell).
//
// A click on a cell that is not a head makes it the current cell, when OnSelectCell allows, and
// any click takes the focus; the current cell shows highlighted only while the grid has the
// focus. There is no keyboard navigation and no editing. A disabled grid (EnableWindow) takes no
// clicks and writes its heads in grey.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/designed.h"
#include "ui/grid_layout.h"

namespace ui {

enum GridDrawState : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

class StringGrid : public Control {
public:
    StringGrid();
    explicit StringGrid(const ControlArgs& args);

    int ColCount() const { return layout_.ColCount(); }
    int RowCount() const { return layout_.RowCount(); }
    // Cells that stay keep their text and mark.
    void SetColCount(int count);
    void SetRowCount(int count);
    int FixedCols() const { return layout_.FixedCols(); }
    int FixedRows() const { return layout_.FixedRows(); }
    void SetFixedCols(int count);
    void SetFixedRows(int count);

    int DefaultColWidth() const { return layout_.DefaultColWidth(); }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return layout_.DefaultRowHeight(); }
    void SetDefaultRowHeight(int height);
    int ColWidth(int col) const { return layout_.ColWidth(col); }
    void SetColWidth(int col, int width);
    int RowHeight(int row) const { return layout_.RowHeight(row); }

    // Outside the grid a cell reads empty and unmarked, and takes nothing.
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);
    bool Mark(int col, int row) const;
    void SetMark(int col, int row, bool mark);

    // The first scrollable row shown; kept so that the last row never rises above the bottom.
    int TopRow() const { return layout_.TopRow(); }
    void SetTopRow(int row);
    // Scrollable rows shown whole.
    int VisibleRowCount() const { return layout_.VisibleRowCount(ClientHeight()); }

    // The current cell.
    int Col() const { return col_; }
    int Row() const { return row_; }

    // The cell under a client point; nothing outside the cells.
    std::optional<GridCell> MouseToCell(int x, int y) const { return layout_.CellAt(x, y); }
    // A cell's rectangle in the client area; nothing for a cell scrolled out of view or outside
    // the grid.
    std::optional<RECT> CellRect(int col, int row) const;

    // Width of a text in the grid's font.
    int TextWidth(std::string_view text);
    // Takes the colour of the parent control (button face when the parent is not one of ours).
    void UseParentColor();

    // After the grid drew a cell its own way, for the owner to draw over it; the canvas has the
    // grid's font.
    DrawCellEvent OnDrawCell;
    // A click is about to make (col, row) the current cell; clearing `canSelect` keeps the old one.
    SelectCellEvent OnSelectCell;

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;
    void TakeEvents(const DesignedEvents& events) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(Canvas& canvas) override;
    void MouseDown(MouseButton button, ShiftState shift, int x, int y) override;
    void Resize() override;

private:
    struct CellData {
        std::string Text;
        bool Mark = false;
    };

    void Create(const ControlArgs& args);
    bool Contains(int col, int row) const { return col >= 0 && col < ColCount() && row >= 0 && row < RowCount(); }
    CellData& At(int col, int row) { return cells_[static_cast<size_t>(col)][static_cast<size_t>(row)]; }
    void ResizeCells();
    void SelectCell(int col, int row);
    void DrawCell(Canvas& canvas, int col, int row, const RECT& rect, GridDrawStates state, bool enabled);
    void DrawGridLines(Canvas& canvas, const RECT& rect);
    void Scroll(WORD request);
    void UpdateScrollBar();
    void InvalidateCell(int col, int row);
    // Counts, sizes or the top row changed: the scroll bar and the whole picture follow.
    void LayoutChanged();

    GridLayout layout_;
    std::vector<std::vector<CellData>> cells_;  // by column, then row
    int col_ = 1;
    int row_ = 1;
};

}  // namespace ui
