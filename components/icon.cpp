/*
 * Links an icon's handle to its .ico bytes in both directions. LoadFromStream keeps the whole
 * image and makes the handle from its best-sized picture. A handle set on its own is turned into a
 * 32-bit image by ImageFromHandle, and only when it is saved. Replace is the one place the handle
 * changes hands: it destroys the old handle and fires OnChange, so loading, assigning and setting
 * all notify listeners the same way.
 */
#include "components/icon.h"

#include <vector>

#include "components/icon_file.h"
#include "ui/graphics.h"
#include "ui/unique_handle.h"

namespace {

// Rows [firstRow, firstRow + height) of a bitmap as 32-bit pixels, top row first.
std::vector<uint32_t> ReadPixels(HDC dc, HBITMAP bitmap, int width, int fullHeight, int firstRow, int height) {
    BITMAPINFO bi = ui::TopDownPixels32(width, fullHeight);
    std::vector<uint32_t> all(static_cast<size_t>(width) * fullHeight);
    // Every row is read, since a monochrome icon's mask holds two pictures; a failed read gives an
    // empty vector, which the caller takes as no image.
    if (!GetDIBits(dc, bitmap, 0, fullHeight, all.data(), &bi, DIB_RGB_COLORS)) return {};
    return std::vector<uint32_t>(all.begin() + static_cast<ptrdiff_t>(firstRow) * width,
                                 all.begin() + static_cast<ptrdiff_t>(firstRow + height) * width);
}

}  // namespace

TIcon::~TIcon() {
    if (handle_) DestroyIcon(handle_);
}

void TIcon::Replace(HICON handle, std::string image) {
    // Setting the handle already held must not destroy it, or the icon would be left with a dead
    // handle.
    if (handle_ && handle_ != handle) DestroyIcon(handle_);
    handle_ = handle;
    image_ = std::move(image);
    if (OnChange) OnChange(*this);
}

void TIcon::SetHandle(HICON handle) { Replace(handle, {}); }

void TIcon::Assign(const TIcon* source) {
    if (source == this) return;
    if (!source || source->Empty()) {
        Replace(nullptr, {});
        return;
    }
    // Each icon destroys its own handle, so sharing the source's handle would destroy it twice;
    // throwing here leaves this icon as it was.
    HICON copy = CopyIcon(source->handle_);
    if (!copy) throw EInvalidGraphic();
    Replace(copy, source->image_);
}

void TIcon::LoadFromStream(Stream& stream) {
    int64_t left = stream.Size() - stream.Position();
    std::string image(static_cast<size_t>(left > 0 ? left : 0), '\0');
    image.resize(stream.Read(image.data(), image.size()));
    auto entries = ParseIconFile(image);
    if (!entries) throw EInvalidGraphic();
    // The picture nearest the system icon width is drawn, but the whole image with all its sizes
    // is kept for saving.
    const IconFileEntry& e = (*entries)[ChooseIconEntry(*entries, GetSystemMetrics(SM_CXICON))];
    HICON handle = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()) + e.Offset, e.Size, TRUE,
                                            0x00030000, e.Width, e.Height, LR_DEFAULTCOLOR);
    if (!handle) throw EInvalidGraphic();
    Replace(handle, std::move(image));
}

void TIcon::SaveToStream(Stream& stream) const {
    std::string image = image_.empty() ? ImageFromHandle() : image_;
    if (!image.empty()) stream.Write(image.data(), image.size());
}

// A picture that came as a handle (from an image list, a resource, a drawing) is saved as a
// 32-bit icon image of its own size.
std::string TIcon::ImageFromHandle() const {
    if (!handle_) return {};
    ICONINFO info{};
    if (!GetIconInfo(handle_, &info)) return {};
    // The two bitmaps are the caller's to delete.
    ui::UniqueGdiObject colourBitmap(info.hbmColor), maskBitmap(info.hbmMask);
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof(mask), &mask);
    // A monochrome icon stacks its mask over its colours in one bitmap of double height.
    bool mono = info.hbmColor == nullptr;
    // Example: a 32 by 32 monochrome icon has a 32 by 64 mask, with rows 0 to 31 the AND mask and
    // rows 32 to 63 the colours.
    int width = mask.bmWidth, height = mono ? mask.bmHeight / 2 : mask.bmHeight;
    if (width <= 0 || height <= 0) return {};
    ui::UniqueScreenDc dc(GetDC(nullptr));
    std::vector<uint32_t> andBits = ReadPixels(dc.Get(), info.hbmMask, width, mask.bmHeight, 0, height);
    std::vector<uint32_t> colours = mono ? ReadPixels(dc.Get(), info.hbmMask, width, mask.bmHeight, height, height)
                                         : ReadPixels(dc.Get(), info.hbmColor, width, height, 0, height);
    if (andBits.empty() || colours.empty()) return {};
    bool hasAlpha = false;
    // When no colour pixel has any alpha, the icon is drawn by its mask alone, so its visible
    // pixels are made opaque; EncodePicture would otherwise treat them as transparent.
    for (uint32_t c : colours) hasAlpha = hasAlpha || (c >> 24) != 0;
    IconPicture picture{width, height, colours};
    for (size_t i = 0; i < colours.size(); ++i) {
        // A set mask pixel reads as white, so any bit in its lower 24 means the pixel shows
        // through.
        bool transparent = (andBits[i] & 0xFFFFFF) != 0;
        if (transparent)
            picture.Pixels[i] = 0;
        else if (!hasAlpha)
            picture.Pixels[i] |= 0xFF000000;
    }
    return EncodeIconFile({picture});
}
