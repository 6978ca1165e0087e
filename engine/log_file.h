#pragma once
// One log file held open for appending: every write lands at the file's end, so two processes
// that log to the same file never overwrite each other's lines.
#include <windows.h>

#include <cstdint>
#include <string>

class TLogFile {
public:
    TLogFile() = default;
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    // Opens (creating when missing) the file for appending, shared with every other process;
    // false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    const std::string& Path() const { return path_; }

    // Appends the bytes; a failed write is not reported (the line is missing from the file).
    void Append(const std::string& bytes);
    // Cuts the file to its last limitBytes bytes when it holds at least that many.
    void Trim(int64_t limitBytes);

    // Creates an empty file when none exists; false when it cannot.
    static bool Ensure(const std::string& path);

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::string path_;
};
