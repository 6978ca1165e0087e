/*
 * Keeps one append-only handle to a log file, shared for reading, writing and deletion, so that
 * other processes can log to the same file and Trim can reopen it. Trim uses a second read-write
 * handle: it copies the last limitBytes to the front in 64 KB pieces and then truncates. Appends
 * keep landing at the file's current end.
 */
#include "engine/log_file.h"

#include <vector>

#include "ui/unique_handle.h"

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool SeekTo(HANDLE file, int64_t position) {
    LARGE_INTEGER to;
    to.QuadPart = position;
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

}  // namespace

bool LogFile::Open(const std::string& path) {
    // Closing first releases any earlier file before the new one is opened.
    Close();
    // Append access without write access: the system puts every write at the current end.
    file_.Reset(CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) return false;
    path_ = path;
    return true;
}

void LogFile::Close() {
    file_.Reset();
    path_.clear();
}

void LogFile::Append(const std::string& bytes) {
    if (!IsOpen() || bytes.empty()) return;
    DWORD written = 0;
    WriteFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void LogFile::Trim(int64_t limitBytes) {
    if (!IsOpen()) return;
    ui::UniqueFile file(CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    // A file smaller than the limit is left as it is.
    if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart < limitBytes) return;
    // Move the kept tail to the front piece by piece: a large limit needs no large buffer.
    std::vector<char> buffer(64 * 1024);
    // Example: a size of 150000 with a limit of 102400 gives from 47600; bytes 47600 to 149999
    // move to offsets 0 to 102399.
    int64_t from = size.QuadPart - limitBytes, to = 0;
    while (to < limitBytes) {
        DWORD want = static_cast<DWORD>(std::min<int64_t>(static_cast<int64_t>(buffer.size()), limitBytes - to));
        DWORD got = 0, written = 0;
        // A failed read or a zero-byte read stops the copy; the file is then cut at what was
        // copied.
        if (!SeekTo(file.Get(), from) || !ReadFile(file.Get(), buffer.data(), want, &got, nullptr) || got == 0) break;
        if (!SeekTo(file.Get(), to) || !WriteFile(file.Get(), buffer.data(), got, &written, nullptr)) break;
        from += got;
        to += got;
    }
    if (SeekTo(file.Get(), to)) SetEndOfFile(file.Get());
}

bool LogFile::Ensure(const std::string& path) {
    ui::UniqueFile file(CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    return static_cast<bool>(file);
}
