#pragma once
// Byte streams: where an HTTP reply body goes, and where a POST body comes from. The caller owns
// the stream; the HTTP client only writes to or reads from it.
#include <cstddef>
#include <cstdint>
#include <string>

class Stream {
public:
    enum class Origin { Beginning, Current, End };

    virtual ~Stream() = default;
    // Writes at the position and moves it; returns the bytes written.
    virtual size_t Write(const void* data, size_t count) = 0;
    // Reads from the position and moves it; returns the bytes read (0 at the end).
    virtual size_t Read(void* data, size_t count) = 0;
    // Moves the position (clamped to 0 .. Size) and returns it.
    virtual int64_t Seek(int64_t offset, Origin origin) = 0;
    virtual int64_t Size() const = 0;
    int64_t Position() { return Seek(0, Origin::Current); }
};

// A stream held in memory; Data() is its whole content.
class MemoryStream : public Stream {
public:
    size_t Write(const void* data, size_t count) override;
    size_t Read(void* data, size_t count) override;
    int64_t Seek(int64_t offset, Origin origin) override;
    int64_t Size() const override { return static_cast<int64_t>(data_.size()); }

    const std::string& Data() const { return data_; }
    void Clear();

private:
    std::string data_;
    size_t position_ = 0;
};
