/*
 * Writes a list of icon images to a stream and reads it back, with every count and size as a
 * 32-bit little-endian integer handled by the two local helpers; the reader hands each entry to
 * the caller as soon as it has been read.
 */
#include "components/icon_list_stream.h"

#include <cstdint>

namespace {

void WriteInt32(Stream& stream, int32_t value) {
    unsigned char bytes[4];
    // Byte i holds bits 8i to 8i+7 of the value taken as unsigned, so 258 writes 02 01 00 00 and
    // -1 writes FF FF FF FF.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
    stream.Write(bytes, sizeof(bytes));
}

int32_t ReadInt32(Stream& stream) {
    unsigned char bytes[4];
    if (stream.Read(bytes, sizeof(bytes)) != sizeof(bytes)) throw EStreamReadError();
    uint32_t value = 0;
    // Built from the highest byte down: bytes 02 01 00 00 give 0x00000102, which is 258.
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[i];
    return static_cast<int32_t>(value);
}

}  // namespace

void WriteIconListData(Stream& stream, const std::vector<std::string>& images) {
    WriteInt32(stream, static_cast<int32_t>(images.size()));
    for (const std::string& image : images) {
        WriteInt32(stream, static_cast<int32_t>(image.size()));
        if (!image.empty()) stream.Write(image.data(), image.size());
    }
}

void ReadIconListData(Stream& stream, const std::function<void(const std::string* image)>& addEntry) {
    int32_t count = ReadInt32(stream);
    for (int32_t i = 0; i < count; ++i) {
        int32_t size = ReadInt32(stream);
        // A negative size is taken like 0, as an entry without a picture, and no bytes are read
        // for it.
        if (size <= 0) {
            addEntry(nullptr);
            continue;
        }
        // A damaged size must not make us reserve memory for bytes the stream does not hold.
        if (size > stream.Size() - stream.Position()) throw EStreamReadError();
        std::string image(static_cast<size_t>(size), '\0');
        if (stream.Read(image.data(), image.size()) != image.size()) throw EStreamReadError();
        // The string is local to this iteration, so the pointer is valid only during the call.
        addEntry(&image);
    }
}
