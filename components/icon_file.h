#pragma once
// The Windows icon file (.ico) image: a directory of pictures, each a device-independent bitmap
// (or a PNG) with its own size. Icons keep and store these images byte for byte; this is the part
// of them that needs no Windows header.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct IconFileEntry {
    int Width = 0;   // 1 to 256
    int Height = 0;  // 1 to 256
    int BitCount = 0;
    uint32_t Offset = 0;  // of the picture within the image
    uint32_t Size = 0;
};

// The directory of an icon image, or nothing when the bytes are not a whole icon image (wrong
// header, no picture, a picture that lies outside the bytes).
std::optional<std::vector<IconFileEntry>> ParseIconFile(const std::string& image);

// The index of the entry that suits the wanted square size best: the nearest size, then the most
// colours. The entries must not be empty.
size_t ChooseIconEntry(const std::vector<IconFileEntry>& entries, int wantedSize);

// One picture as 32-bit pixels 0xAARRGGBB, top row first. Alpha 0 is transparent.
struct IconPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
};

// An icon image of 32-bit pictures, each with the transparency mask that older systems draw by.
std::string EncodeIconFile(const std::vector<IconPicture>& pictures);
