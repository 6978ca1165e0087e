/*
 * Paints a text label with DrawText and keeps its bounds fitted to that text. AdjustBounds
 * measures the text with the label's font on the screen DC and resizes the window, keeping the
 * edge its alignment names in place. It runs after each setting, text change or font change that
 * can alter the measured size. Paint draws the background and the text in one pass, so
 * EraseBackground does nothing. A transparent label asks its parent to repaint its old bounds
 * before those bounds or its text change.
 */
#include "ui/label.h"

#include "ui/cursors.h"
#include "ui/graphics.h"
#include "ui/unique_handle.h"

namespace ui {

namespace {

const char kLabelClass[] = "PellarLabel";

}  // namespace

int DrawnTextWidth(HDC dc, const std::string& text, UINT flags) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures: starting from a zero-width rect, it widens r to the line's
    // advance.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT | DT_SINGLELINE);
    int push = 0;
    for (unsigned char c : text) {
        ABC abc;
        // A negative C width means the ink ends past the advance; this is summed over every
        // character, so two glyphs with abcC = -2 add 4. Fonts that report no ABC widths add
        // nothing.
        if (GetCharABCWidthsA(dc, c, c, &abc) && abc.abcC < 0) push -= abc.abcC;
    }
    return r.right - r.left + push;
}

// A new label takes its parent's colour until told otherwise.
Label::Label() { SetParentColor(true); }

void Label::MakeWindow(HWND parent, const DesignedValues& design) {
    CreateHandle(kLabelClass, RowArgs(parent, design, {65, 13}, false, 0));
}

void Label::ApplyDesign(const DesignedValues& design) {
    // The label's own values first: the text and font set below size the label by them.
    wordWrap_ = design.WordWrap;
    alignment_ = design.Alignment;
    showAccelChar_ = design.ShowAccelChar;
    // A row that says nothing about AutoSize gets a label that sizes itself.
    autoSize_ = design.AutoSize.value_or(true);
    Control::ApplyDesign(design);
    // Transparent and Link are only switched on from the design; a false value leaves the label as
    // it was.
    if (design.Transparent) SetTransparent(true);
    if (design.Link) SetLink(true);
    AdjustBounds();
    Invalidate();
}

void Label::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustBounds();
}

void Label::SetWordWrap(bool wordWrap) {
    wordWrap_ = wordWrap;
    AdjustBounds();
    Invalidate();
}

void Label::SetAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    Invalidate();
}

void Label::SetTransparent(bool transparent) {
    transparent_ = transparent;
    Invalidate();
}

void Label::SetShowAccelChar(bool show) {
    showAccelChar_ = show;
    AdjustBounds();
    Invalidate();
}

void Label::SetLink(bool link) {
    link_ = link;
    if (!link) return;
    Font().SetColor(clBlue);
    SetCursor(HandCursor());
}

UINT Label::TextFlags() const {
    // Left alignment is DrawText's default, so it needs no flag.
    UINT flags = DT_EXPANDTABS;
    if (wordWrap_) flags |= DT_WORDBREAK;
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    if (alignment_ == TextAlignment::Right) flags |= DT_RIGHT;
    if (alignment_ == TextAlignment::Center) flags |= DT_CENTER;
    return flags;
}

void Label::AdjustBounds() {
    if (!autoSize_ || !Handle()) return;
    // Measured on the screen DC, since no paint is under way.
    UniqueScreenDc screen(GetDC(nullptr));
    FontHandle font(Font().Data());
    HGDIOBJ old = SelectObject(screen.Get(), font.Get());
    // An empty label keeps the height of a line.
    std::string text = Text();
    // A lone "&" with prefixes shown draws nothing, so it is measured as a space, like an empty
    // text.
    if (text.empty() || (showAccelChar_ && text == "&")) text += ' ';
    // With word wrap the width is fixed and DT_CALCRECT with DT_WORDBREAK finds the height;
    // without it the rect starts at zero width and grows.
    RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
    DrawTextA(screen.Get(), text.c_str(), static_cast<int>(text.size()), &r, TextFlags() | DT_CALCRECT);
    // Single-line text is measured with DrawnTextWidth, which adds the overhang DT_CALCRECT leaves
    // out; text with line breaks keeps DrawText's widest line.
    if (!wordWrap_ && text.find('\n') == std::string::npos) r.right = r.left + DrawnTextWidth(screen.Get(), text, TextFlags());
    SelectObject(screen.Get(), old);
    const RECT bounds = BoundsRect();
    const int width = wordWrap_ ? bounds.right - bounds.left : r.right - r.left;
    int left = bounds.left;
    // For example, right-aligned bounds 100..180 and a new width of 50 give left 130, so the right
    // edge stays at 180.
    if (alignment_ == TextAlignment::Right) left = bounds.right - width;
    // Centred bounds 100..180 and width 50 give left 100 + (80 - 50) / 2 = 115.
    if (alignment_ == TextAlignment::Center) left = bounds.left + (bounds.right - bounds.left - width) / 2;
    if (left != bounds.left || width != bounds.right - bounds.left || r.bottom - r.top != bounds.bottom - bounds.top) {
        // The old area is invalidated on the parent before the move, so whatever the label
        // uncovers is repainted.
        if (transparent_) InvalidateBeneath();
        SetBounds(left, bounds.top, width, r.bottom - r.top);
    }
}

void Label::InvalidateBeneath() {
    if (HWND parent = GetParent(Handle())) {
        RECT r = BoundsRect();
        // RDW_ALLCHILDREN also repaints sibling controls under the label, which a transparent
        // label shows.
        RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

LRESULT Label::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A label's "&" letter moves the focus to the control after it.
    if (msg == WM_GETDLGCODE) return DLGC_STATIC;
    return Control::WndProc(msg, wParam, lParam);
}

void Label::EraseBackground(HDC dc) {
    (void)dc;  // all painting happens in Paint, in one go
}

void Label::Paint(Canvas& canvas) {
    HDC dc = canvas.Handle();
    RECT r = ClientRect();
    if (transparent_) {
        PaintBackgroundBeneath(dc);
    } else {
        canvas.BrushColor = Color();
        canvas.FillRect(r);
    }
    FontHandle font(Font().Data());
    HGDIOBJ old = SelectObject(dc, font.Get());
    SetBkMode(dc, TRANSPARENT);
    const std::string text = Text();
    if (Enabled()) {
        SetTextColor(dc, ColorToRGB(Font().Color()));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFlags());
    } else {
        // Engraved, as the system draws disabled text.
        RECT light = r;
        OffsetRect(&light, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &light, TextFlags());
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFlags());
    }
    SelectObject(dc, old);
}

void Label::TextChanged() {
    // The old text may cover more than the new, so what shows through is repainted before
    // resizing.
    if (transparent_) InvalidateBeneath();
    AdjustBounds();
    Invalidate();
}

void Label::FontChanged() {
    AdjustBounds();
    Repaint();
}

void Label::MouseEnter() {
    // The underline is on only while the mouse hovers.
    if (link_) Font().SetStyle(Font().Style() | fsUnderline);
    Control::MouseEnter();
}

void Label::MouseLeave() {
    if (link_) Font().SetStyle(Font().Style() & ~fsUnderline);
    Control::MouseLeave();
}

}  // namespace ui
