// Reads what the benchmark needs of another process of the same Wine prefix, finds processes and
// starts the window program. One command per run; its answer goes to standard output.
// Usage: process_probe.exe [--desktop NAME] <command> [arguments]   (--desktop: the windows of a
// Wine desktop of that name)
//   usage <pid>          private=<bytes> pagefile=<bytes> workingset=<bytes> cpu=<100 ns units>
//                        (GetProcessMemoryInfo and GetProcessTimes, kernel plus user time)
//   service-pid          the process id of the client's running NT service
//   update-all           asks the window program for a batch of its checked rows (WM_UPDATEALL)
//   terminate-gui        asks the window program to end (WM_TERMINATEGUI) and waits until it has
//   park-pointer         moves the mouse pointer to a top corner of the screen outside the window
//                        program's main window, as a user who has left it idle
//   signal <event name>  sets a named event (ends the idle program)
//   start <program> <answer file>
//                        starts a program in its own folder and writes "shown <pid>" to the answer
//                        file once the window program's main window shows, or "ended <exit code>"
//                        when the program ends first (at most a minute; run it inside the desktop)
// Exit status: 0 done, 1 not found or failed, 2 wrong use.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/program_window.h"
#include "engine/settings.h"
#include "ui/unique_handle.h"

namespace {

constexpr int kDone = 0, kFailed = 1, kWrongUse = 2;

unsigned long long Ticks(const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

int Usage(DWORD pid) {
    ui::UniqueKernelObject process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!process) return kFailed;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    FILETIME created, exited, kernel, user;
    if (!GetProcessMemoryInfo(process.Get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory) ||
        !GetProcessTimes(process.Get(), &created, &exited, &kernel, &user))
        return kFailed;
    std::printf("private=%lu pagefile=%lu workingset=%lu cpu=%llu\n", static_cast<unsigned long>(memory.PrivateUsage),
                static_cast<unsigned long>(memory.PagefileUsage), static_cast<unsigned long>(memory.WorkingSetSize),
                Ticks(kernel) + Ticks(user));
    return kDone;
}

int ServicePid() {
    ui::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return kFailed;
    ui::UniqueServiceHandle service(OpenServiceA(manager.Get(), ServiceName, SERVICE_QUERY_STATUS));
    if (!service) return kFailed;
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                              &needed) ||
        status.dwCurrentState != SERVICE_RUNNING || status.dwProcessId == 0)
        return kFailed;
    std::printf("%lu\n", static_cast<unsigned long>(status.dwProcessId));
    return kDone;
}

int UpdateAll() {
    HWND window = FindProgramWindow();
    return window && PostMessageA(window, WM_UPDATEALL, 0, 0) ? kDone : kFailed;
}

int TerminateGui() {
    HWND window = FindProgramWindow();
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid)) return kFailed;
    ui::UniqueKernelObject process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    PostMessageA(window, WM_TERMINATEGUI, 0, 0);
    if (!process) return kDone;
    return WaitForSingleObject(process.Get(), 30000) == WAIT_OBJECT_0 ? kDone : kFailed;
}

// Under Wine a pointer resting over a control that tracks the mouse's leave is looked at several
// times a second; an idle user's pointer is elsewhere.
int ParkPointer() {
    HWND window = FindProgramWindow();
    RECT r{};
    if (!window || !GetWindowRect(window, &r)) return kFailed;
    POINT corner{0, 0};
    if (PtInRect(&r, corner)) corner.x = GetSystemMetrics(SM_CXSCREEN) - 1;
    if (PtInRect(&r, corner)) return kFailed;
    return SetCursorPos(corner.x, corner.y) ? kDone : kFailed;
}

bool WindowShows() {
    HWND window = FindProgramWindow();
    return window && IsWindowVisible(window);
}

int Start(const std::string& program, const char* answerFile) {
    std::string folder = program.substr(0, program.find_last_of("\\/") + 1);
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started))
        return kFailed;
    ui::UniqueKernelObject process(started.hProcess), thread(started.hThread);
    std::string answer;
    for (DWORD begun = GetTickCount(); answer.empty() && GetTickCount() - begun < 60000;) {
        if (WaitForSingleObject(process.Get(), 20) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(process.Get(), &code);
            answer = "ended " + std::to_string(code);
        } else if (WindowShows()) {
            answer = "shown " + std::to_string(started.dwProcessId);
        }
    }
    if (answer.empty()) return kFailed;
    FILE* f = std::fopen(answerFile, "w");
    if (!f) return kFailed;
    std::fprintf(f, "%s\n", answer.c_str());
    std::fclose(f);
    return kDone;
}

int Signal(const char* name) {
    ui::UniqueKernelObject event(OpenEventA(EVENT_MODIFY_STATE, FALSE, name));
    return event && SetEvent(event.Get()) ? kDone : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--desktop") {
        // Left open: this thread works on the desktop until the program ends.
        HDESK desktop = OpenDesktopA(argv[2], 0, FALSE, GENERIC_ALL);
        if (!desktop || !SetThreadDesktop(desktop)) return kFailed;
        argc -= 2;
        argv += 2;
    }
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "usage" && argc == 3) return Usage(std::strtoul(argv[2], nullptr, 10));
    if (command == "service-pid" && argc == 2) return ServicePid();
    if (command == "update-all" && argc == 2) return UpdateAll();
    if (command == "terminate-gui" && argc == 2) return TerminateGui();
    if (command == "park-pointer" && argc == 2) return ParkPointer();
    if (command == "signal" && argc == 3) return Signal(argv[2]);
    if (command == "start" && argc == 4) return Start(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: process_probe [--desktop NAME] usage <pid> | service-pid | update-all | "
                 "terminate-gui | park-pointer | signal <event> | start <program> <answer file>\n");
    return kWrongUse;
}
