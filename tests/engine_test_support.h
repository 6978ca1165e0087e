#pragma once
// Small helpers shared by the engine's Windows tests: files, folders, waiting with the message
// loop running, and the helper programs built beside the tests.
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pump.h"
#include "ui/application.h"

namespace test_support {

// The running test program's full path.
inline std::string ThisProgram() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// The folder of the running test program, with its trailing backslash.
inline std::string ThisFolder() {
    std::string path = ThisProgram();
    return path.substr(0, path.find_last_of('\\') + 1);
}

inline bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

inline bool FolderExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

inline std::string ReadFileText(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got) text.append(buffer, got);
    CloseHandle(file);
    return text;
}

inline void WriteFileText(const std::string& path, const std::string& text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Deletes a folder with everything below it.
inline void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// A fresh, empty folder below the test program's folder.
inline std::string FreshFolder(const std::string& name) {
    std::string folder = ThisFolder() + name;
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Starts a program and returns its process handle (null on failure).
inline HANDLE StartProgram(const std::string& commandLine, const std::string& folder = "") {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Waits for a process to end and returns its exit code (or STILL_ACTIVE after the time-out).
inline DWORD WaitProgram(HANDLE process, DWORD timeoutMs) {
    DWORD code = STILL_ACTIVE;
    if (!process) return code;
    WaitForSingleObject(process, timeoutMs);
    GetExitCodeProcess(process, &code);
    return code;
}

// True while a process runs whose program file is named `name` (in any folder): a test that shows
// that something does not happen waits for the processes that could have done it to end.
inline bool ProcessRunning(const std::string& name) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
        found = lstrcmpiA(entry.szExeFile, name.c_str()) == 0;
    CloseHandle(snapshot);
    return found;
}

inline std::string WindowsUser() {
    char name[256] = {};
    DWORD size = sizeof(name);
    GetUserNameA(name, &size);
    return name;
}

// The messages of a log file's text, without their time stamps.
inline std::vector<std::string> LogMessages(const std::string& text) {
    std::vector<std::string> messages;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = text.substr(start, end - start);
        size_t close = line.find("] ");
        messages.push_back(close == std::string::npos ? line : line.substr(close + 2));
    }
    return messages;
}

// The lines that the recorder program (tests/helpers/recorder.cpp) appended to its record file,
// once `count` have come and none of the named programs runs any more, so that a start that should
// not happen has had its chance.
inline std::vector<std::string> RecordedStarts(const std::string& record, size_t count,
                                               std::initializer_list<const char*> programs = {"recorder.exe"}) {
    auto lines = [&] {
        std::vector<std::string> result;
        std::string text = ReadFileText(record);
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            result.push_back(text.substr(start, end - start));
        return result;
    };
    PumpUntil([&] { return lines().size() >= count; }, 10000);
    PumpUntil(
        [&] {
            for (const char* program : programs)
                if (ProcessRunning(program)) return false;
            return true;
        },
        10000);
    return lines();
}

// Monday 4 March 2024 at the given time of day, as the engine's clock gives the local time.
inline SYSTEMTIME MondayAt(WORD hour, WORD minute, WORD second = 0, WORD milliseconds = 0) {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 4;
    t.wDayOfWeek = 1;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = milliseconds;
    return t;
}

// A stand-in window program (class "TPellar", the given caption) that records the messages it
// gets; it ends on WM_TERMINATEGUI, or with the object.
class StandInWindow {
public:
    StandInWindow(const std::string& record, const std::string& caption) : record_(record) {
        DeleteFileA(record.c_str());
        process_ = StartProgram("\"" + ThisFolder() + "program_window_stub.exe\" \"" + record + "\" \"" + caption + "\"");
        PumpUntil([&] { return ReadFileText(record_).find("ready") != std::string::npos; }, 10000);
        window_ = FindWindowA("TPellar", caption.c_str());
    }
    ~StandInWindow() {
        if (IsWindow(window_)) PostMessageA(window_, WM_CLOSE, 0, 0);
        WaitProgram(process_, 5000);
        if (process_) CloseHandle(process_);
    }
    StandInWindow(const StandInWindow&) = delete;
    StandInWindow& operator=(const StandInWindow&) = delete;
    std::string Record() const { return ReadFileText(record_); }
    bool Alive() const { return IsWindow(window_); }

private:
    std::string record_;
    HANDLE process_ = nullptr;
    HWND window_ = nullptr;
};

// Answers the message boxes of a caption, in any process, one after the other, and notes their texts.
class BoxAnswerer {
public:
    BoxAnswerer(const std::string& caption, std::vector<int> answers)
        : caption_(caption), answers_(answers.begin(), answers.end()) {
        thread_ = std::thread([this] { Answer(); });
    }
    ~BoxAnswerer() {
        done_ = true;
        thread_.join();
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }

private:
    void Answer() {
        HWND handled = nullptr;
        while (!done_) {
            HWND box = FindWindowA("#32770", caption_.c_str());
            if (box && box != handled && IsWindowVisible(box)) {
                char text[1024] = {};
                GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
                int answer = IDCANCEL;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    texts_.push_back(text);
                    if (!answers_.empty()) {
                        answer = answers_.front();
                        answers_.pop_front();
                    }
                }
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
                handled = box;
            }
            Sleep(50);
        }
    }

    std::string caption_;
    std::deque<int> answers_;
    std::vector<std::string> texts_;
    std::mutex mutex_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace test_support
