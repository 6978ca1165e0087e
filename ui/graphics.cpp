/*
 * Resolves colours, shares font objects between equal descriptions and draws through a Canvas over
 * a device context. Fonts come from a single cache keyed by name, size and style that holds only
 * weak references, so every FontHandle for one key shares one HFONT, and the object is deleted
 * when the last handle goes. A Canvas saves the context state when made and restores it when
 * destroyed. Its text calls select the font, and LineTo the pen, that its public fields describe
 * at that moment, making a new object only when those fields changed since the last selection.
 */
#include "ui/graphics.h"

#include <climits>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace ui {

COLORREF ColorToRGB(Color color) {
    // System colours are read at each call, so a change in the system's colours shows on the next
    // paint.
    if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
    if (color == clNone || color == clDefault) return RGB(0, 0, 0);
    // Only the low three bytes (red, green, blue) reach GDI; anything in the high byte is dropped.
    return static_cast<COLORREF>(color) & 0xFFFFFF;
}

int ScreenPixelsPerInch() {
    // Measured once, on the first call; later changes to the screen's setting are not seen. A
    // result of 0 or less falls back to 96.
    static const int ppi = [] {
        HDC dc = GetDC(nullptr);
        int value = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return value > 0 ? value : 96;
    }();
    return ppi;
}

namespace {

// Keyed by what changes the glyphs; the colour is the device context's business.
using FontKey = std::tuple<std::string, int, FontStyles>;

std::shared_ptr<void> SharedFont(const FontData& data) {
    // A miss on the next line leaves an empty entry in the map, which is filled when the new font
    // is stored.
    static std::map<FontKey, std::weak_ptr<void>> cache;
    FontKey key{data.Name, data.Size, data.Style};
    if (auto existing = cache[key].lock()) return existing;
    LOGFONTA lf{};
    // The negative height asks for the character height rather than the cell height: 8 points at
    // 96 pixels per inch give -MulDiv(8, 96, 72) = -11.
    lf.lfHeight = -MulDiv(data.Size, ScreenPixelsPerInch(), 72);
    lf.lfWeight = data.Style & fsBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (data.Style & fsItalic) != 0;
    lf.lfUnderline = (data.Style & fsUnderline) != 0;
    lf.lfStrikeOut = (data.Style & fsStrikeOut) != 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    // The zeroed LOGFONTA keeps its last byte 0, so a name longer than the field is cut off and
    // still terminated.
    strncpy(lf.lfFaceName, data.Name.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&lf);
    // When creation fails the handle holds null and the deleter skips it; FontHandle::Get then
    // gives the stock GUI font.
    std::shared_ptr<void> handle(font, [](void* f) {
        if (f) DeleteObject(static_cast<HFONT>(f));
    });
    // Drop entries whose fonts are gone, so the map stays as small as the fonts in use.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.expired() ? cache.erase(it) : std::next(it);
    // The sweep above may have erased this key's empty entry from the lookup, so the entry is
    // written again here.
    cache[key] = handle;
    return handle;
}

}  // namespace

FontHandle::FontHandle(const FontData& data) : font_(SharedFont(data)) {}

HFONT FontHandle::Get() const {
    HFONT font = static_cast<HFONT>(font_.get());
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

Canvas::Canvas(HDC dc) : dc_(dc), savedState_(SaveDC(dc)) {}

Canvas::~Canvas() {
    // Restoring first puts the earlier pen back into the context, so pen_ is no longer selected
    // when it is deleted.
    RestoreDC(dc_, savedState_);
    if (pen_) DeleteObject(pen_);
}

void Canvas::UseFont() {
    const FontData& wanted = Font.Data();
    if (!font_ || wanted.Name != selectedFont_.Name || wanted.Size != selectedFont_.Size ||
        wanted.Style != selectedFont_.Style) {
        auto next = std::make_unique<FontHandle>(wanted);
        // The new font is selected before the old handle is released, so the context never holds a
        // font that may have been deleted.
        SelectObject(dc_, next->Get());
        font_ = std::move(next);
        selectedFont_ = wanted;
    }
    SetTextColor(dc_, ColorToRGB(wanted.Color));
}

void Canvas::UsePen() {
    if (!pen_ || penColor_ != PenColor || penWidth_ != PenWidth) {
        HPEN next = CreatePen(PS_SOLID, PenWidth, ColorToRGB(PenColor));
        SelectObject(dc_, next);
        // Same order as for the font: the new pen is selected before the old one is deleted.
        if (pen_) DeleteObject(pen_);
        pen_ = next;
        penColor_ = PenColor;
        penWidth_ = PenWidth;
    }
    SetROP2(dc_, PenMode);
}

SIZE Canvas::TextExtent(std::string_view text) {
    UseFont();
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

void Canvas::FillRect(const RECT& r) {
    // ExtTextOut with an opaque rectangle fills in the background colour without a brush object.
    SetBkColor(dc_, ColorToRGB(BrushColor));
    ExtTextOutA(dc_, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
}

void Canvas::TextRect(const RECT& r, int x, int y, std::string_view text) {
    UseFont();
    SetBkColor(dc_, ColorToRGB(BrushColor));
    SetBkMode(dc_, OPAQUE);
    // Glyphs go exactly where TextExtent measured them: a renderer whose own advances differ by
    // a pixel would otherwise push the last letter out of the measured rectangle.
    const int n = static_cast<int>(text.size());
    std::vector<int> extents(static_cast<size_t>(n)), advances(static_cast<size_t>(n));
    int fit = 0;
    SIZE size{};
    const int* dx = nullptr;
    // INT_MAX as the limit lets every character fit; extents are cumulative, so 7, 14, 20 become
    // advances 7, 7, 6. On failure or empty text dx stays null and ExtTextOut spaces the glyphs
    // itself.
    if (n > 0 && GetTextExtentExPointA(dc_, text.data(), n, INT_MAX, &fit, extents.data(), &size) && fit == n) {
        for (int i = 0; i < n; ++i) advances[i] = extents[i] - (i ? extents[i - 1] : 0);
        dx = advances.data();
    }
    ExtTextOutA(dc_, x, y, ETO_OPAQUE | ETO_CLIPPED, &r, text.data(), static_cast<UINT>(n), dx);
}

void Canvas::MoveTo(int x, int y) { MoveToEx(dc_, x, y, nullptr); }

void Canvas::LineTo(int x, int y) {
    UsePen();
    ::LineTo(dc_, x, y);
}

}  // namespace ui
