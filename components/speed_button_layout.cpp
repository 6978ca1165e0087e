/*
 * Works out where a button's glyph, caption and drop-down mark go, which picture of a glyph strip
 * to draw, how many pictures a strip holds, and the grey for an inactive pixel. Positions are
 * computed along one axis chosen by the layout (X for glyph left or right, Y for top or bottom)
 * and centred across the other, through the Along and Across references.
 */
#include "components/speed_button_layout.h"

#include <algorithm>

namespace {

bool Horizontal(TButtonLayout layout) {
    return layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
}

// The coordinate along the layout's axis, and the one across it.
int& Along(ButtonPoint& p, TButtonLayout layout) { return Horizontal(layout) ? p.X : p.Y; }
int& Across(ButtonPoint& p, TButtonLayout layout) { return Horizontal(layout) ? p.Y : p.X; }

}  // namespace

ButtonPoint CaptionRoom(const GlyphLayoutArgs& a) {
    ButtonPoint room = a.Client;
    int& along = Along(room, a.Layout);
    // Room left for the text along the axis. For a client 80 wide with a glyph of 16, margin 2,
    // spacing 4 and a mark: 80-16-2-4-9 = 49.
    along -= Horizontal(a.Layout) ? a.Glyph.X : a.Glyph.Y;
    if (a.Margin != -1) along -= a.Margin;
    if (a.Spacing != -1) along -= a.Spacing;
    if (Horizontal(a.Layout) && a.DrawMark) along -= 9;
    return {std::max(room.X, 0), std::max(room.Y, 0)};
}

GlyphPlacement PlaceGlyphAndText(const GlyphLayoutArgs& a, ButtonPoint text) {
    const TButtonLayout layout = a.Layout;
    ButtonPoint client = a.Client, glyph = a.Glyph;
    if (a.DrawMark) {
        if (glyph.X == 0 || glyph.Y == 0 || layout == TButtonLayout::blGlyphLeft)
            text.X += 9;
        else
            glyph.X += 6;
    }
    GlyphPlacement p;
    Across(p.Glyph, layout) = Across(client, layout) / 2 - Across(glyph, layout) / 2;
    Across(p.Text, layout) = Across(client, layout) / 2 - Across(text, layout) / 2;

    int margin = a.Margin, spacing = a.Spacing;
    // Without a caption or without a glyph, no spacing is put between them.
    if (text.X == 0 || glyph.X == 0) spacing = 0;
    const int c = Along(client, layout), g = Along(glyph, layout), t = Along(text, layout);
    // With both -1 the free space is split into three: client 60, glyph 16 and text 20 give margin
    // = spacing = (60-36)/3 = 8, so a left glyph sits at 8 and the text at 32.
    if (margin == -1 && spacing == -1) {
        margin = (c - (g + t)) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = c / 2 - (g + spacing + t) / 2;
    } else if (spacing == -1) {
        spacing = (c - (margin + g)) / 2 - t / 2;
    }

    int& glyphAt = Along(p.Glyph, layout);
    int& textAt = Along(p.Text, layout);
    switch (layout) {
    case TButtonLayout::blGlyphLeft:
    case TButtonLayout::blGlyphTop:
        glyphAt = margin;
        textAt = glyphAt + g + spacing;
        break;
    case TButtonLayout::blGlyphRight:
    case TButtonLayout::blGlyphBottom:
        // Measured from the far end: with c 60, margin 8, g 16, spacing 8 and t 20, the glyph sits
        // at 36 and the text at 8.
        glyphAt = c - margin - g;
        textAt = glyphAt - spacing - t;
        break;
    }
    p.Glyph = {p.Glyph.X + a.Origin.X, p.Glyph.Y + a.Origin.Y};
    p.Text = {p.Text.X + a.Origin.X, p.Text.Y + a.Origin.Y};
    return p;
}

ButtonPoint DropDownMarkPosition(const GlyphLayoutArgs& a, const GlyphPlacement& placement, ButtonPoint text,
                                 bool hasCaption) {
    const bool hasGlyph = a.Glyph.X > 0 && a.Glyph.Y > 0;
    if (hasGlyph && a.Layout != TButtonLayout::blGlyphLeft)
        return {placement.Glyph.X + a.Glyph.X + 1, placement.Glyph.Y + a.Glyph.Y / 2};
    // With no caption, the mark is centred in the client: origin 0 and width 25 give (0+0+25-7)/2
    // = 9.
    int x = hasCaption ? placement.Text.X + text.X + 3 : (a.Origin.X + a.Origin.X + a.Client.X - 7) / 2;
    return {x, placement.Text.Y + text.Y / 2};
}

int SourcePictureNumber(ButtonState state, int numGlyphs) {
    // The Down state uses its own picture only when the strip has at least 3; every other state
    // uses its number when the strip has that many pictures, and otherwise picture 0.
    if (state == ButtonState::Down && numGlyphs < 3) return 0;
    const int number = static_cast<int>(state);
    return number < numGlyphs ? number : 0;
}

int GlyphCountForSize(int width, int height, int current) {
    // A strip counts only when its width is a whole multiple of its height: 64x16 gives 4, 112x16
    // (seven) gives 1, and 50x16 keeps the current count.
    if (height <= 0 || width % height != 0) return current;
    const int count = width / height;
    if (count == 0) return current;
    return count > 5 ? 1 : count;
}

std::uint32_t InactivePixel(std::uint32_t rgb, std::uint32_t maskColor, std::uint32_t buttonFace) {
    rgb &= 0xFFFFFF;
    // The mask and face colours are kept unchanged; other colours become grey from weights 77, 150
    // and 29 out of 256, so pure red (0x0000FF) gives 255*77/256 = 76 in each channel.
    if (rgb == (maskColor & 0xFFFFFF) || rgb == (buttonFace & 0xFFFFFF)) return rgb;
    const std::uint32_t red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
    const std::uint32_t grey = (77 * red + 150 * green + 29 * blue) / 256;
    return grey | (grey << 8) | (grey << 16);
}
