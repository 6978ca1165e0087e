/*
 * A text grid drawn wholly by its own code. layout_ keeps the counts, sizes, top row and hit
 * tests, and cells_ keeps each cell's text and mark by column, then row; cells_ is resized
 * whenever a count changes. Each setter changes the layout and then calls LayoutChanged, which
 * sets the scroll bar again and repaints. Paint draws the head rows and then the rows from TopRow,
 * and for each cell it draws the cell, then OnDrawCell, then the focus frame, then the grid lines.
 * A left click on a cell that is not a head goes through SelectCell, which asks OnSelectCell and
 * repaints the old and the new current cell.
 */
#include "ui/string_grid.h"

#include <algorithm>

#include "ui/graphics.h"

namespace ui {

namespace {

// The grid's first shape, before its owner sets its own.
constexpr int kInitialCols = 5;
constexpr int kInitialRows = 5;
// Where a cell's text starts inside it.
constexpr int kTextMargin = 2;

// Cell returns a reference, so a cell outside the grid needs an empty string that outlives the
// call.
const std::string kNoText;

}  // namespace

StringGrid::StringGrid() : layout_(kInitialCols, kInitialRows) {
    DoubleBuffered = true;
    SetColor(clWindow);
    // Sizes cells_ to the first 5 by 5 shape, so Cell and At can index it before any count is set.
    ResizeCells();
}

StringGrid::StringGrid(const ControlArgs& args) : StringGrid() { Create(args); }

void StringGrid::MakeWindow(HWND parent, const DesignedValues& design) {
    Create(RowArgs(parent, design, {320, 120}, true, 0));
}

void StringGrid::Create(const ControlArgs& args) {
    ControlArgs own = args;
    // The vertical bar is always in the style; UpdateScrollBar gives it a page no smaller than its
    // range when every row fits, and the system then hides it.
    own.Style |= WS_VSCROLL;
    own.ExStyle |= WS_EX_CLIENTEDGE;
    CreateHandle("PellarStringGrid", own);
    // UpdateScrollBar does nothing without a window, so the scroll bar is first set up here, once
    // the handle exists.
    LayoutChanged();
}

void StringGrid::ApplyDesign(const DesignedValues& design) {
    Control::ApplyDesign(design);
    // A count of zero or less means none was designed, and the current count stays; the fixed
    // counts are optional because 0 is a real value for them.
    if (design.ColCount > 0) SetColCount(design.ColCount);
    if (design.RowCount > 0) SetRowCount(design.RowCount);
    if (design.FixedCols) SetFixedCols(*design.FixedCols);
    if (design.FixedRows) SetFixedRows(*design.FixedRows);
    if (design.DefaultColWidth > 0) SetDefaultColWidth(design.DefaultColWidth);
    if (design.DefaultRowHeight > 0) SetDefaultRowHeight(design.DefaultRowHeight);
}

void StringGrid::TakeEvents(const DesignedEvents& events) {
    Control::TakeEvents(events);
    if (events.OnDrawCell) OnDrawCell = events.OnDrawCell;
    if (events.OnSelectCell) OnSelectCell = events.OnSelectCell;
}

void StringGrid::ResizeCells() {
    // Cells that stay keep their place and content, and new cells start empty and unmarked.
    cells_.resize(static_cast<size_t>(ColCount()));
    for (auto& column : cells_) column.resize(static_cast<size_t>(RowCount()));
}

void StringGrid::SetColCount(int count) {
    layout_.SetColCount(count);
    ResizeCells();
    // Keeps the current column inside a smaller grid: with col_ 4 and a new count of 3, col_
    // becomes 2.
    col_ = std::min(col_, ColCount() - 1);
    LayoutChanged();
}

void StringGrid::SetRowCount(int count) {
    layout_.SetRowCount(count);
    ResizeCells();
    row_ = std::min(row_, RowCount() - 1);
    LayoutChanged();
}

void StringGrid::SetFixedCols(int count) {
    layout_.SetFixedCols(count);
    // Pushes the current cell out of the heads: with 2 fixed columns and col_ 1, col_ becomes 2.
    col_ = std::max(col_, FixedCols());
    LayoutChanged();
}

void StringGrid::SetFixedRows(int count) {
    layout_.SetFixedRows(count);
    row_ = std::max(row_, FixedRows());
    LayoutChanged();
}

void StringGrid::SetDefaultColWidth(int width) {
    layout_.SetDefaultColWidth(width);
    LayoutChanged();
}

void StringGrid::SetDefaultRowHeight(int height) {
    layout_.SetDefaultRowHeight(height);
    LayoutChanged();
}

void StringGrid::SetColWidth(int col, int width) {
    layout_.SetColWidth(col, width);
    // Only repaints; the scroll bar counts rows alone, so a width never changes it.
    Invalidate();
}

const std::string& StringGrid::Cell(int col, int row) const {
    return Contains(col, row) ? cells_[static_cast<size_t>(col)][static_cast<size_t>(row)].Text : kNoText;
}

void StringGrid::SetCell(int col, int row, const std::string& text) {
    if (!Contains(col, row)) return;
    At(col, row).Text = text;
    InvalidateCell(col, row);
}

bool StringGrid::Mark(int col, int row) const {
    return Contains(col, row) && cells_[static_cast<size_t>(col)][static_cast<size_t>(row)].Mark;
}

void StringGrid::SetMark(int col, int row, bool mark) {
    // Setting the mark a cell already has repaints nothing.
    if (!Contains(col, row) || At(col, row).Mark == mark) return;
    At(col, row).Mark = mark;
    InvalidateCell(col, row);
}

void StringGrid::SetTopRow(int row) {
    const int old = TopRow();
    layout_.SetTopRow(row, ClientHeight());
    // The layout clamps the row against the client height, so a request that ends on the same top
    // row changes nothing.
    if (TopRow() != old) LayoutChanged();
}

std::optional<RECT> StringGrid::CellRect(int col, int row) const {
    auto r = layout_.CellRect(col, row);
    if (!r) return std::nullopt;
    return RECT{r->Left, r->Top, r->Right, r->Bottom};
}

int StringGrid::TextWidth(std::string_view text) {
    // The inner block ends the canvas before the device context it draws on is released.
    HDC dc = GetDC(Handle());
    int width = 0;
    {
        Canvas canvas(dc);
        canvas.Font.Assign(Font());
        width = canvas.TextWidth(text);
    }
    ReleaseDC(Handle(), dc);
    return width;
}

void StringGrid::UseParentColor() {
    Control* parent = ParentControl();
    // A null parent control means the parent window is not one of ours, so button face is used.
    SetColor(parent ? parent->Color() : clBtnFace);
}

LRESULT StringGrid::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_VSCROLL:
        // Handled here and not passed on; the low word of wParam holds the scroll request.
        Scroll(LOWORD(wParam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The highlight shows only while the grid has the focus, so the current cell is repainted;
        // the base procedure still gets the message.
        InvalidateCell(col_, row_);
        break;
    case WM_ENABLE:
        // The text colour depends on the enabled state, so every cell is repainted.
        Invalidate();
        break;
    default:
        break;
    }
    return Control::WndProc(msg, wParam, lParam);
}

void StringGrid::MouseDown(MouseButton button, ShiftState shift, int x, int y) {
    // Any button takes the focus; only a left click on a cell outside the heads selects it.
    if (GetFocus() != Handle()) SetFocus();
    if (button == MouseButton::Left)
        if (auto cell = MouseToCell(x, y); cell && cell->Col >= FixedCols() && cell->Row >= FixedRows())
            SelectCell(cell->Col, cell->Row);
    Control::MouseDown(button, shift, x, y);
}

void StringGrid::SelectCell(int col, int row) {
    // A click on the current cell does not ask OnSelectCell again.
    if (col == col_ && row == row_) return;
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(*this, col, row, canSelect);
    if (!canSelect) return;
    // The old cell is repainted before col_ and row_ move, because InvalidateCell finds the cell
    // by those coordinates.
    InvalidateCell(col_, row_);
    col_ = col;
    row_ = row;
    InvalidateCell(col_, row_);
}

void StringGrid::Resize() {
    // A new height may let more rows show: the top row may have to come down.
    layout_.SetTopRow(TopRow(), ClientHeight());
    LayoutChanged();
    Control::Resize();
}

void StringGrid::Scroll(WORD request) {
    // At least 1, so page up and page down still move when no whole row fits.
    const int page = std::max(1, VisibleRowCount());
    switch (request) {
    case SB_LINEUP: SetTopRow(TopRow() - 1); break;
    case SB_LINEDOWN: SetTopRow(TopRow() + 1); break;
    case SB_PAGEUP: SetTopRow(TopRow() - page); break;
    case SB_PAGEDOWN: SetTopRow(TopRow() + page); break;
    case SB_TOP: SetTopRow(FixedRows()); break;
    // A top row beyond the last is clamped by the layout to the highest allowed one, so this
    // reaches the end.
    case SB_BOTTOM: SetTopRow(RowCount()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(Handle(), SB_VERT, &info);
        // Track positions count scrollable rows from 0: with 1 fixed row, position 3 gives top row
        // 4.
        SetTopRow(FixedRows() + info.nTrackPos);
        break;
    }
    default: break;
    }
}

void StringGrid::UpdateScrollBar() {
    if (!Handle()) return;
    // Positions count scrollable rows from 0; the page is what shows at the bottom end, so the
    // thumb's last position is the last top row. When every row fits, the bar goes away.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // With 20 rows, 1 fixed and a highest top row of 12: range 0 to 18 and page 8, so the thumb
    // ends at 18 - 8 + 1 = 11, which is 12 - 1.
    info.nMax = RowCount() - FixedRows() - 1;
    info.nPage = static_cast<UINT>(RowCount() - layout_.MaxTopRow(ClientHeight()));
    info.nPos = TopRow() - FixedRows();
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

void StringGrid::LayoutChanged() {
    UpdateScrollBar();
    Invalidate();
}

void StringGrid::InvalidateCell(int col, int row) {
    auto r = CellRect(col, row);
    // A cell with no rectangle on screen, or a grid with no window, has nothing to repaint.
    if (!r || !Handle()) return;
    // With the grid lines that follow it.
    RECT withLines{r->left, r->top, r->right + GridLayout::kLineWidth, r->bottom + GridLayout::kLineWidth};
    // No erase, since Paint fills the background itself.
    InvalidateRect(Handle(), &withLines, FALSE);
}

void StringGrid::Paint(Canvas& canvas) {
    const RECT client = ClientRect();
    canvas.BrushColor = Color();
    // Fills the whole client area first, so the space past the last cell shows the grid colour.
    canvas.FillRect(client);
    const bool enabled = IsWindowEnabled(Handle()) != FALSE;
    const bool focused = GetFocus() == Handle();
    for (int row = 0; row < RowCount(); ++row) {
        // After the head rows the loop jumps to the top row: with 1 fixed row and top row 5 it
        // draws rows 0, 5, 6 and so on.
        if (row == FixedRows()) row = TopRow();
        for (int col = 0; col < ColCount(); ++col) {
            auto rect = CellRect(col, row);
            // A cell with no rectangle, or one that starts below the client area, ends the whole
            // paint, since the later rows lie lower still.
            if (!rect || rect->top >= client.bottom) return;
            // The columns further right are off screen too, so the loop goes on with the next row.
            if (rect->left >= client.right) break;
            GridDrawStates state = 0;
            if (col < FixedCols() || row < FixedRows()) state |= gdFixed;
            if (focused && col == col_ && row == row_) state |= gdSelected | gdFocused;
            DrawCell(canvas, col, row, *rect, state, enabled);
            if (OnDrawCell) {
                // DrawCell may have changed the font colour, so the owner gets the grid's own font
                // again.
                canvas.Font.Assign(Font());
                OnDrawCell(*this, canvas, col, row, *rect, state);
            }
            // The focus frame goes on after the owner's drawing, so nothing covers it.
            if (state & gdFocused) DrawFocusRect(canvas.Handle(), &*rect);
            DrawGridLines(canvas, *rect);
        }
    }
}

void StringGrid::DrawCell(Canvas& canvas, int col, int row, const RECT& rect, GridDrawStates state, bool enabled) {
    canvas.Font.Assign(Font());
    // Disabled text is grey; the selected colours below only apply while the grid has the focus.
    if (!enabled) canvas.Font.SetColor(clGrayText);
    if (state & gdFixed) {
        canvas.BrushColor = clBtnFace;
    } else if (state & gdSelected) {
        canvas.BrushColor = clHighlight;
        canvas.Font.SetColor(clHighlightText);
    } else {
        canvas.BrushColor = Color();
    }
    // Text is clipped to the cell and starts kTextMargin pixels in from its top left corner.
    canvas.TextRect(rect, rect.left + kTextMargin, rect.top + kTextMargin, Cell(col, row));
    if (state & gdFixed) {
        // Raised: light along the top and the left; the grid lines give the shadow.
        canvas.PenColor = clBtnHighlight;
        canvas.MoveTo(rect.left, rect.bottom - 1);
        canvas.LineTo(rect.left, rect.top);
        canvas.LineTo(rect.right, rect.top);
    }
}

void StringGrid::DrawGridLines(Canvas& canvas, const RECT& rect) {
    canvas.BrushColor = clBtnShadow;
    // The right line runs down through the corner, and the bottom line runs right through it, so
    // the lines of neighbouring cells meet with no gap.
    canvas.FillRect(RECT{rect.right, rect.top, rect.right + GridLayout::kLineWidth, rect.bottom + GridLayout::kLineWidth});
    canvas.FillRect(RECT{rect.left, rect.bottom, rect.right + GridLayout::kLineWidth, rect.bottom + GridLayout::kLineWidth});
}

}  // namespace ui
