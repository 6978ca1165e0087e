#include "net/buffer.h"

#include <algorithm>
#include <cstring>

TBuffer::TBuffer(int Size) {
    Resize(Size);
}

void TBuffer::Resize(int NewSize) {
    if (NewSize <= 0) NewSize = kDefaultSize;
    NewSize = std::max(NewSize, writeCount_);
    if (NewSize == size_) return;
    auto block = std::make_unique<char[]>(NewSize);
    if (writeCount_ > 0) std::memcpy(block.get(), data_.get(), writeCount_);
    data_ = std::move(block);
    size_ = NewSize;
}

int TBuffer::Append(const void* Data, int Len) {
    int room = size_ - writeCount_;
    if (room <= 0 || Len <= 0) return 0;
    int count = std::min(room, Len);
    std::memcpy(data_.get() + writeCount_, Data, count);
    writeCount_ += count;
    return count;
}

const char* TBuffer::PeekData(int& Len) const {
    Len = writeCount_ - readCount_;
    return Len > 0 ? data_.get() + readCount_ : nullptr;
}

int TBuffer::Consume(int Len) {
    int unread = writeCount_ - readCount_;
    if (unread <= 0 || Len <= 0) return 0;
    int count = std::min(Len, unread);
    readCount_ += count;
    if (readCount_ == writeCount_) readCount_ = writeCount_ = 0;
    return count;
}
