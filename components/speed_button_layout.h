#pragma once
// The arithmetic of a speed button, apart from any window: where glyph and caption go, which of
// the glyph's pictures a drawing state shows, how many pictures a glyph bitmap holds, the grey of
// an inactive picture and where the drop-down mark stands. Windows-free.
#include <cstdint>

// What a button looks like at one moment; the numbers index the glyph's pictures.
enum class ButtonState { Up = 0, Disabled = 1, Down = 2, Exclusive = 3, Inactive = 4 };
constexpr int kButtonStates = 5;

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum class TButtonStyle { bsAutoDetect, bsWin31, bsNew };
enum class TDropDownMenuPos { dmpBottom, dmpRight };
// The caption's alignment; the values are the text-drawing flags they stand for.
enum class TAlignment { taLeftJustify = 0, taRightJustify = 2, taCenter = 1 };

// A size or a position, in pixels.
struct ButtonPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const ButtonPoint&) const = default;
};

struct GlyphLayoutArgs {
    ButtonPoint Origin;  // the paint rectangle's top-left corner
    ButtonPoint Client;  // the paint rectangle's size
    ButtonPoint Glyph;   // one picture's size; 0 x 0 without a glyph
    TButtonLayout Layout = TButtonLayout::blGlyphTop;
    int Margin = -1;        // from the edge to the glyph; -1 centres
    int Spacing = 1;        // between glyph and caption; -1 spreads them evenly
    bool DrawMark = false;  // the drop-down mark needs room beside the glyph or the caption
};

struct GlyphPlacement {
    ButtonPoint Glyph;  // top-left corner of the picture
    ButtonPoint Text;   // top-left corner of the caption
};

// The room the caption may take, never negative.
ButtonPoint CaptionRoom(const GlyphLayoutArgs& args);
// Where picture and caption go, for a caption of `text` size (cut to the room by the caller).
GlyphPlacement PlaceGlyphAndText(const GlyphLayoutArgs& args, ButtonPoint text);

// The top-left corner of the drop-down mark: beside the glyph when the glyph is not on the left,
// else after the caption, else centred across the rectangle.
ButtonPoint DropDownMarkPosition(const GlyphLayoutArgs& args, const GlyphPlacement& placement, ButtonPoint text,
                                 bool hasCaption);

// Which picture of a glyph of `numGlyphs` shows `state`: its own when the glyph has it, else the
// first; the pressed state takes the first below three pictures.
int SourcePictureNumber(ButtonState state, int numGlyphs);
// The picture count a new glyph bitmap implies: width / height when that is a whole number from 1
// to 5, 1 for a larger one; otherwise (or for an empty bitmap) `current` stays.
int GlyphCountForSize(int width, int height, int current);

// A pixel of an inactive picture: the transparent colour and the button face stay, every other
// colour becomes its grey. Colours are 0x00BBGGRR.
std::uint32_t InactivePixel(std::uint32_t rgb, std::uint32_t maskColor, std::uint32_t buttonFace);
