/*
 * Keeps the stream as a byte string plus a position: writes grow the string, reads advance the
 * position, and seeks clamp it.
 */
#include "base/stream.h"

#include <algorithm>
#include <cstring>

size_t MemoryStream::Write(const void* data, size_t count) {
    if (count == 0) return 0;
    // A write past the end grows the string to fit.
    if (position_ + count > data_.size()) data_.resize(position_ + count);
    std::memcpy(&data_[position_], data, count);
    position_ += count;
    return count;
}

size_t MemoryStream::Read(void* data, size_t count) {
    size_t available = position_ < data_.size() ? data_.size() - position_ : 0;
    count = std::min(count, available);
    if (count) std::memcpy(data, data_.data() + position_, count);
    position_ += count;
    return count;
}

int64_t MemoryStream::Seek(int64_t offset, Origin origin) {
    int64_t base = origin == Origin::Beginning ? 0 : origin == Origin::Current ? static_cast<int64_t>(position_) : Size();
    // For example, with size 10, Seek(5, End) gives 15, which is clamped to 10, so Read then
    // returns 0.
    int64_t target = std::clamp<int64_t>(base + offset, 0, Size());
    position_ = static_cast<size_t>(target);
    return target;
}

void MemoryStream::Clear() {
    data_.clear();
    position_ = 0;
}
