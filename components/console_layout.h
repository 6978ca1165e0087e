#pragma once
// Layout and drawing of console lines, Windows-free: word wrap, row heights, indents, fonts,
// colours, links, images, column stops and rules, over a canvas that the control provides. Also
// the selection test and the text that a drag selection copies.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "components/console_markup.h"
#include "ui/color.h"
#include "ui/font.h"

enum TIndentType { itNone, itHanging, itTimestamp };

// What the layout measures and draws with. Font and BrushColor are the current state; every
// drawing call uses them.
class ConsoleCanvas {
public:
    virtual ~ConsoleCanvas() = default;

    ui::FontData Font;  // Font.Color is the text colour
    ui::Color BrushColor = ui::clWindow;

    virtual int TextWidth(std::string_view text) = 0;
    virtual int TextHeight(std::string_view text) = 0;
    virtual void FillRect(const Rect& r) = 0;
    // Text at (x, y), clipped to r, on the brush colour over the whole of r.
    virtual void TextRect(const Rect& r, int x, int y, std::string_view text) = 0;
    // A line one pixel high in the text colour from x1 up to, not including, x2.
    virtual void HorizontalLine(int x1, int x2, int y) = 0;

    // The console's image list; without one, images take no room.
    virtual bool HasImages() const = 0;
    virtual int ImageWidth() const = 0;
    virtual int ImageHeight() const = 0;
    virtual void SetImageBkColor(ui::Color color) = 0;
    virtual void DrawImage(int x, int y, int index) = 0;
};

struct LinkRect {
    Rect Bounds;
    TMessageElement* Link;  // the nkLinkStart the drawn piece belongs to
};

// One console's layout: its look, the state that drawing shows, and what a paint leaves behind.
class ConsoleLayout {
public:
    ConsoleCanvas* Canvas = nullptr;

    // Look.
    ui::FontData Font;
    ui::FontData PreFont;
    ui::FontData LinkFont;
    ui::FontData LinkHoverFont;
    ui::Color Color = ui::clWindow;
    int LeftMargin = 2;
    int RightMargin = 2;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TIndentType IndentType = itHanging;
    int IndentAmount = 10;
    bool TimestampVisible = false;
    std::function<std::string(double time)> FormatTimestamp;

    // State shown by drawing.
    const TMessageElement* HoveredLink = nullptr;
    bool SelectionDragged = false;  // a selection is being dragged between Anchor and End
    Point Anchor, End;
    bool BlinkTimerEnabled = false;
    bool BlinkPhase = false;  // true: blinking elements are hidden now

    // Left behind by drawing.
    bool BlinkVisible = false;
    std::vector<LinkRect> LinkRects;  // the most recently registered first

    int Usable() const { return ClientWidth - RightMargin; }
    // The height of a row without anything taller in it: text height of "[" plus 2.
    int DefaultRowHeight();

    // Measures the line with its top at y (draw false), or draws it there using the row heights
    // of the last measuring.
    void LayoutLine(TMessageNode& line, int y, bool draw);
    // The selection test for an element drawn in r; sets its Selected flag.
    bool IsNodeSelected(TMessageElement& element, const Rect& r) const;
    void RegisterLinkRect(const Rect& r, TMessageElement* link);
    void ClearLinkRects() { LinkRects.clear(); }
    // Forgets every measurement of a line, so it is measured again (another link font).
    static void ResetLine(TMessageNode& line);

private:
    class Pass;
};

// The text a drag selection copies: the selected elements of every line, oldest first, with
// CR LF between the pieces of lines; leading empty pieces and trailing line breaks dropped.
std::string SelectedText(const MessageList& lines, const std::function<std::string(double time)>& formatTimestamp);
