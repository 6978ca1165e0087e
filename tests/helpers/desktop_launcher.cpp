// What a Wine desktop starts in place of a test program (tests/desktop_run.sh). The desktop
// passes no exit status on, and a GoogleTest report says nothing about how the program ended
// after writing it: a crash in a destructor or at exit, or a non-zero status, would go unseen.
// So this runs the program, waits for it and writes its real exit status, in decimal, to the
// file named by PELLAR_EXIT_STATUS.
// Usage: PELLAR_EXIT_STATUS=<file> desktop_launcher.exe <program> [arguments...]
#include <windows.h>

#include <cstdio>
#include <string>

#include "../own_arguments.h"

int main() {
    char file[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("PELLAR_EXIT_STATUS", file, sizeof file);
    if (length == 0 || length >= sizeof file) {
        fprintf(stderr, "desktop_launcher: PELLAR_EXIT_STATUS names no file\n");
        return 2;
    }
    std::string command = test_support::ArgumentsAfterOwnName();
    if (command.empty()) {
        fprintf(stderr, "desktop_launcher: no program given\n");
        return 2;
    }
    fflush(stdout);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Inherited handles: the program writes its output where ours goes.
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        fprintf(stderr, "desktop_launcher: cannot start %s (error %lu)\n", command.c_str(), GetLastError());
        return 2;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    BOOL known = GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    if (!known) {
        fprintf(stderr, "desktop_launcher: no exit status (error %lu)\n", GetLastError());
        return 2;
    }
    FILE* out = fopen(file, "wb");
    if (!out) {
        fprintf(stderr, "desktop_launcher: cannot write %s\n", file);
        return 2;
    }
    fprintf(out, "%lu\n", static_cast<unsigned long>(status));
    // A status that did not reach the file must not read as one.
    if (fclose(out) != 0) {
        DeleteFileA(file);
        return 2;
    }
    return static_cast<int>(status);
}
