// Reads what the benchmark needs of another process of the same Wine prefix, and finds processes.
// One command per run; its answer goes to standard output.
//   usage <pid>          private=<bytes> pagefile=<bytes> workingset=<bytes> cpu=<100 ns units>
//                        (GetProcessMemoryInfo and GetProcessTimes, kernel plus user time)
//   service-pid          the process id of the client's running NT service
//   window-pid           the process id of the running window program (its main window)
//   update-all           asks the window program for a batch of its checked rows (WM_UPDATEALL)
//   terminate-gui        asks the window program to end (WM_TERMINATEGUI) and waits until it has
//   signal <event name>  sets a named event (ends the idle program)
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

int WindowPid() {
    HWND window = FindProgramWindow();
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid)) return kFailed;
    std::printf("%lu\n", static_cast<unsigned long>(pid));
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

int Signal(const char* name) {
    ui::UniqueKernelObject event(OpenEventA(EVENT_MODIFY_STATE, FALSE, name));
    return event && SetEvent(event.Get()) ? kDone : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "usage" && argc == 3) return Usage(std::strtoul(argv[2], nullptr, 10));
    if (command == "service-pid" && argc == 2) return ServicePid();
    if (command == "window-pid" && argc == 2) return WindowPid();
    if (command == "update-all" && argc == 2) return UpdateAll();
    if (command == "terminate-gui" && argc == 2) return TerminateGui();
    if (command == "signal" && argc == 3) return Signal(argv[2]);
    std::fprintf(stderr, "usage: process_probe usage <pid> | service-pid | window-pid | update-all | terminate-gui | signal <event>\n");
    return kWrongUse;
}
