#pragma once
// JPEG pictures decoded with the JPEG library, into rows laid out as a 24-bit device-independent
// bitmap wants them. A damaged or cut-off picture decodes to nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

struct JpegPicture {
    int Width = 0;
    int Height = 0;
    // Top row first; blue, green, red per pixel; each row padded to a multiple of 4 bytes.
    std::vector<std::uint8_t> Pixels;
    int Stride() const { return (Width * 3 + 3) & ~3; }
};

// Nothing when the data is not a whole, sound JPEG picture, or one too large to hold.
std::optional<JpegPicture> DecodeJpeg(const void* data, std::size_t size);

}  // namespace ui
