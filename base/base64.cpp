/*
 * Converts between bytes and RFC 2045 base64, using the alphabet table to encode and a range test
 * to decode. Encoding packs each three bytes into 24 bits and writes four 6-bit indexes. Decoding
 * gathers four indexes into 24 bits and writes back three bytes.
 */
#include "base/base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int AlphabetIndex(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // A tail of one byte gives two characters and "==", and a tail of two gives three characters
    // and "=". For example, "M" (0x4D) becomes "TQ==".
    size_t rest = bytes.size() - i;
    if (rest) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool DecodeBase64(std::string_view text, std::string& bytes) {
    // The output is cleared first; on false it still holds the bytes decoded before the failure.
    bytes.clear();
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        // Anything after the first "=" is ignored.
        if (c == '=') break;
        int index = AlphabetIndex(static_cast<unsigned char>(c));
        if (index < 0) continue;
        bits = (bits << 6) | static_cast<unsigned>(index);
        if (++count == 4) {
            bytes += static_cast<char>(bits >> 16);
            bytes += static_cast<char>(bits >> 8);
            bytes += static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    // Leftover characters are handled here. Two of them hold 12 bits, and the top 8 are the byte:
    // "TQ" gives 0x4D0, and 0x4D0 >> 4 = 0x4D. Three of them hold 18 bits, which make two bytes.
    if (count == 1) return false;  // six bits cannot make a byte
    if (count == 2) bytes += static_cast<char>(bits >> 4);
    if (count == 3) {
        bytes += static_cast<char>(bits >> 10);
        bytes += static_cast<char>(bits >> 2);
    }
    return true;
}
