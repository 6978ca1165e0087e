/*
 * Computes the directory edit's layout as plain integer arithmetic over Rect and Point, keeping no
 * state. It works out the button container's rectangle for each border kind, the text rectangle
 * beside it, the smallest edit height, the button width a glyph kind implies, where the ellipsis
 * dots go and the popup's screen corner. Callers pass in sizes they have already measured, so none
 * of these functions needs a window or a device context.
 */
#include "components/combo_edit_layout.h"

#include <algorithm>

namespace {

// The width of a button that shows a picture of its own.
constexpr int kPlainButtonWidth = 21;
// Room for the button's frame on both sides of a glyph.
constexpr int kGlyphMargins = 6;

Rect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

}  // namespace

Rect ButtonContainerBounds(int editWidth, int editHeight, int buttonWidth, EditBorder border, bool newStyleControls) {
    if (!newStyleControls || border == EditBorder::None) return Bounds(editWidth - buttonWidth, 0, buttonWidth, editHeight);
    // A sunken border moves the container 4 pixels in from the right and takes 4 off its height; a
    // flat one moves it 2 in and 2 down. For example, editWidth 100 and buttonWidth 21 give a
    // sunken container from 75 to 96.
    if (border == EditBorder::Sunken) return Bounds(editWidth - buttonWidth - 4, 0, buttonWidth, editHeight - 4);
    return Bounds(editWidth - buttonWidth - 2, 2, buttonWidth, editHeight - 4);
}

Rect EditFormatRect(int clientWidth, int clientHeight, int containerWidth) {
    return {0, 0, clientWidth - containerWidth - 2, clientHeight + 1};
}

int MinimumEditHeight(int systemCharHeight, int fontCharHeight, int borderHeight) {
    return std::min(systemCharHeight, fontCharHeight) + 4 * borderHeight + 1;
}

int DefaultButtonWidth(TGlyphKind kind, int pictureWidth, int glyphCount, int scrollBarWidth) {
    if (kind == TGlyphKind::gkDropDown) return scrollBarWidth;
    if (kind == TGlyphKind::gkDefault && pictureWidth > 0 && glyphCount > 0)
        return std::max(pictureWidth / glyphCount + kGlyphMargins, kPlainButtonWidth);
    return kPlainButtonWidth;
}

EllipsisGlyph EllipsisGlyphFor(int buttonWidth) {
    EllipsisGlyph glyph;
    glyph.Width = std::max(1, buttonWidth - kGlyphMargins);
    // C++ division truncates toward zero, as the gaps are measured.
    const int gap = std::clamp((glyph.Width - 6) / 2, 1, 3);
    // Traced for a button 21 wide: Width is 15, gap is clamp(4, 1, 3) = 3 and x0 is (15 - 6 - 6) /
    // 2 = 1. The dots start at 1, 6 and 11, and the last one ends at 13, inside the 15.
    const int x0 = (glyph.Width - 6 - 2 * gap) / 2;
    glyph.DotLeft[0] = x0;
    glyph.DotLeft[1] = x0 + gap + 2;
    glyph.DotLeft[2] = x0 + 2 * gap + 4;
    return glyph;
}

Point PopupPlace(const Rect& edit, int popupWidth, int popupHeight, int screenWidth, int screenHeight,
                 PopupAlign align) {
    Point place{edit.Left, edit.Bottom};
    if (place.Y + popupHeight > screenHeight) place.Y = edit.Top - popupHeight;
    const int rightAligned = edit.Right - popupWidth;
    if (align == PopupAlign::Right) {
        // A right alignment is kept only when it doesn't start left of the screen; otherwise the
        // popup stays at the edit's left.
        if (rightAligned >= 0) place.X = rightAligned;
    } else if (place.X + popupWidth > screenWidth) {
        place.X = rightAligned;
    }
    // A popup wider than the screen starts at its left edge.
    place.X = std::max(0, std::min(place.X, screenWidth - popupWidth));
    return place;
}
