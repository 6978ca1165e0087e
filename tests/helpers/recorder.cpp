// A program that only notes how it was started: it appends "<its own path>|<its parameters>" and a
// line break to the file named by PELLAR_RECORDER_FILE, then ends.
#include <windows.h>

#include <string>

namespace {

// The command line after the program's own name and the blanks that follow it.
std::string Parameters() {
    std::string line = GetCommandLineA();
    size_t i = 0;
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        i = close == std::string::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && line[i] != ' ') ++i;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    return line.substr(i);
}

}  // namespace

int main() {
    char target[MAX_PATH] = {}, self[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("PELLAR_RECORDER_FILE", target, MAX_PATH)) return 1;
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string record = std::string(self) + "|" + Parameters() + "\r\n";
    HANDLE file = CreateFileA(target, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
