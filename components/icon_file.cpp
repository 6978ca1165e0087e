/*
 * Reads and writes the .ico layout with little-endian helpers. ParseIconFile checks the header and
 * the directory and gives each picture's place in the bytes. ChooseIconEntry picks one of those
 * pictures. EncodeIconFile writes a directory followed by one 32-bit bitmap per picture, each made
 * by EncodePicture, and counts every size and offset by hand.
 */
#include "components/icon_file.h"

#include <cstdlib>

namespace {

const size_t kHeaderSize = 6;
const size_t kEntrySize = 16;
const uint32_t kBitmapHeaderSize = 40;

uint32_t ReadLe(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    // Starts at the highest byte so that the first byte ends up lowest: bytes 01 02 read as
    // 0x0201.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void WriteLe(std::string& out, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// Bytes of one bitmap row, padded to whole 32-bit words as DIBs are.
uint32_t RowBytes(int width, int bitCount) { return (static_cast<uint32_t>(width) * bitCount + 31) / 32 * 4; }

std::string EncodePicture(const IconPicture& p) {
    std::string out;
    WriteLe(out, kBitmapHeaderSize, 4);
    WriteLe(out, p.Width, 4);
    // The height doubles because the colour bitmap and the AND mask follow each other in the
    // picture.
    WriteLe(out, p.Height * 2, 4);  // colour and mask bitmaps stacked
    WriteLe(out, 1, 2);             // planes
    WriteLe(out, 32, 2);            // bits per pixel
    WriteLe(out, 0, 4);             // no compression
    // Example: a 32 by 32 picture has 128-byte colour rows and 4-byte mask rows, so 4096 + 128 =
    // 4224 bytes.
    WriteLe(out, RowBytes(p.Width, 32) * p.Height + RowBytes(p.Width, 1) * p.Height, 4);
    WriteLe(out, 0, 4);
    WriteLe(out, 0, 4);
    WriteLe(out, 0, 4);
    WriteLe(out, 0, 4);
    // Bitmaps run bottom-up.
    for (int y = p.Height - 1; y >= 0; --y)
        for (int x = 0; x < p.Width; ++x) WriteLe(out, p.Pixels[static_cast<size_t>(y) * p.Width + x], 4);
    uint32_t maskRow = RowBytes(p.Width, 1);
    for (int y = p.Height - 1; y >= 0; --y) {
        std::string row(maskRow, '\0');
        for (int x = 0; x < p.Width; ++x)
            if ((p.Pixels[static_cast<size_t>(y) * p.Width + x] >> 24) == 0) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

}  // namespace

std::optional<std::vector<IconFileEntry>> ParseIconFile(const std::string& image) {
    if (image.size() < kHeaderSize) return std::nullopt;
    // The first word must be 0 and the type word 1; any other value rejects the bytes.
    if (ReadLe(image, 0, 2) != 0 || ReadLe(image, 2, 2) != 1) return std::nullopt;
    size_t count = ReadLe(image, 4, 2);
    if (count == 0 || image.size() < kHeaderSize + count * kEntrySize) return std::nullopt;
    std::vector<IconFileEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        size_t at = kHeaderSize + i * kEntrySize;
        IconFileEntry e;
        e.Width = static_cast<unsigned char>(image[at]);
        e.Height = static_cast<unsigned char>(image[at + 1]);
        // A byte of 0 stands for 256, the one size that does not fit in a byte.
        if (e.Width == 0) e.Width = 256;
        if (e.Height == 0) e.Height = 256;
        e.BitCount = static_cast<int>(ReadLe(image, at + 6, 2));
        e.Size = ReadLe(image, at + 8, 4);
        e.Offset = ReadLe(image, at + 12, 4);
        uint64_t end = static_cast<uint64_t>(e.Offset) + e.Size;
        // Example: with 2 entries the directory ends at byte 38, so a picture starting before 38
        // or ending past the bytes rejects the whole image; the 64-bit sum keeps a huge offset
        // from wrapping around.
        if (e.Size == 0 || e.Offset < kHeaderSize + count * kEntrySize || end > image.size()) return std::nullopt;
        entries.push_back(e);
    }
    return entries;
}

size_t ChooseIconEntry(const std::vector<IconFileEntry>& entries, int wantedSize) {
    size_t best = 0;
    // A tie on distance goes to the higher bit count. Example: wanting 32 among widths 16, 32 at 8
    // bits, 32 at 32 bits and 48 picks the third entry.
    for (size_t i = 1; i < entries.size(); ++i) {
        int distance = std::abs(entries[i].Width - wantedSize);
        int bestDistance = std::abs(entries[best].Width - wantedSize);
        if (distance < bestDistance || (distance == bestDistance && entries[i].BitCount > entries[best].BitCount))
            best = i;
    }
    return best;
}

std::string EncodeIconFile(const std::vector<IconPicture>& pictures) {
    std::string header, body;
    WriteLe(header, 0, 2);
    WriteLe(header, 1, 2);
    WriteLe(header, static_cast<uint32_t>(pictures.size()), 2);
    // Pictures start right after the directory; with one picture that is byte 22.
    uint32_t offset = static_cast<uint32_t>(kHeaderSize + pictures.size() * kEntrySize);
    for (const IconPicture& p : pictures) {
        std::string bits = EncodePicture(p);
        // A size of 256 or more is written as 0, which ParseIconFile reads back as 256.
        header += static_cast<char>(p.Width >= 256 ? 0 : p.Width);
        header += static_cast<char>(p.Height >= 256 ? 0 : p.Height);
        WriteLe(header, 0, 2);  // no palette, reserved
        WriteLe(header, 1, 2);
        WriteLe(header, 32, 2);
        WriteLe(header, static_cast<uint32_t>(bits.size()), 4);
        WriteLe(header, offset + static_cast<uint32_t>(body.size()), 4);
        body += bits;
    }
    return header + body;
}
