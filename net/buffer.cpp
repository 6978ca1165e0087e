#include "net/buffer.h"

#include <algorithm>
#include <cstring>

TBuffer::TBuffer(int size) {
    Resize(size);
}

void TBuffer::Resize(int newSize) {
    if (newSize <= 0) newSize = kDefaultSize;
    newSize = std::max(newSize, writeCount_);
    if (newSize == size_) return;
    auto block = std::make_unique<char[]>(newSize);
    if (writeCount_ > 0) std::memcpy(block.get(), data_.get(), writeCount_);
    data_ = std::move(block);
    size_ = newSize;
}

int TBuffer::Append(const void* data, int len) {
    int room = size_ - writeCount_;
    if (room <= 0 || len <= 0) return 0;
    int count = std::min(room, len);
    std::memcpy(data_.get() + writeCount_, data, count);
    writeCount_ += count;
    return count;
}

const char* TBuffer::PeekData(int& len) const {
    len = writeCount_ - readCount_;
    return len > 0 ? data_.get() + readCount_ : nullptr;
}

int TBuffer::Consume(int len) {
    int unread = writeCount_ - readCount_;
    if (unread <= 0 || len <= 0) return 0;
    int count = std::min(len, unread);
    readCount_ += count;
    if (readCount_ == writeCount_) readCount_ = writeCount_ = 0;
    return count;
}
