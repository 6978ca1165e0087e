#pragma once
// How an icon list stands in a stream: a 32-bit count, then for each entry a 32-bit size and that
// many bytes of icon image (size 0 for an entry without a picture). Integers are little-endian.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/stream.h"

// The stream ended before the data it announced.
class EStreamReadError : public std::runtime_error {
public:
    EStreamReadError() : std::runtime_error("Stream read error") {}
};

// Writes the entries; an empty string is an entry without a picture.
void WriteIconListData(Stream& stream, const std::vector<std::string>& images);

// Reads entries and hands each to addEntry as it is read: the image, or nullptr for an entry
// without one. A stream that ends early raises EStreamReadError after the entries before it.
void ReadIconListData(Stream& stream, const std::function<void(const std::string* image)>& addEntry);
