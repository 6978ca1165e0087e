// The .ico image that icons keep: what we write reads back, and damaged images are refused.
#include "components/icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Builds a square picture of one ARGB value; the pixel count size * size is multiplied in size_t,
// so 16 gives 256 pixels.
IconPicture Solid(int size, uint32_t argb) {
    return {size, size, std::vector<uint32_t>(static_cast<size_t>(size) * size, argb)};
}

// Reads four bytes at `at` as a little-endian unsigned value: the loop starts at the last byte and
// shifts it up, so bytes 40 00 00 00 give 64, and the unsigned char cast keeps bytes of 0x80 and
// above from sign-extending.
uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// Encodes two pictures and checks each directory entry against the layout the parser reports.
TEST(IconFile, EncodedPicturesParseBack) {
    std::string image = EncodeIconFile({Solid(16, 0xFF112233), Solid(32, 0x80445566)});
    auto entries = ParseIconFile(image);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    // Header, directory, then each picture: bitmap header, 32-bit pixels, 1-bit mask rows of 4 bytes.
    const uint32_t first = 40 + 16 * 16 * 4 + 16 * 4, second = 40 + 32 * 32 * 4 + 32 * 4;
    EXPECT_EQ((*entries)[0].Width, 16);
    EXPECT_EQ((*entries)[0].BitCount, 32);
    // A 6-byte file header, then one 16-byte directory entry per picture, so the first picture
    // starts at byte 38.
    EXPECT_EQ((*entries)[0].Offset, 6u + 2 * 16);
    // For 16 pixels a mask row needs 2 bytes and is padded to 4, so the first picture takes 40 +
    // 1024 + 64 = 1128 bytes, and the second takes 40 + 4096 + 128 = 4264.
    EXPECT_EQ((*entries)[0].Size, first);
    EXPECT_EQ((*entries)[1].Height, 32);
    EXPECT_EQ((*entries)[1].Offset, 6u + 2 * 16 + first);
    // 38 + 1128 + 4264 = 5430 bytes in all, with nothing between or after the pictures.
    EXPECT_EQ(image.size(), 6u + 2 * 16 + first + second);
    // The bitmap header counts colour and mask: twice the height.
    EXPECT_EQ(Le32(image, (*entries)[1].Offset + 8), 64u);
}

TEST(IconFile, RowsRunBottomUpAndTheMaskFollowsAlpha) {
    // Two rows: top transparent then opaque; bottom opaque then transparent.
    IconPicture p{2, 2, {0x00FF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF}};
    std::string image = EncodeIconFile({p});
    // One directory entry and the 40-byte bitmap header precede the pixels, so they start at 62.
    size_t bits = 6 + 16 + 40;
    EXPECT_EQ(Le32(image, bits), 0xFF0000FFu);  // bottom row first
    // The third stored pixel is the first pixel of the top row, since rows are stored bottom
    // first.
    EXPECT_EQ(Le32(image, bits + 8), 0x00FF0000u);
    // The mask starts after four 4-byte pixels; each 2-pixel mask row is padded to 4 bytes, so the
    // top row's mask is at mask + 4.
    size_t mask = bits + 4 * 4;
    // Mask bits run from the most significant bit, and a bit is set where the pixel's alpha is 0,
    // so the second pixel gives 0x40.
    EXPECT_EQ(static_cast<unsigned char>(image[mask]), 0x40);      // bottom row: second pixel clear
    EXPECT_EQ(static_cast<unsigned char>(image[mask + 4]), 0x80);  // top row: first pixel clear
}

TEST(IconFile, DamagedImagesAreRefused) {
    std::string good = EncodeIconFile({Solid(16, 0xFF000000)});
    // Copies the good image and overwrites bytes from `at`, keeping its length; strings with a NUL
    // are built with an explicit length.
    auto with = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Byte 2 holds the type, byte 4 the picture count, and the directory begins at 6; within an
    // entry the picture's size is at +8 and its offset at +12.
    const struct {
        const char* what;
        std::string image;
    } cases[] = {
        {"empty", ""},
        {"header only part", good.substr(0, 5)},
        {"reserved word set", with(0, std::string("\1\0", 2))},
        {"a cursor, not an icon", with(2, std::string("\2\0", 2))},
        {"no pictures", with(4, std::string("\0\0", 2))},
        {"directory cut short", good.substr(0, 6 + 10)},
        {"picture of size 0", with(6 + 8, std::string(4, '\0'))},
        {"picture past the end", good.substr(0, good.size() - 1)},
        {"picture inside the directory", with(6 + 12, std::string("\4\0\0\0", 4))},
        {"offset and size wrap around", with(6 + 12, std::string("\xFF\xFF\xFF\xFF", 4))},
        {"more pictures than the directory holds", with(4, std::string("\2\0", 2))},
    };
    // Each damaged image must be refused, and its name labels the failure.
    for (const auto& c : cases) EXPECT_FALSE(ParseIconFile(c.image)) << c.what;
    // The undamaged image still parses, so each refusal comes from its own damage.
    EXPECT_TRUE(ParseIconFile(good));
}

TEST(IconFile, WidthZeroMeans256) {
    std::string image = EncodeIconFile({Solid(16, 0xFF000000)});
    // Bytes 6 and 7 are the first entry's width and height.
    image[6] = 0;
    image[7] = 0;
    auto entries = ParseIconFile(image);
    ASSERT_TRUE(entries);
    EXPECT_EQ((*entries)[0].Width, 256);
    EXPECT_EQ((*entries)[0].Height, 256);
}

// Entries are width, height and bit count.
TEST(IconFile, ChoosesNearestSizeThenMostColours) {
    std::vector<IconFileEntry> entries = {{16, 16, 4}, {32, 32, 8}, {32, 32, 32}, {48, 48, 32}};
    const struct {
        int wanted;
        size_t index;
    } cases[] = {{16, 0}, {32, 2}, {20, 0}, {40, 2}, {64, 3}, {1, 0}};
    for (const auto& c : cases) EXPECT_EQ(ChooseIconEntry(entries, c.wanted), c.index) << c.wanted;
}

}  // namespace
