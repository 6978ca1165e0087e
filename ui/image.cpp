/*
 * Turns picture resources and JPEG data into GDI bitmaps and shows one in a control. Every load
 * path ends in SetBitmap, which keeps the bitmap, records its size and calls PictureChanged.
 * PictureChanged drops the cached mask, fits the control to the picture when AutoSize is on, and
 * repaints. Paint fills the client area with the parent's colour, then copies the picture either
 * straight or, when Transparent is on, through a one-bit mask. That mask is built on first use
 * from the bottom-left pixel's colour.
 */
#include "ui/image.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "ui/graphics.h"
#include "ui/jpeg.h"

namespace ui {

namespace {

// A device-independent bitmap's description, top row first.
BITMAPINFO TopDownBitmap(int width, int height, WORD bitsPerPixel) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height is what makes the bitmap top-down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A 24-bit device-independent bitmap holding the decoded rows as they are.
UniqueGdiObject BitmapOfPicture(const JpegPicture& picture) {
    BITMAPINFO info = TopDownBitmap(picture.Width, picture.Height, 24);
    void* bits = nullptr;
    UniqueGdiObject bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Both the section and JpegPicture pad each 24-bit row to a multiple of 4 bytes, so one copy
    // of the whole buffer fills it: a 10-pixel row is 30 bytes, padded to 32.
    if (bitmap && bits) std::memcpy(bits, picture.Pixels.data(), picture.Pixels.size());
    return bitmap;
}

UniqueGdiObject JpegBitmap(const void* data, std::size_t size) {
    std::optional<JpegPicture> picture = DecodeJpeg(data, size);
    return picture ? BitmapOfPicture(*picture) : UniqueGdiObject();
}

UniqueGdiObject JpegResourceBitmap(HMODULE module, const char* name) {
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    // Any failed step (no such resource, nothing loaded, nothing locked) yields an empty bitmap
    // rather than an exception.
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? JpegBitmap(data, SizeofResource(module, found)) : UniqueGdiObject();
}

UniqueGdiObject BitmapResource(HMODULE module, const char* name) {
    // The sizes 0, 0 keep the resource's own size; LR_CREATEDIBSECTION asks for a DIB section
    // rather than a device-dependent bitmap.
    return UniqueGdiObject(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

UniqueGdiObject LoadPicture(const PictureResource& picture) {
    // An empty resource reference loads nothing.
    if (!picture) return {};
    HMODULE module = GetModuleHandleA(nullptr);
    return picture.Format() == PictureFormat::Jpeg ? JpegResourceBitmap(module, picture.ResourceName())
                                                   : BitmapResource(module, picture.ResourceName());
}

Image::Image(const ImageArgs& args)
    : autoSize_(args.AutoSize), center_(args.Center), transparent_(args.Transparent) {
    CreateHandle("PellarImage", args);
}

Image::~Image() = default;

void Image::MakeWindow(HWND parent, const DesignedValues& design) {
    CreateHandle("PellarImage", RowArgs(parent, design, {105, 105}, false, 0));
}

void Image::ApplyDesign(const DesignedValues& design) {
    autoSize_ = design.AutoSize.value_or(false);
    center_ = design.Center;
    transparent_ = design.Transparent;
    Control::ApplyDesign(design);
    // A named picture that fails to load leaves the image empty (SetBitmap clears it) before the
    // throw; a row that names no picture keeps whatever is shown.
    if (design.Picture && !SetBitmap(LoadPicture(design.Picture)))
        throw std::runtime_error("the picture " + design.Picture.Describe() + " is not among the program's resources");
    Invalidate();
}

bool Image::LoadJpeg(const void* data, std::size_t size) { return SetBitmap(JpegBitmap(data, size)); }

bool Image::LoadJpegResource(HMODULE module, const char* name) { return SetBitmap(JpegResourceBitmap(module, name)); }

bool Image::LoadBitmapResource(HMODULE module, const char* name) { return SetBitmap(BitmapResource(module, name)); }

bool Image::SetBitmap(UniqueGdiObject bitmap) {
    BITMAP info{};
    // A failed load also clears the current picture, so the old one never stays on screen after a
    // failure.
    if (!bitmap || !GetObjectA(bitmap.Get(), sizeof info, &info)) {
        Clear();
        return false;
    }
    bitmap_ = std::move(bitmap);
    width_ = info.bmWidth;
    // The height is taken as positive whatever sign the bitmap reports.
    height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    PictureChanged();
    return true;
}

void Image::Clear() {
    bitmap_.Reset();
    width_ = height_ = 0;
    PictureChanged();
}

void Image::PictureChanged() {
    // The mask belongs to the old picture's pixels; the next transparent paint builds a new one.
    mask_.Reset();
    FitToPicture();
    Invalidate();
}

void Image::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    // Turning AutoSize on fits the bounds at once; turning it off keeps the current bounds.
    FitToPicture();
}

void Image::SetCenter(bool center) {
    if (center == center_) return;
    center_ = center;
    Invalidate();
}

void Image::SetTransparent(bool transparent) {
    if (transparent == transparent_) return;
    transparent_ = transparent;
    Invalidate();
}

void Image::FitToPicture() {
    if (!autoSize_ || !bitmap_ || !Handle()) return;
    RECT r;
    GetWindowRect(Handle(), &r);
    // GetWindowRect gives screen coordinates; mapping both corners into the parent gives the
    // position SetBounds takes, so only the size changes.
    MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&r), 2);
    // The window is only resized when its size differs, which avoids a needless move and repaint.
    if (r.right - r.left != width_ || r.bottom - r.top != height_) SetBounds(r.left, r.top, width_, height_);
}

LRESULT Image::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Paint covers every pixel; erasing first would flash another colour.
    if (msg == WM_ERASEBKGND) return 1;
    return Control::WndProc(msg, wParam, lParam);
}

HBITMAP Image::TransparencyMask() {
    if (mask_) return static_cast<HBITMAP>(mask_.Get());
    // The picture's pixels as 32-bit values.
    BITMAPINFO info = TopDownBitmap(width_, height_, 32);
    std::vector<DWORD> pixels(static_cast<size_t>(width_) * height_);
    UniqueScreenDc screen(GetDC(nullptr));
    // Reading back as 32-bit values gives one DWORD per pixel whatever the picture's own depth.
    // Fewer rows than asked returns no mask, so this paint copies the picture plainly and the next
    // one tries again.
    if (GetDIBits(screen.Get(), static_cast<HBITMAP>(bitmap_.Get()), 0, height_, pixels.data(), &info,
                  DIB_RGB_COLORS) != height_)
        return nullptr;
    // One bit per pixel, rows padded to 16 bits; set (white) where the bottom-left pixel's colour is.
    const DWORD ground = pixels[static_cast<size_t>(height_ - 1) * width_] & 0xFFFFFF;
    // For example, 20 pixels wide needs (20 + 15) / 16 * 2 = 4 bytes per row, of which 3 are used.
    const size_t stride = (static_cast<size_t>(width_) + 15) / 16 * 2;
    std::vector<BYTE> bits(stride * height_, 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if ((pixels[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF) == ground)
                bits[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    mask_.Reset(CreateBitmap(width_, height_, 1, 1, bits.data()));
    return static_cast<HBITMAP>(mask_.Get());
}

void Image::Paint(Canvas& canvas) {
    Control* parent = ParentControl();
    // The area the picture leaves uncovered takes the parent's colour, or the button face when
    // there is no parent control.
    canvas.BrushColor = parent ? parent->Color() : clBtnFace;
    canvas.FillRect(ClientRect());
    if (!bitmap_) return;
    int x = 0, y = 0;
    if (center_) {
        // A picture larger than the client area gets negative offsets and is cropped evenly on
        // both sides.
        x = (ClientWidth() - width_) / 2;
        y = (ClientHeight() - height_) / 2;
    }
    // The mask reads the picture's pixels, which the system allows only while no device context
    // holds the picture.
    HBITMAP mask = transparent_ ? TransparencyMask() : nullptr;
    HDC dc = canvas.Handle();
    UniqueMemoryDc source(CreateCompatibleDC(dc));
    HGDIOBJ old = SelectObject(source.Get(), bitmap_.Get());
    if (!mask) {
        BitBlt(dc, x, y, width_, height_, source.Get(), 0, 0, SRCCOPY);
    } else {
        // picture xor background, cleared where the mask is black, xor picture again: the
        // background where the mask is white, the picture elsewhere.
        UniqueMemoryDc maskDc(CreateCompatibleDC(dc));
        HGDIOBJ oldMask = SelectObject(maskDc.Get(), mask);
        // With a one-bit source, GDI maps 0 bits to the text colour and 1 bits to the background
        // colour, so these make the mask's black act as 0 and its white as all ones.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        BitBlt(dc, x, y, width_, height_, source.Get(), 0, 0, SRCINVERT);
        BitBlt(dc, x, y, width_, height_, maskDc.Get(), 0, 0, SRCAND);
        BitBlt(dc, x, y, width_, height_, source.Get(), 0, 0, SRCINVERT);
        SelectObject(maskDc.Get(), oldMask);
    }
    // Restores the memory DC's own bitmap before that DC is deleted.
    SelectObject(source.Get(), old);
}

}  // namespace ui
