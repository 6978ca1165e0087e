/*
 * Produces and draws the state pictures of a button's glyph. SetGlyph copies the source bitmap and
 * takes its transparent colour. PictureIndex builds a state's picture on first use and stores it
 * in a cache of image lists, one list per picture size, shared by all glyphs. Draw lays out the
 * glyph, the caption and an optional drop-down mark inside the button's rectangle. Each glyph
 * remembers one cache index per state and gives them back when its bitmap or picture count changes
 * and when it is destroyed.
 */
#include "components/button_glyph.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "components/text_utils.h"
#include "components/window_utils.h"
#include "ui/graphics.h"
#include "ui/image_list.h"

// The state pictures of every glyph, one image list per picture size. A place freed by one glyph
// is taken by the next picture of that size, so the places other glyphs hold never move; a list
// that holds no picture any more is freed.
class GlyphPictureCache {
public:
    // Returns the picture's index in the list for its size, or -1 when the list refuses the
    // picture; a list that holds no pictures is then dropped again.
    int Add(ButtonPoint size, HBITMAP picture, ui::Color maskColor) {
        Sized& sized = lists_[Key(size)];
        if (!sized.list) sized.list = std::make_unique<ui::ImageList>(size.X, size.Y);
        HIMAGELIST handle = sized.list->Handle();
        int index = sized.list->AddMasked(picture, maskColor);
        if (index < 0) {
            if (sized.inUse == 0) lists_.erase(Key(size));
            return -1;
        }
        // The first freed place is reused. Example: places 0 to 3 with place 1 free; the new
        // picture lands at 4, is moved to 1 and removed from 4, so 1 is returned and places 2 and
        // 3 keep their indexes.
        auto free = std::find(sized.used.begin(), sized.used.end(), false);
        if (free != sized.used.end() && free - sized.used.begin() < index) {
            const int place = static_cast<int>(free - sized.used.begin());
            // The new picture is the last one: removing it after the copy moves no other.
            ImageList_Copy(handle, place, handle, index, ILCF_MOVE);
            ImageList_Remove(handle, index);
            index = place;
        }
        // used grows to cover a new place; inUse counts the places that are taken, so the list can
        // be freed when the count reaches zero.
        if (static_cast<size_t>(index) >= sized.used.size()) sized.used.resize(index + 1, false);
        sized.used[index] = true;
        ++sized.inUse;
        return index;
    }

    void Remove(ButtonPoint size, int index) {
        auto it = lists_.find(Key(size));
        // Unknown sizes, out-of-range places and places already freed are ignored, so releasing
        // twice cannot lower the count twice.
        if (it == lists_.end() || index < 0 || static_cast<size_t>(index) >= it->second.used.size() ||
            !it->second.used[index])
            return;
        it->second.used[index] = false;
        // Freeing the last picture frees the whole list, and the next Add of that size starts a
        // new list at index 0.
        if (--it->second.inUse == 0) lists_.erase(it);
    }

    const ui::ImageList* List(ButtonPoint size) const {
        auto it = lists_.find(Key(size));
        return it == lists_.end() ? nullptr : it->second.list.get();
    }

    static std::shared_ptr<GlyphPictureCache> Shared() {
        // Lives from the first glyph to the last.
        static std::weak_ptr<GlyphPictureCache> shared;
        // The weak pointer keeps nothing alive; a glyph created after every earlier glyph is gone
        // gets a new, empty cache.
        std::shared_ptr<GlyphPictureCache> cache = shared.lock();
        if (!cache) {
            cache = std::make_shared<GlyphPictureCache>();
            shared = cache;
        }
        return cache;
    }

private:
    struct Sized {
        std::unique_ptr<ui::ImageList> list;
        std::vector<bool> used;
        int inUse = 0;
    };
    static std::pair<int, int> Key(ButtonPoint size) { return {size.X, size.Y}; }

    std::map<std::pair<int, int>, Sized> lists_;
};

namespace {

ui::UniqueGdiObject CopyBitmap(HBITMAP source, const BITMAP& info) {
    // A monochrome source gets a monochrome copy, any other source a screen-compatible copy of the
    // same size. Later changes to the caller's bitmap therefore do not reach the glyph; a failed
    // allocation throws.
    ui::UniqueGdiObject copy(info.bmBitsPixel == 1 ? CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr)
                                                   : NewScreenBitmap(info.bmWidth, info.bmHeight).Release());
    if (!copy) throw std::runtime_error("cannot copy the glyph bitmap");
    BitmapDc from(source), to(copy.Get());
    BitBlt(to.Handle(), 0, 0, info.bmWidth, info.bmHeight, from.Handle(), 0, 0, SRCCOPY);
    return copy;
}

// Picture `number` of the source on a bitmap of its own, over the button face.
ui::UniqueGdiObject PictureOnFace(HBITMAP source, int number, ButtonPoint size) {
    // Pictures lie side by side, so picture n starts at x = n * width; with 16-wide pictures,
    // picture 2 is copied from x = 32. The face fill covers any part the source does not reach.
    ui::UniqueGdiObject picture = NewScreenBitmap(size.X, size.Y);
    BitmapDc from(source), to(picture.Get());
    {
        ui::Canvas canvas(to.Handle());
        canvas.BrushColor = ui::clBtnFace;
        canvas.FillRect({0, 0, size.X, size.Y});
    }
    BitBlt(to.Handle(), 0, 0, size.X, size.Y, from.Handle(), number * size.X, 0, SRCCOPY);
    return picture;
}

// The picture in greys, but for its transparent colour and the button face.
void MakeGrey(HBITMAP picture, ButtonPoint size, ui::Color maskColor) {
    // The pixels are read as 32-bit top-down rows, passed one by one through InactivePixel with
    // the mask and face colours, and written back into the same bitmap.
    BITMAPINFO bi = ui::TopDownPixels32(size.X, size.Y);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(size.X) * size.Y);
    ui::UniqueScreenDc screen(GetDC(nullptr));
    if (!GetDIBits(screen.Get(), picture, 0, size.Y, pixels.data(), &bi, DIB_RGB_COLORS))
        throw std::runtime_error("cannot read the glyph picture");
    const std::uint32_t face = ui::ColorToRGB(ui::clBtnFace), mask = ui::ColorToRGB(maskColor);
    // Device-independent pixels are 0x00RRGGBB; colours are 0x00BBGGRR.
    auto swap = [](std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    for (std::uint32_t& p : pixels) p = swap(InactivePixel(swap(p), mask, face));
    SetDIBits(screen.Get(), picture, 0, size.Y, pixels.data(), &bi, DIB_RGB_COLORS);
}

void FillSpan(ui::Canvas& canvas, int left, int right, int y, ui::Color color) {
    canvas.BrushColor = color;
    canvas.FillRect({left, y, right, y + 1});
}

// A small downward triangle 7 pixels wide whose top row is one row above y.
void DrawMarkAt(ui::Canvas& canvas, ButtonPoint at, ui::Color color) {
    // Widths 7, 5, 3 and 1 on four rows: row 0 spans x to x + 7, and row 3 spans x + 3 to x + 4.
    for (int row = 0; row < 4; ++row) FillSpan(canvas, at.X + row, at.X + 7 - row, at.Y - 1 + row, color);
}

void DrawDropDownMark(HDC dc, ButtonPoint at, bool disabled) {
    ui::Canvas canvas(dc);
    // When disabled, a highlight copy one pixel down and to the right lies under a shadow copy,
    // the same etched look DrawCaption gives disabled text.
    if (disabled) {
        DrawMarkAt(canvas, {at.X + 1, at.Y + 1}, ui::clBtnHighlight);
        DrawMarkAt(canvas, at, ui::clBtnShadow);
    } else {
        DrawMarkAt(canvas, at, ui::clBtnText);
    }
}

}  // namespace

// An index of -1 means that state's picture is not built yet.
TButtonGlyph::TButtonGlyph() : cache_(GlyphPictureCache::Shared()) { indexes_.fill(-1); }

TButtonGlyph::~TButtonGlyph() { ReleasePictures(); }

void TButtonGlyph::SetGlyph(HBITMAP bitmap) {
    // Pictures built from the previous bitmap are released first.
    ReleasePictures();
    BITMAP info{};
    // A null or unreadable bitmap leaves the glyph with no picture; OnChange fires in both cases.
    if (bitmap && GetObjectA(bitmap, sizeof(info), &info)) {
        bitmap_ = CopyBitmap(bitmap, info);
        if (info.bmHeight > 0) {
            if (info.bmBitsPixel == 1) {
                // White is transparent for a monochrome bitmap; for any other bitmap the
                // bottom-left pixel's colour is transparent, with its top byte cleared.
                maskColor_ = ui::clWhite;
            } else {
                BitmapDc dc(bitmap_.Get());
                maskColor_ = static_cast<ui::Color>(GetPixel(dc.Handle(), 0, info.bmHeight - 1) & 0xFFFFFF);
            }
            // The picture count is recomputed from the bitmap's size through GlyphCountForSize,
            // which also receives the current count.
            numGlyphs_ = GlyphCountForSize(info.bmWidth, info.bmHeight, numGlyphs_);
        }
    } else {
        bitmap_.Reset();
    }
    if (OnChange) OnChange();
}

void TButtonGlyph::SetNumGlyphs(int value) {
    // Counts above 5 are cut to 5. A count below 1, or equal to the current one, changes nothing;
    // a real change frees the built pictures, because each picture's width depends on the count.
    value = std::min(value, 5);
    if (value < 1 || value == numGlyphs_) return;
    ReleasePictures();
    numGlyphs_ = value;
}

ButtonPoint TButtonGlyph::PictureSize() const {
    BITMAP info{};
    if (!bitmap_ || !GetObjectA(bitmap_.Get(), sizeof(info), &info)) return {};
    // A 64 x 16 bitmap with 4 pictures gives 16 x 16 pictures; without a bitmap the size is 0 x 0.
    return {info.bmWidth / numGlyphs_, info.bmHeight};
}

void TButtonGlyph::ReleasePictures() {
    for (int& index : indexes_) {
        // Each built index goes back to the cache under listSize_, the size it was added with.
        if (index >= 0) cache_->Remove(listSize_, index);
        index = -1;
    }
}

const ui::ImageList* TButtonGlyph::PictureList() const { return cache_->List(listSize_); }

int TButtonGlyph::PictureIndex(ButtonState state) {
    // Down has a picture of its own only when there are 3 or more pictures; with fewer it shares
    // Up's index.
    if (state == ButtonState::Down && numGlyphs_ < 3) state = ButtonState::Up;
    int& index = indexes_[static_cast<int>(state)];
    if (index >= 0) return index;
    const ButtonPoint size = PictureSize();
    // With no bitmap or an empty picture size, nothing is built and -1 tells Draw to skip the
    // glyph.
    if (size.X <= 0 || size.Y <= 0) return -1;
    listSize_ = size;
    ui::UniqueGdiObject picture = MakePicture(state, size);
    // The embossed disabled picture uses the face colour as its mask, not the bitmap's own
    // transparent colour.
    const bool embossed = state == ButtonState::Disabled && numGlyphs_ < 2;
    // A failed Add stores -1, so the next call tries to build the picture again.
    index = cache_->Add(size, static_cast<HBITMAP>(picture.Get()), embossed ? ui::clBtnFace : maskColor_);
    return index;
}

ui::UniqueGdiObject TButtonGlyph::MakePicture(ButtonState state, ButtonPoint size) const {
    HBITMAP source = Glyph();
    // With a single picture, Disabled is built from the whole source by BuildDisabledBitmap; with
    // fewer than 5 pictures, Inactive is picture 0 greyed; every other case copies the picture
    // SourcePictureNumber picks.
    if (state == ButtonState::Disabled && numGlyphs_ < 2) return BuildDisabledBitmap(source, ui::clBlack);
    if (state == ButtonState::Inactive && numGlyphs_ < 5) {
        ui::UniqueGdiObject picture = PictureOnFace(source, 0, size);
        MakeGrey(static_cast<HBITMAP>(picture.Get()), size, maskColor_);
        return picture;
    }
    return PictureOnFace(source, SourcePictureNumber(state, numGlyphs_), size);
}

namespace {

UINT CaptionFlags(bool wordWrap, UINT alignment) { return (wordWrap ? DT_WORDBREAK : 0) | DT_VCENTER | alignment; }

// The caption's size as the system lays it out in the room, cut to the room.
ButtonPoint MeasureCaption(HDC dc, const std::string& text, ButtonPoint room, UINT flags) {
    // An empty caption measures 0 x 0.
    if (text.empty()) return {};
    RECT r{0, 0, room.X, room.Y};
    // With DT_CALCRECT the text is measured, not drawn, and the result is then cut to the room.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_CENTER | flags);
    return {std::min(static_cast<int>(r.right - r.left), room.X), std::min(static_cast<int>(r.bottom - r.top), room.Y)};
}

void DrawCaption(HDC dc, const std::string& text, RECT r, UINT flags, bool disabled, ui::Color color) {
    SetBkMode(dc, TRANSPARENT);
    const int length = static_cast<int>(text.size());
    if (disabled) {
        OffsetRect(&r, 1, 1);
        SetTextColor(dc, ui::ColorToRGB(ui::clBtnHighlight));
        DrawTextA(dc, text.c_str(), length, &r, flags);
        OffsetRect(&r, -1, -1);
        SetTextColor(dc, ui::ColorToRGB(ui::clBtnShadow));
    } else {
        SetTextColor(dc, ui::ColorToRGB(color));
    }
    DrawTextA(dc, text.c_str(), length, &r, flags);
}

}  // namespace

// The caption is first shortened by FitCaption to fit the room CaptionRoom leaves, then measured
// with the canvas font selected, and only then placed, so the layout sees the text as it will be
// drawn.
void TButtonGlyph::Draw(ui::Canvas& canvas, const RECT& rect, const std::string& caption, UINT alignment,
                        TButtonLayout layout, int margin, int spacing, ButtonState state, bool drawMark) {
    GlyphLayoutArgs args;
    args.Origin = {rect.left, rect.top};
    args.Client = {RectWidth(rect), RectHeight(rect)};
    args.Glyph = PictureSize();
    args.Layout = layout;
    args.Margin = margin;
    args.Spacing = spacing;
    args.DrawMark = drawMark;
    const ButtonPoint room = CaptionRoom(args);
    const std::string text =
        FitCaption(caption, room.X, WordWrap, [&canvas](std::string_view t) { return canvas.TextWidth(t); });

    HDC dc = canvas.Handle();
    // The device context is saved and restored around the drawing, so the font, text colour and
    // background mode set here do not stay on the caller's canvas.
    const int saved = SaveDC(dc);
    ui::FontHandle font(canvas.Font.Data());
    SelectObject(dc, font.Get());
    const UINT flags = CaptionFlags(WordWrap, alignment);
    const ButtonPoint textSize = MeasureCaption(dc, text, room, flags);
    const GlyphPlacement place = PlaceGlyphAndText(args, textSize);

    // A state's picture is built the first time that state is drawn, not when the glyph is set.
    const int index = PictureIndex(state);
    if (const ui::ImageList* list = PictureList(); list && index >= 0)
        list->Draw(dc, place.Glyph.X, place.Glyph.Y, index);
    const RECT textRect{place.Text.X, place.Text.Y, place.Text.X + textSize.X, place.Text.Y + textSize.Y};
    if (!text.empty()) DrawCaption(dc, text, textRect, flags, state == ButtonState::Disabled, canvas.Font.Color());
    // The mark's position depends on whether a caption was drawn.
    if (drawMark)
        DrawDropDownMark(dc, DropDownMarkPosition(args, place, textSize, !text.empty()),
                         state == ButtonState::Disabled);
    RestoreDC(dc, saved);
}
