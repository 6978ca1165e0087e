// A program that only notes how it was started: it appends "<its own path>|<its parameters>" and a
// line break to the file named by PELLAR_RECORDER_FILE, then ends. A windowless program: as a
// console one, each start would open a console window that takes the focus from the windows that
// other tests drive at the same time.
#include <windows.h>

#include <string>

#include "../own_arguments.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char target[MAX_PATH] = {}, self[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("PELLAR_RECORDER_FILE", target, MAX_PATH)) return 1;
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string record = std::string(self) + "|" + test_support::ArgumentsAfterOwnName() + "\r\n";
    HANDLE file = CreateFileA(target, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
