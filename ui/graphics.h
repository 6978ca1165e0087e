#pragma once
// Drawing: colours resolved for the screen, system font objects for font descriptions, and a
// canvas over a device context that selects what its font, brush and pen say.
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "ui/color.h"
#include "ui/font.h"

namespace ui {

// A fixed colour as it is; a system colour as the system paints it now. clNone and clDefault
// have no value of their own: they give black.
COLORREF ColorToRGB(Color color);

// Logical pixels per inch of the screen (font sizes in points are converted with it).
int ScreenPixelsPerInch();

// The description of 32-bit pixels, top row first, for reading or making a bitmap's pixels.
inline BITMAPINFO TopDownPixels32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The system font object for a description. Objects are shared between equal descriptions and
// live while a FontHandle for them does.
class FontHandle {
public:
    explicit FontHandle(const FontData& data);
    HFONT Get() const;

private:
    std::shared_ptr<void> font_;
};

// A device context with a current font, brush and pen. Selecting happens lazily before each
// drawing call; the destructor puts back what the context held before.
class Canvas {
public:
    explicit Canvas(HDC dc);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Handle() const { return dc_; }

    ui::Font Font;  // its colour is the text colour
    Color BrushColor = clWhite;
    Color PenColor = clBlack;
    int PenWidth = 1;
    int PenMode = R2_COPYPEN;

    SIZE TextExtent(std::string_view text);
    int TextWidth(std::string_view text) { return TextExtent(text).cx; }
    int TextHeight(std::string_view text) { return TextExtent(text).cy; }
    // Fills with the brush colour, no border.
    void FillRect(const RECT& r);
    // Text at (x, y) clipped to r, on the brush colour over the whole of r.
    void TextRect(const RECT& r, int x, int y, std::string_view text);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

private:
    void UseFont();
    void UsePen();

    HDC dc_;
    int savedState_;
    std::unique_ptr<FontHandle> font_;
    FontData selectedFont_;
    HPEN pen_ = nullptr;
    Color penColor_ = clNone;
    int penWidth_ = -1;
};

}  // namespace ui
