#pragma once
// One log file held open for appending: every write lands at the file's end, so two processes
// that log to the same file never overwrite each other's lines.
#include <windows.h>

#include <cstdint>
#include <string>

#include "ui/unique_handle.h"

class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens (creating when missing) the file for appending, shared with every other process;
    // false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return static_cast<bool>(file_); }
    const std::string& Path() const { return path_; }

    // Appends the bytes; a failed write is not reported (the line is missing from the file).
    void Append(const std::string& bytes);
    // Cuts the file to its last limitBytes bytes when it holds at least that many.
    void Trim(int64_t limitBytes);

    // Creates an empty file when none exists; false when it cannot.
    static bool Ensure(const std::string& path);

private:
    ui::UniqueFile file_;
    std::string path_;
};
