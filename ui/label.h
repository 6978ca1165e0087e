#pragma once
// A line (or a paragraph) of text, drawn by the program itself: it sizes itself to its text,
// wraps words at its width, lines its text up left, right or in the middle, takes its parent's
// colour or shows what lies beneath it, and draws itself grey while disabled. A link label is
// blue with a hand cursor and underlined while the mouse is over it; its OnClick opens the link.
#include <windows.h>

#include <string>

#include "ui/control.h"
#include "ui/designed.h"

namespace ui {

// The width that `text` (one line, "&" prefixes as `flags` say) takes when drawn with the font
// selected into `dc`: its advance, plus what glyphs that reach past their advance push the rest
// along by (some renderers place the next glyph after the ink, not after the advance).
int DrawnTextWidth(HDC dc, const std::string& text, UINT flags);

class Label : public Control {
public:
    Label();

    // The label's size follows its text: both ways, or only its height when it wraps words.
    // A right-aligned label keeps its right edge, a centred one its middle.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);
    // Shows the parent and the controls below instead of a background of its own.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // "&" underlines the next letter (and "&&" shows one "&"); false shows the text as it is.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool show);
    bool Link() const { return link_; }
    void SetLink(bool link);

    void MakeWindow(HWND parent, const DesignedValues& design) override;
    void ApplyDesign(const DesignedValues& design) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Paint(Canvas& canvas) override;
    void EraseBackground(HDC dc) override;
    void TextChanged() override;
    void FontChanged() override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    UINT TextFlags() const;
    void AdjustBounds();
    // What shows through a transparent label changed: paint it again.
    void InvalidateBeneath();

    bool autoSize_ = true;
    bool wordWrap_ = false;
    TextAlignment alignment_ = TextAlignment::Left;
    bool transparent_ = false;
    bool showAccelChar_ = true;
    bool link_ = false;
};

}  // namespace ui
