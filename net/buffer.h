#pragma once
// One fixed-size chunk of a socket's send queue. It is filled from the front and read from the
// front and never compacted: once full it takes nothing more until every byte has been read,
// when both counts return to 0 together.
#include <memory>

class TBuffer {
public:
    static constexpr int kDefaultSize = 1514;

    // A size of 0 or less gives kDefaultSize.
    explicit TBuffer(int size = 0);
    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;

    // Changes the block's size, keeping the bytes written so far; a size of 0 or less means
    // kDefaultSize. The block never shrinks below what it holds.
    void Resize(int newSize);
    // Copies as much of data as fits after the written bytes; returns the count copied.
    int Append(const void* data, int len);
    // The unread bytes: sets len to their count and returns the first, or nullptr with len 0.
    const char* PeekData(int& len) const;
    // Takes up to len unread bytes; returns the count taken.
    int Consume(int len);

    int Size() const { return size_; }
    int WriteCount() const { return writeCount_; }
    int ReadCount() const { return readCount_; }

private:
    std::unique_ptr<char[]> data_;
    int size_ = 0;
    int writeCount_ = 0;
    int readCount_ = 0;
};
