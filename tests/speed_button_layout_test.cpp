// Where a speed button puts glyph, caption and drop-down mark, which picture each state shows,
// how many pictures a glyph bitmap holds, and the grey of an inactive picture.
#include "components/speed_button_layout.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by the test framework next to the type, for readable failures.
std::ostream& operator<<(std::ostream& out, const ButtonPoint& p) { return out << "(" << p.X << ", " << p.Y << ")"; }

namespace {

using L = TButtonLayout;
using S = ButtonState;

GlyphLayoutArgs Args(ButtonPoint client, ButtonPoint glyph, L layout, int margin, int spacing, bool mark = false,
                     ButtonPoint origin = {}) {
    GlyphLayoutArgs a;
    a.Origin = origin;
    a.Client = client;
    a.Glyph = glyph;
    a.Layout = layout;
    a.Margin = margin;
    a.Spacing = spacing;
    a.DrawMark = mark;
    return a;
}

TEST(GlyphLayout, PlacesGlyphAndCaption) {
    const struct {
        const char* what;
        GlyphLayoutArgs args;
        ButtonPoint text, glyphAt, textAt;
    } cases[] = {
        // A lone glyph on a 25 x 25 button (inside the frame: 3, 3 to 22, 22) sits in the middle.
        {"lone glyph", Args({19, 19}, {16, 16}, L::blGlyphTop, -1, 1, false, {3, 3}), {0, 0}, {4, 4}, {12, 20}},
        {"left", Args({60, 20}, {16, 16}, L::blGlyphLeft, -1, 1), {30, 13}, {7, 2}, {24, 4}},
        {"right", Args({60, 20}, {16, 16}, L::blGlyphRight, -1, 1), {30, 13}, {37, 2}, {6, 4}},
        {"bottom, margin, spacing", Args({40, 50}, {16, 16}, L::blGlyphBottom, 4, 2), {24, 13}, {12, 30}, {8, 15}},
        {"top, spread evenly", Args({40, 50}, {16, 16}, L::blGlyphTop, -1, -1), {24, 13}, {12, 7}, {8, 30}},
        {"left, automatic spacing", Args({60, 20}, {16, 16}, L::blGlyphLeft, 2, -1), {30, 13}, {2, 2}, {24, 4}},
        // Thirds of a negative rest round toward zero: -8 / 3 is -2.
        {"too small, spread evenly", Args({20, 20}, {16, 16}, L::blGlyphLeft, -1, -1), {12, 8}, {-2, 2}, {12, 6}},
        // The mark widens the glyph by 6 when it stands beside it...
        {"mark beside the glyph", Args({19, 19}, {16, 16}, L::blGlyphTop, -1, 1, true), {0, 0}, {-2, 1}, {9, 17}},
        // ...and the caption by 9 without a glyph; the caption's 9 makes the spacing count.
        {"mark without glyph", Args({19, 19}, {0, 0}, L::blGlyphTop, -1, 1, true), {0, 0}, {9, 9}, {5, 9}},
        {"mark after the caption", Args({60, 20}, {16, 16}, L::blGlyphLeft, -1, 1, true), {20, 13}, {7, 2}, {24, 4}},
    };
    for (const auto& c : cases) {
        GlyphPlacement p = PlaceGlyphAndText(c.args, c.text);
        EXPECT_EQ(p.Glyph, c.glyphAt) << c.what;
        EXPECT_EQ(p.Text, c.textAt) << c.what;
    }
}

TEST(GlyphLayout, TheCaptionsRoomLeavesOutGlyphMarginSpacingAndMark) {
    const struct {
        const char* what;
        GlyphLayoutArgs args;
        ButtonPoint room;
    } cases[] = {
        {"beside the glyph", Args({60, 20}, {16, 16}, L::blGlyphLeft, -1, 1), {43, 20}},
        {"beside the glyph, with margin and mark", Args({60, 20}, {16, 16}, L::blGlyphRight, 2, -1, true), {33, 20}},
        {"below the glyph", Args({40, 50}, {16, 16}, L::blGlyphTop, 4, 2), {40, 28}},
        {"above the glyph; the mark takes no height", Args({40, 50}, {16, 16}, L::blGlyphBottom, 4, 2, true), {40, 28}},
        {"no room is no room", Args({10, 10}, {16, 16}, L::blGlyphLeft, -1, 1), {0, 10}},
    };
    for (const auto& c : cases) EXPECT_EQ(CaptionRoom(c.args), c.room) << c.what;
}

TEST(GlyphLayout, TheDropDownMarkStandsBesideGlyphOrCaption) {
    const struct {
        const char* what;
        GlyphLayoutArgs args;
        ButtonPoint text;
        bool hasCaption;
        ButtonPoint mark;
    } cases[] = {
        {"beside a glyph on top", Args({19, 19}, {16, 16}, L::blGlyphTop, -1, 1, true), {0, 0}, false, {15, 9}},
        {"after the caption", Args({60, 20}, {16, 16}, L::blGlyphLeft, -1, 1, true), {20, 13}, true, {47, 10}},
        {"centred alone", Args({19, 19}, {0, 0}, L::blGlyphTop, -1, 1, true, {3, 3}), {0, 0}, false, {9, 12}},
    };
    for (const auto& c : cases) {
        GlyphPlacement p = PlaceGlyphAndText(c.args, c.text);
        EXPECT_EQ(DropDownMarkPosition(c.args, p, c.text, c.hasCaption), c.mark) << c.what;
    }
}

TEST(GlyphPictures, EachStateShowsItsOwnPictureWhenTheGlyphHasIt) {
    const struct {
        S state;
        int numGlyphs, picture;
    } cases[] = {
        {S::Up, 1, 0},        {S::Disabled, 1, 0},  {S::Disabled, 2, 1}, {S::Down, 2, 0},     {S::Down, 3, 2},
        {S::Exclusive, 2, 0}, {S::Exclusive, 4, 3}, {S::Inactive, 4, 0}, {S::Inactive, 5, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourcePictureNumber(c.state, c.numGlyphs), c.picture)
            << static_cast<int>(c.state) << " of " << c.numGlyphs;
}

TEST(GlyphPictures, TheBitmapsSizeSetsThePictureCount) {
    const struct {
        int width, height, current, count;
    } cases[] = {
        {32, 16, 1, 2}, {96, 16, 1, 1},                                  // six pictures are more than a glyph holds
        {80, 16, 1, 5}, {16, 16, 4, 1}, {48, 16, 2, 3}, {30, 16, 3, 3},  // not a whole multiple: unchanged
        {0, 16, 3, 3},  {32, 0, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlyphCountForSize(c.width, c.height, c.current), c.count) << c.width << " x " << c.height;
}

TEST(GlyphPictures, InactivePixelsTurnGreyButForMaskAndFace) {
    const std::uint32_t mask = 0xFF00FF, face = 0xC8D0D4;
    const struct {
        std::uint32_t in, out;
    } cases[] = {
        {0xFF00FF, 0xFF00FF}, {0x02FF00FF, 0xFF00FF},  // the transparent colour, also with flag bits
        {0xC8D0D4, 0xC8D0D4},                          // the button face
        {0x0000FF, 0x4C4C4C},                          // red: 77 x 255 / 256
        {0x00FF00, 0x959595},                          // green: 150 x 255 / 256
        {0xFF0000, 0x1C1C1C},                          // blue: 29 x 255 / 256
        {0xFFFFFF, 0xFFFFFF}, {0x000000, 0x000000},   {0x804020, 0x3D3D3D},
    };
    for (const auto& c : cases) EXPECT_EQ(InactivePixel(c.in, mask, face), c.out) << std::hex << c.in;
}

}  // namespace
