#pragma once
// The arithmetic of an edit with a button inside its right edge (the directory edit), apart from
// any window: where the button's container goes for each kind of border, the text's formatting
// rectangle, the smallest height, the button width a glyph kind implies, the dots of the
// ellipsis glyph, and where an attached popup shows. Windows-free.
#include "base/geometry.h"

// The edit's border: none, a single three-dimensional one, or a single flat line.
enum class EditBorder { None, Sunken, Flat };

// What the button shows: a picture set by the program, the edit's own default picture, the
// system's drop-down arrow, or three dots.
enum class TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };

// The container of the button in the edit's client area, for an edit of the given outer size.
// Before the three-dimensional look (Windows 4.0) the container always takes the full height at
// the right edge.
Rect ButtonContainerBounds(int editWidth, int editHeight, int buttonWidth, EditBorder border, bool newStyleControls);

// Where the text goes: left of the button's container, so that it never runs under it.
Rect EditFormatRect(int clientWidth, int clientHeight, int containerWidth);

// The smallest height of the edit: the smaller of two character heights, four border heights and
// one pixel more.
int MinimumEditHeight(int systemCharHeight, int fontCharHeight, int borderHeight);

// The button's width for a glyph kind: with a default picture of `pictureWidth` holding
// `glyphCount` glyphs, the larger of one glyph and its margins and 21; the scroll bar's width for
// the drop-down arrow; 21 otherwise.
int DefaultButtonWidth(TGlyphKind kind, int pictureWidth, int glyphCount, int scrollBarWidth);

// The ellipsis glyph for a button width: a picture `Width` x 4 with three 2 x 2 dots at y = 1.
struct EllipsisGlyph {
    int Width = 1;
    int DotLeft[3] = {};
};
EllipsisGlyph EllipsisGlyphFor(int buttonWidth);

// How a popup lines up with the edit: its right edge with the edit's, or its left edge.
enum class PopupAlign { Right, Left };

// The popup's top-left corner on the screen, for an edit at `edit` (screen coordinates): below
// the edit, or above it when it would pass the screen's bottom; lined up as `align` says (a
// right-aligned popup that would start left of the screen starts at the edit's left, a
// left-aligned one that would pass the screen's right edge is right-aligned), and never starting
// left of the screen or ending right of it.
Point PopupPlace(const Rect& edit, int popupWidth, int popupHeight, int screenWidth, int screenHeight,
                 PopupAlign align);
