// The drawn pictures as Windows finds, loads and draws them from the programs' resources: the
// row images through an image list with the magenta mask, the icons with their masks at both
// sizes, the glyphs and pictures whose bottom-left pixel names the transparent colour, and the
// splash's JPEG bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "client/resources/picture_ids.h"
#include "installer/resources/picture_ids.h"
#include "ui/graphics.h"
#include "ui/image_list.h"
#include "ui/unique_handle.h"

namespace {

// The mask colour: pixels of this colour are drawn as whatever lies beneath them.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// Grey and white. A pixel that shows each of them when drawn on each is masked, not merely that
// colour.
constexpr COLORREF kGrounds[] = {RGB(192, 192, 192), RGB(255, 255, 255)};

// A 32-bit top-down surface whose pixels the test reads back as COLORREF.
class Surface {
public:
    // The DIB is top-down, so pixel (x, y) is bits_[y * width + x].
    Surface(int width, int height, COLORREF ground) : width_(width) {
        BITMAPINFO info = ui::TopDownPixels32(width, height);
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0));
        dc_.Reset(CreateCompatibleDC(nullptr));
        // The old object is kept so the destructor can restore it before the DC and the bitmap are
        // released.
        old_ = SelectObject(dc_.Get(), bitmap_.Get());
        ui::UniqueGdiObject brush(CreateSolidBrush(ground));
        RECT all{0, 0, width, height};
        FillRect(dc_.Get(), &all, static_cast<HBRUSH>(brush.Get()));
    }
    // Members are destroyed in reverse order, so the DC goes before the bitmap that was selected
    // into it.
    ~Surface() { SelectObject(dc_.Get(), old_); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC Dc() const { return dc_.Get(); }
    COLORREF At(int x, int y) const {
        // GDI may batch its drawing; flushing first makes the pixel memory current.
        GdiFlush();
        std::uint32_t p = bits_[y * width_ + x];
        // Each 32-bit pixel holds blue in the low byte and red in bits 16 to 23; RGB packs them
        // into COLORREF order.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

private:
    int width_;
    std::uint32_t* bits_ = nullptr;
    ui::UniqueGdiObject bitmap_;
    ui::UniqueMemoryDc dc_;
    HGDIOBJ old_ = nullptr;
};

ui::UniqueGdiObject LoadBitmapResource(int id) {
    return ui::UniqueGdiObject(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

SIZE SizeOf(HGDIOBJ bitmap) {
    // Zero-filled, so a failed GetObjectA gives a size of 0 by 0.
    BITMAP b{};
    GetObjectA(bitmap, sizeof(b), &b);
    return {b.bmWidth, b.bmHeight};
}

// Copies the bitmap's own pixels onto a surface of its size.
void CopyOnto(HGDIOBJ bitmap, Surface& surface) {
    SIZE size = SizeOf(bitmap);
    ui::UniqueMemoryDc source(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(source.Get(), bitmap);
    BitBlt(surface.Dc(), 0, 0, size.cx, size.cy, source.Get(), 0, 0, SRCCOPY);
    SelectObject(source.Get(), old);
}

TEST(Pictures, RowImagesShowTheGroundThroughTheirMaskInAnImageList) {
    ui::UniqueGdiObject strip = LoadBitmapResource(IDB_LIST_IMAGES);
    ASSERT_TRUE(strip);
    SIZE size = SizeOf(strip.Get());
    // One strip of 19 images of 16 by 16, side by side.
    ASSERT_EQ(size.cx, 19 * 16);
    ASSERT_EQ(size.cy, 16);
    // The black ground is entirely overwritten by the copy.
    Surface source(size.cx, size.cy, 0);
    CopyOnto(strip.Get(), source);

    ui::ImageList images(16, 16);
    // AddMasked returns the index of the first added image, which is 0 in an empty list.
    ASSERT_EQ(images.AddMasked(static_cast<HBITMAP>(strip.Get()), ui::clFuchsia), 0);
    ASSERT_EQ(images.Count(), 19);
    for (COLORREF ground : kGrounds) {
        Surface drawn(size.cx, size.cy, ground);
        for (int i = 0; i < 19; ++i) images.Draw(drawn.Dc(), 16 * i, 0, i);
        int opaque = 0;
        for (int y = 0; y < size.cy; ++y) {
            for (int x = 0; x < size.cx; ++x) {
                // Where the source is magenta the ground must show; everywhere else the source's
                // own pixel must.
                COLORREF want = source.At(x, y) == kMagenta ? ground : source.At(x, y);
                opaque += want != ground;
                ASSERT_EQ(drawn.At(x, y), want) << "image " << x / 16 << " at " << x % 16 << "," << y;
            }
        }
        // Guards against a strip that is nearly all mask, which would pass the pixel check above.
        EXPECT_GT(opaque, 13 * 40);
    }
}

// The icon image of exactly that size in the icon group, as the group's directory names it.
const BITMAPINFOHEADER* IconImage(int group, int size) {
    HMODULE self = GetModuleHandleA(nullptr);
    HRSRC dir = FindResourceA(self, MAKEINTRESOURCEA(group), reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
    if (!dir) return nullptr;
    auto* bytes = static_cast<BYTE*>(LockResource(LoadResource(self, dir)));
    // Picks the directory's closest match, which may be another size; the test checks biWidth to
    // be sure it is exact.
    int id = LookupIconIdFromDirectoryEx(bytes, TRUE, size, size, LR_DEFAULTCOLOR);
    HRSRC image = FindResourceA(self, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_ICON));
    return image ? static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(self, image))) : nullptr;
}

TEST(Pictures, IconsHoldBothSizesAndShowTheGroundAroundTheMark) {
    for (int group : {IDI_PELLAR, IDI_SETUP}) {
        for (int size : {16, 32}) {
            const BITMAPINFOHEADER* image = IconImage(group, size);
            ASSERT_NE(image, nullptr) << group << " " << size;
            EXPECT_EQ(image->biWidth, size) << group;
            EXPECT_EQ(image->biHeight, 2 * size) << group;  // colours over the mask

            HICON icon = static_cast<HICON>(
                LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(group), IMAGE_ICON, size, size, 0));
            ASSERT_NE(icon, nullptr);
            COLORREF middle[2];
            for (int g = 0; g < 2; ++g) {
                Surface drawn(size, size, kGrounds[g]);
                DrawIconEx(drawn.Dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
                // Three corners are checked; each must show the ground through the mask.
                for (POINT corner : {POINT{0, 0}, POINT{size - 1, 0}, POINT{0, size - 1}})
                    EXPECT_EQ(drawn.At(corner.x, corner.y), kGrounds[g]) << group << " " << size;
                middle[g] = drawn.At(size / 2, size / 2);
            }
            // The middle must be the same colour on both grounds, so it is opaque.
            EXPECT_EQ(middle[0], middle[1]) << group << " " << size << ": the middle is not opaque";
            DestroyIcon(icon);
        }
    }
}

TEST(Pictures, GlyphsAndPicturesNameTheMaskByTheirBottomLeftPixel) {
    const struct {
        int id;
        int width, height;
    } cases[] = {
        {IDB_HELP_GLYPH, 32, 16},
        {IDB_ABOUT_LOGO, 96, 112},
        {IDB_INTRO_PICTURE, 112, 110},
        {IDB_DIRECTORY_GLYPH, 32, 16},
    };
    for (const auto& c : cases) {
        ui::UniqueGdiObject bitmap = LoadBitmapResource(c.id);
        ASSERT_TRUE(bitmap) << c.id;
        SIZE size = SizeOf(bitmap.Get());
        EXPECT_EQ(size.cx, c.width) << c.id;
        EXPECT_EQ(size.cy, c.height) << c.id;
        Surface pixels(size.cx, size.cy, 0);
        CopyOnto(bitmap.Get(), pixels);
        // The bottom-left pixel must be magenta, since it names the colour treated as transparent.
        EXPECT_EQ(pixels.At(0, size.cy - 1), kMagenta) << c.id;
        // A quarter of the way across and halfway down: for the two-glyph bitmaps, the middle of
        // the first glyph.
        EXPECT_NE(pixels.At(size.cx / 4, size.cy / 2), kMagenta) << c.id << ": nothing drawn in the middle";
    }
}

TEST(Pictures, SplashIsABaselineJpegOf400By206) {
    HMODULE self = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(self, MAKEINTRESOURCEA(IDR_SPLASH_JPEG), reinterpret_cast<LPCSTR>(RT_RCDATA));
    ASSERT_NE(found, nullptr);
    DWORD length = SizeofResource(self, found);
    auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
    ASSERT_GT(length, 1000u);
    // A JPEG starts with the marker FF D8 and ends with FF D9.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[length - 2], 0xFF);
    EXPECT_EQ(bytes[length - 1], 0xD9);
    // Walk the markers to the baseline frame header, which holds height and width.
    DWORD at = 2;
    while (at + 9 < length && bytes[at] == 0xFF && bytes[at + 1] != 0xC0) at += 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
    ASSERT_LT(at + 9, length) << "no baseline frame header";
    ASSERT_EQ(bytes[at + 1], 0xC0);
    // The baseline frame header holds, after its marker, a 2-byte length and 1-byte precision,
    // then the height and the width as big-endian 16-bit values.
    EXPECT_EQ(bytes[at + 5] << 8 | bytes[at + 6], 206);
    EXPECT_EQ(bytes[at + 7] << 8 | bytes[at + 8], 400);
}

}  // namespace
