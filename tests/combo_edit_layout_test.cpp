// Where the directory edit's button goes, the room its text keeps, its smallest height, the
// button widths of the glyph kinds, the dots of the ellipsis glyph and where a popup shows.
#include "components/combo_edit_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ButtonContainerBounds, FollowsTheBorder) {
    const struct {
        EditBorder border;
        bool newStyle;
        Rect bounds;
    } cases[] = {
        // The installer's edit: 233 x 21 with a sunken border, a button 20 wide.
        {EditBorder::Sunken, true, {209, 0, 229, 17}},
        {EditBorder::Flat, true, {211, 2, 231, 19}},
        {EditBorder::None, true, {213, 0, 233, 21}},
        // Before the three-dimensional look the button takes the whole height at the edge.
        {EditBorder::Sunken, false, {213, 0, 233, 21}},
    };
    for (const auto& c : cases) EXPECT_EQ(ButtonContainerBounds(233, 21, 20, c.border, c.newStyle), c.bounds);
}

TEST(EditFormatRect, EndsLeftOfTheButton) {
    EXPECT_EQ(EditFormatRect(229, 17, 20), (Rect{0, 0, 207, 18}));
    EXPECT_EQ(EditFormatRect(229, 17, 0), (Rect{0, 0, 227, 18}));
}

TEST(MinimumEditHeight, TakesTheSmallerCharacterHeight) {
    EXPECT_EQ(MinimumEditHeight(16, 13, 1), 18);
    EXPECT_EQ(MinimumEditHeight(16, 20, 1), 21);
    EXPECT_EQ(MinimumEditHeight(16, 13, 2), 22);
}

TEST(DefaultButtonWidth, OfEachGlyphKind) {
    EXPECT_EQ(DefaultButtonWidth(TGlyphKind::gkDefault, 15, 1, 17), 21);  // the folder picture
    EXPECT_EQ(DefaultButtonWidth(TGlyphKind::gkDefault, 40, 1, 17), 46);
    EXPECT_EQ(DefaultButtonWidth(TGlyphKind::gkDefault, 64, 2, 17), 38);
    EXPECT_EQ(DefaultButtonWidth(TGlyphKind::gkDefault, 0, 1, 17), 21);  // no picture
    EXPECT_EQ(DefaultButtonWidth(TGlyphKind::gkDropDown, 15, 1, 17), 17);
    EXPECT_EQ(DefaultButtonWidth(TGlyphKind::gkEllipsis, 15, 1, 17), 21);
    EXPECT_EQ(DefaultButtonWidth(TGlyphKind::gkCustom, 32, 2, 17), 21);
}

TEST(EllipsisGlyphFor, SpreadsThreeDotsOverTheButton) {
    const struct {
        int buttonWidth, width, x0, x1, x2;
    } cases[] = {
        {21, 15, 1, 6, 11},  // gap 3 at most
        {16, 10, 0, 4, 8},   // gap 2
        {14, 8, 0, 3, 6},    // gap 1
        {12, 6, -1, 2, 5},   // no room: gap 1, starting left of the picture
        {7, 1, -3, 0, 3},
        {3, 1, -3, 0, 3},    // never narrower than 1
        {40, 34, 11, 16, 21},
    };
    for (const auto& c : cases) {
        const EllipsisGlyph glyph = EllipsisGlyphFor(c.buttonWidth);
        EXPECT_EQ(glyph.Width, c.width) << c.buttonWidth;
        EXPECT_EQ(glyph.DotLeft[0], c.x0) << c.buttonWidth;
        EXPECT_EQ(glyph.DotLeft[1], c.x1) << c.buttonWidth;
        EXPECT_EQ(glyph.DotLeft[2], c.x2) << c.buttonWidth;
    }
}

TEST(PopupPlace, BelowOrAboveLinedUpAndOnTheScreen) {
    // A 1024 x 768 screen; the edit 233 x 21.
    const struct {
        const char* what;
        Rect edit;
        int width, height;
        PopupAlign align;
        Point place;
    } cases[] = {
        {"right-aligned below", {100, 200, 333, 221}, 120, 80, PopupAlign::Right, {213, 221}},
        {"left-aligned below", {100, 200, 333, 221}, 120, 80, PopupAlign::Left, {100, 221}},
        {"ending on the screen's last row", {100, 667, 333, 688}, 120, 80, PopupAlign::Right, {213, 688}},
        {"one row past the bottom: above", {100, 668, 333, 689}, 120, 80, PopupAlign::Right, {213, 588}},
        {"a popup wider than the edit, right-aligned", {300, 200, 533, 221}, 300, 80, PopupAlign::Right, {233, 221}},
        {"right-aligned would start left of the screen", {20, 200, 253, 221}, 300, 80, PopupAlign::Right, {20, 221}},
        {"ending on the last column, left-aligned", {904, 200, 1024, 221}, 120, 80, PopupAlign::Left, {904, 221}},
        {"left-aligned past the right edge", {905, 200, 1024, 221}, 120, 80, PopupAlign::Left, {904, 221}},
        {"an edit partly off the screen on the right", {950, 200, 1183, 221}, 120, 80, PopupAlign::Right, {904, 221}},
        {"an edit partly off the screen on the left", {-200, 200, 33, 221}, 120, 80, PopupAlign::Left, {0, 221}},
        {"right-aligned from an edit off the left edge", {-300, 200, -67, 221}, 120, 80, PopupAlign::Right, {0, 221}},
        {"wider than the screen", {100, 200, 333, 221}, 1100, 80, PopupAlign::Left, {0, 221}},
    };
    for (const auto& c : cases) EXPECT_EQ(PopupPlace(c.edit, c.width, c.height, 1024, 768, c.align), c.place) << c.what;
}

}  // namespace
