/*
 * Lays out and paints console lines. A per-line Pass walks the line's elements in order and tracks
 * the pen position, the row index, the wrap indent and stacks of fonts, indents and open links.
 * With draw false it measures element sizes and row heights; with draw true it paints, using the
 * row heights from the last measuring, so a line must be measured before it is drawn. While
 * drawing, IsNodeSelected stamps each element's Selected flag and RegisterLinkRect records where
 * links landed. SelectedText later reads those flags to build the copied text.
 */
#include "components/console_layout.h"

#include <algorithm>

namespace {

// Positions that mark-up or settings give (column stops, indents) stay within what the drawing
// functions of every system take (16 bits on the 95 family), so no sum of them can overflow.
constexpr int kMaxCoordinate = 32767;
// Font sizes likewise: far beyond anything readable, far from overflowing.
constexpr int kMaxFontSize = 1000;

// One entry of the stack that PushFont fills and PopFont empties. Link, preformatted and font
// mark-up all share this one stack.
struct FontEntry {
    ui::FontData Font;
    ui::Color Brush;
};

}  // namespace

// The locals of one LayoutLine call.
class ConsoleLayout::Pass {
public:
    // usable_ is fixed for the whole pass as ClientWidth minus RightMargin, e.g. 400 - 2 = 398.
    Pass(ConsoleLayout& layout, TMessageNode& line, int y, bool draw)
        : l_(layout), c_(*layout.Canvas), line_(line), y_(y), draw_(draw), usable_(layout.Usable()) {}

    void Run();

private:
    // Pads RowHeights with default rows so that row_ can always be indexed, even when drawing
    // reaches further than measuring did.
    int RowHeight() {
        EnsureRow();
        return line_.RowHeights[row_];
    }
    void EnsureRow() {
        while (static_cast<int>(line_.RowHeights.size()) <= row_) line_.RowHeights.push_back(defaultRow_);
    }
    // Paints only during a draw pass, and skips empty or inverted rectangles, so measuring can
    // share every code path.
    void Fill(int left, int top, int right, int bottom) {
        if (draw_ && right > left && bottom > top) c_.FillRect({left, top, right, bottom});
    }
    // A row counts as visible if any part of it overlaps the client area vertically.
    bool RowVisible(int top, int bottom) const { return top < l_.ClientHeight && bottom >= 0; }
    void PushFont() { fonts_.push_back({c_.Font, c_.BrushColor}); }
    void PopFont() {
        if (fonts_.empty()) return;
        c_.Font = fonts_.back().Font;
        c_.BrushColor = fonts_.back().Brush;
        fonts_.pop_back();
    }

    void Element(TMessageElement& e);
    void RecordRow(TMessageElement& e);
    void NewRow();
    void StartRow();
    void PlaceWord(TMessageElement& e, const std::string& text);
    void DrawWord(TMessageElement& e, const std::string& text);
    void Image(TMessageElement& e);
    void Column(TMessageElement& e);
    void Rule(TMessageElement& e);
    void FontPush(const TMessageElement& e);
    void Timestamp(TMessageElement& e);

    ConsoleLayout& l_;
    ConsoleCanvas& c_;
    TMessageNode& line_;
    int y_;
    const bool draw_;
    const int usable_;
    int defaultRow_ = 0;
    int x_ = 0;
    int row_ = 0;
    int wrapIndent_ = 0;
    int rowStart_ = 0;
    bool rowStarted_ = false;
    bool inPre_ = false;
    std::vector<FontEntry> fonts_;
    std::vector<int> indents_;
    std::vector<TMessageElement*> links_;
};

void ConsoleLayout::Pass::Run() {
    // A measuring pass starts the rows again; drawing uses the rows measured.
    defaultRow_ = l_.DefaultRowHeight();
    // A draw pass keeps the measured heights so it paints exactly what was measured; a measuring
    // pass starts again from one default row.
    if (!draw_ || line_.RowHeights.empty()) line_.RowHeights.assign(1, defaultRow_);
    row_ = 0;
    wrapIndent_ = l_.LeftMargin;
    rowStart_ = l_.LeftMargin;
    c_.Font = l_.Font;
    c_.BrushColor = l_.Color;
    if (l_.LeftMargin > 0) {
        x_ = l_.LeftMargin;
        Fill(0, y_, l_.LeftMargin, y_ + line_.RowHeights[0]);
    } else {
        x_ = 0;
    }
    // An empty line is one empty row.
    if (line_.Elements.empty()) NewRow();
    // A hanging indent is an absolute x, not an offset from the margin: with IndentAmount 10,
    // wrapped rows start at x 10 whatever LeftMargin is. It is set after the empty-line NewRow
    // above, so that row still starts at the margin.
    if (l_.IndentType == itHanging) wrapIndent_ = std::clamp(l_.IndentAmount, -kMaxCoordinate, kMaxCoordinate);
    // The first row's left margin was already filled above, so StartRow must not fill it again.
    rowStarted_ = true;
    for (TMessageElement& e : line_.Elements) {
        // Cleared here so that only what this pass's selection test marks stays selected.
        e.Selected = false;
        Element(e);
    }
    // The rest of the last row; a trailing break adds no empty row.
    if (row_ < static_cast<int>(line_.RowHeights.size()) && x_ < l_.ClientWidth)
        Fill(x_, y_, l_.ClientWidth, y_ + line_.RowHeights[row_]);
    // Height is the sum of the rows, e.g. rows of 16 and 20 give 36.
    line_.LaidOutWidth = usable_;
    line_.Height = 0;
    for (int h : line_.RowHeights) line_.Height += h;
}

void ConsoleLayout::Pass::Element(TMessageElement& e) {
    switch (e.Kind) {
    case nkText:
        PlaceWord(e, e.Text);
        break;
    case nkSpace:
        PlaceWord(e, " ");
        break;
    case nkStyleOn:
        c_.Font.Style |= e.Styles;
        break;
    case nkStyleOff:
        c_.Font.Style &= ~e.Styles;
        break;
    // Wrapped rows inside the indent start where the mark-up stands. The outer indent is saved so
    // that IndentOff can restore it; an unmatched IndentOff is ignored.
    case nkIndentOn:
        indents_.push_back(wrapIndent_);
        wrapIndent_ = x_;
        break;
    case nkIndentOff:
        if (!indents_.empty()) {
            wrapIndent_ = indents_.back();
            indents_.pop_back();
        }
        break;
    case nkBreak:
        NewRow();
        break;
    // The innermost open link owns every piece drawn until its end. The hover font is chosen by
    // comparing pointers with HoveredLink.
    case nkLinkStart:
        links_.push_back(&e);
        PushFont();
        c_.Font = l_.HoveredLink == &e ? l_.LinkHoverFont : l_.LinkFont;
        break;
    case nkLinkEnd:
        if (!links_.empty()) {
            PopFont();
            links_.pop_back();
        }
        break;
    case nkImage:
        Image(e);
        break;
    case nkColumn:
        Column(e);
        break;
    case nkRule:
        Rule(e);
        break;
    case nkFontPush:
        FontPush(e);
        break;
    case nkFontPop:
        PopFont();
        break;
    case nkTimestamp:
        Timestamp(e);
        break;
    case nkPreOn:
        PushFont();
        c_.Font = l_.PreFont;
        inPre_ = true;
        break;
    case nkPreOff:
        PopFont();
        inPre_ = false;
        break;
    }
}

// A row is as tall as its tallest element.
void ConsoleLayout::Pass::RecordRow(TMessageElement& e) {
    e.Row = row_;
    EnsureRow();
    line_.RowHeights[row_] = std::max(line_.RowHeights[row_], e.Height);
}

// Fills the rest of the row with the brush, moves down by the row's height and puts the pen at the
// wrap indent.
void ConsoleLayout::Pass::NewRow() {
    int height = RowHeight();
    Fill(x_, y_, l_.ClientWidth, y_ + height);
    y_ += height;
    rowStarted_ = false;
    // Inside a preformatted block wrapped and broken rows keep the start of the row before.
    x_ = inPre_ ? rowStart_ : wrapIndent_;
    rowStart_ = x_;
    ++row_;
}

// Fills the row's left part, up to the indent or the pen, whichever is further right, when the row
// gets its first content.
void ConsoleLayout::Pass::StartRow() {
    if (rowStarted_) return;
    Fill(0, y_, std::max(wrapIndent_, x_), y_ + RowHeight());
    rowStarted_ = true;
}

// Example: with usable 398, a word 20 wide at x 390 wraps, because 410 >= 398. A word 500 wide
// never wraps and runs past the margin. A space that wraps is recorded on the new row but does not
// move the pen.
void ConsoleLayout::Pass::PlaceWord(TMessageElement& e, const std::string& text) {
    // Measured once; the sizes stay with the element until its line is reset.
    if (e.Width == 0) e.Width = c_.TextWidth(text);
    if (e.Height == 0) e.Height = c_.TextHeight(text);
    // The height counts on this row even when the word then wraps.
    RecordRow(e);
    // Wrap, unless the word is wider than a whole row anyway.
    if (x_ + e.Width >= usable_ && e.Width < usable_) {
        NewRow();
        RecordRow(e);
        if (e.Kind == nkSpace) return;  // a space does not start a wrapped row
    }
    StartRow();
    if (draw_) DrawWord(e, text);
    x_ += e.Width;
}

// Bottom-aligned in its row; selected, it is drawn in the background colour on the highlight;
// blinking, it is hidden in the off phase.
void ConsoleLayout::Pass::DrawWord(TMessageElement& e, const std::string& text) {
    // Text is drawn bottom-aligned: with a row of 20 and a word 16 high, it is drawn at y_ + 4. In
    // the hidden blink phase the word's cell is filled with the brush instead of drawn.
    const int rowHeight = RowHeight();
    Rect r{x_, y_, x_ + e.Width, y_ + rowHeight};
    if (!links_.empty() && RowVisible(r.Top, r.Bottom)) l_.RegisterLinkRect(r, links_.back());
    const bool selected = l_.IsNodeSelected(e, r);
    const ui::Color textColor = c_.Font.Color, brush = c_.BrushColor;
    if (selected) {
        c_.Font.Color = l_.Color;
        c_.BrushColor = ui::clHighlight;
    }
    if (e.Blink && RowVisible(r.Top, r.Bottom)) l_.BlinkVisible = true;
    if (e.Blink && l_.BlinkTimerEnabled && l_.BlinkPhase)
        c_.FillRect(r);
    else
        c_.TextRect(r, x_, y_ + rowHeight - e.Height, text);
    c_.Font.Color = textColor;
    c_.BrushColor = brush;
}

// Images wrap like words and use e.Number as the image index. The space below a shorter image is
// filled down to the row's bottom. Without an image list, an image takes no room and no row
// height.
void ConsoleLayout::Pass::Image(TMessageElement& e) {
    if (!c_.HasImages()) return;
    const int w = c_.ImageWidth(), h = c_.ImageHeight();
    if (x_ + w >= usable_ && w < usable_) NewRow();
    e.Width = w;
    e.Height = h;
    RecordRow(e);
    StartRow();
    c_.SetImageBkColor(l_.Color);
    if (draw_) {
        const int rowHeight = RowHeight();
        if (!links_.empty() && RowVisible(y_, y_ + h)) l_.RegisterLinkRect({x_, y_, x_ + w, y_ + h}, links_.back());
        const bool selected = l_.IsNodeSelected(e, {x_, y_, x_ + w, y_ + rowHeight});
        if (e.Blink && RowVisible(y_, y_ + rowHeight)) l_.BlinkVisible = true;
        const bool hidden = e.Blink && l_.BlinkTimerEnabled && l_.BlinkPhase;
        const ui::Color background = selected ? ui::clHighlight : l_.Color;
        const ui::Color brush = c_.BrushColor;
        c_.BrushColor = background;
        if (!hidden) {
            c_.SetImageBkColor(background);
            c_.DrawImage(x_, y_, e.Number);
            c_.FillRect({x_, y_ + h, x_ + w, y_ + rowHeight});
        } else {
            c_.FillRect({x_, y_, x_ + w, y_ + rowHeight});
        }
        c_.BrushColor = brush;
    }
    x_ += w;
}

// A stop at or left of the pen is ignored. Example: with the pen at 50 and a stop of 120, the gap
// from 50 to 120 is filled, highlighted if selected, and the pen moves to 120. Past the usable
// width the row breaks instead.
void ConsoleLayout::Pass::Column(TMessageElement& e) {
    const int spot = std::min(e.Number, kMaxCoordinate);
    if (spot <= x_) return;
    RecordRow(e);
    if (x_ > usable_) {
        NewRow();  // past the margin: the stop is dropped
        return;
    }
    StartRow();
    if (draw_) {
        Rect r{x_, y_, spot, y_ + RowHeight()};
        const bool selected = l_.IsNodeSelected(e, r);
        const ui::Color brush = c_.BrushColor;
        c_.BrushColor = selected ? ui::clHighlight : l_.Color;
        c_.FillRect(r);
        c_.BrushColor = brush;
    }
    x_ = spot;
}

// A rule that does not start at x 0 first ends the row in progress. Its length is a percentage of
// the span from the indent to usable: with indent 10, usable 398 and Number 50, the rule ends at
// 10 + 388 * 50 / 100 = 204.
void ConsoleLayout::Pass::Rule(TMessageElement& e) {
    if (x_ > 0) {
        const int height = RowHeight();
        Fill(x_, y_, l_.ClientWidth, y_ + height);
        y_ += height;
        ++row_;
    }
    // The rule's own row, exactly 2 pixels high.
    EnsureRow();
    line_.RowHeights[row_] = 2;
    e.Row = row_;
    Fill(0, y_, wrapIndent_, y_ + 2);
    x_ = wrapIndent_;
    const int end = wrapIndent_ + (usable_ - wrapIndent_) * e.Number / 100;
    if (draw_) {
        if (end > wrapIndent_) c_.HorizontalLine(wrapIndent_, end, y_);
        const ui::Color brush = c_.BrushColor;
        c_.BrushColor = l_.Color;
        c_.FillRect({std::max(end, wrapIndent_), y_, l_.ClientWidth, y_ + 1});
        c_.FillRect({wrapIndent_, y_ + 1, l_.ClientWidth, y_ + 2});
        c_.BrushColor = brush;
    }
    y_ += 2;
    ++row_;
    rowStarted_ = false;
}

// An absolute size is capped at 1000. A relative size is added to the current size and the result
// is clamped to plus or minus 1000. kKeepColor leaves that colour as it is.
void ConsoleLayout::Pass::FontPush(const TMessageElement& e) {
    PushFont();
    if (e.HasFace) c_.Font.Name = e.Face;
    if (e.Size > 0) c_.Font.Size = std::min(e.Size, kMaxFontSize);
    if (e.RelativeSize != 0)
        c_.Font.Size = std::clamp(c_.Font.Size + std::clamp(e.RelativeSize, -kMaxFontSize, kMaxFontSize), -kMaxFontSize,
                                  kMaxFontSize);
    if (e.TextColor != kKeepColor) c_.Font.Color = e.TextColor;
    if (e.BackColor != kKeepColor) c_.BrushColor = e.BackColor;
}

// A hidden time stamp takes no room. With itTimestamp, wrapped rows line up after the stamp, or at
// the current pen position when the stamp is hidden.
void ConsoleLayout::Pass::Timestamp(TMessageElement& e) {
    if (l_.TimestampVisible) {
        std::string text = (l_.FormatTimestamp ? l_.FormatTimestamp(line_.Time) : std::string()) + " ";
        PlaceWord(e, text);
    }
    if (l_.IndentType == itTimestamp) wrapIndent_ = x_;
}

// Measures with the layout's base font whatever the canvas holds, then restores the canvas font,
// so it can be called in the middle of a pass.
int ConsoleLayout::DefaultRowHeight() {
    ui::FontData saved = Canvas->Font;
    Canvas->Font = Font;
    int height = Canvas->TextHeight("[") + 2;
    Canvas->Font = saved;
    return height;
}

void ConsoleLayout::LayoutLine(TMessageNode& line, int y, bool draw) { Pass(*this, line, y, draw).Run(); }

bool ConsoleLayout::IsNodeSelected(TMessageElement& e, const Rect& r) const {
    e.Selected = false;
    if (!SelectionDragged || e.NoSelect) return false;
    auto inRow = [&](const Point& p) { return r.Top <= p.Y && p.Y < r.Bottom; };
    bool selected;
    if (inRow(Anchor) && inRow(End)) {
        selected = r.Right > std::min(Anchor.X, End.X) && r.Left <= std::max(Anchor.X, End.X);
    } else {
        const Point& upper = Anchor.Y < End.Y ? Anchor : End;
        const Point& lower = Anchor.Y < End.Y ? End : Anchor;
        if (upper.Y < r.Top && lower.Y >= r.Bottom)
            selected = true;
        else if (inRow(upper))
            selected = r.Right > upper.X;
        else if (inRow(lower))
            selected = r.Left <= lower.X;
        else
            selected = false;
    }
    e.Selected = selected;
    return selected;
}

// Inserting at the front keeps the pieces drawn later ahead of the earlier ones.
void ConsoleLayout::RegisterLinkRect(const Rect& r, TMessageElement* link) {
    LinkRects.insert(LinkRects.begin(), {r, link});
}

void ConsoleLayout::ResetLine(TMessageNode& line) {
    for (TMessageElement& e : line.Elements) {
        e.Width = 0;
        e.Height = 0;
    }
    line.Height = 0;
    line.LaidOutWidth = 0;
}

// Every nkBreak closes a piece, whether selected or not, so blank lines inside the selection
// survive as empty pieces. Unselected newer lines only add line breaks, which the trimming at the
// end removes.
std::string SelectedText(const MessageList& lines, const std::function<std::string(double time)>& formatTimestamp) {
    std::vector<std::string> pieces;
    for (const TMessageNode* line = lines.Oldest(); line; line = line->Newer) {
        std::string piece;
        for (const TMessageElement& e : line->Elements) {
            if (e.Kind == nkBreak) {
                pieces.push_back(std::move(piece));
                piece.clear();
                continue;
            }
            if (!e.Selected) continue;
            if (e.Kind == nkText)
                piece += e.Text;
            else if (e.Kind == nkSpace)
                piece += ' ';
            else if (e.Kind == nkColumn)
                piece += '\t';
            else if (e.Kind == nkTimestamp)
                piece += (formatTimestamp ? formatTimestamp(line->Time) : std::string()) + " ";
        }
        pieces.push_back(std::move(piece));
    }
    // Lines older than the selection give nothing, not empty lines at the top of the copy.
    size_t first = 0;
    while (first < pieces.size() && pieces[first].empty()) ++first;
    std::string text;
    for (size_t i = first; i < pieces.size(); ++i) {
        if (i > first) text += "\r\n";
        text += pieces[i];
    }
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}
