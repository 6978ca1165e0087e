// Where the directory edit's button goes, the room its text keeps, its smallest height, the
// button widths of the glyph kinds and the dots of the ellipsis glyph.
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

}  // namespace
