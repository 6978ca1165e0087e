#pragma once
// The picture and caption of a speed button: a glyph bitmap of up to five pictures side by side,
// the picture each drawing state shows (made once, kept in an image list that every glyph of the
// same picture size shares), and the layout of picture, caption and drop-down mark.
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "components/speed_button_layout.h"
#include "ui/color.h"
#include "ui/unique_handle.h"

namespace ui {
class Canvas;
class ImageList;
}  // namespace ui

class GlyphPictureCache;

class TButtonGlyph {
public:
    TButtonGlyph();
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    // The glyph's own copy of its bitmap; none when the glyph is empty. Changes go through SetGlyph.
    HBITMAP Glyph() const { return static_cast<HBITMAP>(bitmap_.Get()); }
    // Takes a copy (none empties the glyph). The transparent colour becomes the bitmap's
    // bottom-left pixel (white for a monochrome one), and a width of 1 to 5 times the height sets
    // the picture count. The bitmap must not be selected into a device context.
    void SetGlyph(HBITMAP bitmap);
    int NumGlyphs() const { return numGlyphs_; }
    // Values above 5 are 5; values below 1 are ignored.
    void SetNumGlyphs(int value);
    // The colour drawn transparent; fuchsia until a bitmap says otherwise.
    ui::Color MaskColor() const { return maskColor_; }
    // One picture's size; 0 x 0 without a bitmap.
    ButtonPoint PictureSize() const;

    bool WordWrap = false;
    TAlignment Alignment = TAlignment::taCenter;
    // After the glyph bitmap changed.
    std::function<void()> OnChange;

    // Lets go of the state pictures; they are made again when next drawn (as after a change of
    // the system colours, which they contain).
    void ReleasePictures();
    // The state's picture in PictureList(), made on first use; -1 without a bitmap.
    int PictureIndex(ButtonState state);
    // The shared list that holds this glyph's pictures; none before the first is made.
    const ui::ImageList* PictureList() const;

    // Lays out picture and caption in `rect`, draws the state's picture, the caption in the
    // canvas's font and, with drawMark, the drop-down mark. `alignment` holds the caption's
    // alignment flags as the button draws them (DT_LEFT, DT_RIGHT or DT_CENTER, and
    // DT_RTLREADING for a caption read right to left).
    void Draw(ui::Canvas& canvas, const RECT& rect, const std::string& caption, UINT alignment, TButtonLayout layout,
              int margin, int spacing, ButtonState state, bool drawMark);

private:
    ui::UniqueGdiObject MakePicture(ButtonState state, ButtonPoint size) const;

    ui::UniqueGdiObject bitmap_;
    int numGlyphs_ = 1;
    ui::Color maskColor_ = ui::clFuchsia;
    std::shared_ptr<GlyphPictureCache> cache_;
    ButtonPoint listSize_;  // the size of the shared list the pictures are in
    std::array<int, kButtonStates> indexes_;
};
