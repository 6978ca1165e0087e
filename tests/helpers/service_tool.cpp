// Drives the client's NT service and its settings from scripts, through the settings store's own
// service control (the end-to-end tests and the demonstration use it).
// Usage: service_tool.exe install <command line> | start | stop | remove | state
//        service_tool.exe secret <value name> <text>   (a stored password, as the program stores it)
//        service_tool.exe hold-deleted <record file>
// "stop" waits (at most 30 s) until the service has stopped; "remove" stops it first. "state"
// prints running, stopping (a stop asked for and not yet done), stopped or absent. "hold-deleted"
// has the service deleted but keeps it open, so that its entry stays registered and cannot be
// deleted again, as another program can do to it; it writes "held" into the record file once it
// holds it and lets go when the file is removed. The exit code is 0 on success.
#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/settings.h"
#include "ui/unique_handle.h"

namespace {

int HoldDeleted(const char* record) {
    ui::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    ui::UniqueServiceHandle service(manager ? OpenServiceA(manager.Get(), ServiceName, DELETE) : nullptr);
    if (!service || !DeleteService(service.Get())) return 1;
    FILE* file = fopen(record, "w");
    if (!file) return 1;
    fputs("held\n", file);
    fclose(file);
    // A helper of the tests: it waits for its file to go, however long the test takes.
    while (GetFileAttributesA(record) != INVALID_FILE_ATTRIBUTES) Sleep(20);
    return 0;
}

// Whether the service is between a stop request and its end.
bool StopPending() {
    ui::UniqueServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    ui::UniqueServiceHandle service(manager ? OpenServiceA(manager.Get(), ServiceName, SERVICE_QUERY_STATUS) : nullptr);
    SERVICE_STATUS status{};
    return service && QueryServiceStatus(service.Get(), &status) && status.dwCurrentState == SERVICE_STOP_PENDING;
}

int Run(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    TGlobals& settings = *GlobalSettings;
    if (command == "install" && argc == 3) return settings.InstallService(argv[2]) ? 0 : 1;
    if (command == "start") return settings.StartService() ? 0 : 1;
    if (command == "stop") {
        if (settings.ServiceRunning() && !settings.StopService()) return 1;
        return settings.WaitServiceStopped(30000) ? 0 : 1;
    }
    if (command == "remove") {
        if (!settings.ServiceInstalled()) return 0;
        if (settings.ServiceRunning()) {
            settings.StopService();
            settings.WaitServiceStopped(30000);
        }
        return settings.RemoveService() ? 0 : 1;
    }
    if (command == "state") {
        printf("%s\n", !settings.ServiceInstalled() ? "absent"
                        : settings.ServiceRunning()  ? "running"
                        : StopPending()              ? "stopping"
                                                     : "stopped");
        return 0;
    }
    if (command == "hold-deleted" && argc == 3) return HoldDeleted(argv[2]);
    if (command == "secret" && argc == 4) {
        settings.WriteSecret(argv[2], argv[3]);
        return 0;
    }
    fprintf(stderr, "usage: service_tool install <command line> | start | stop | remove | state | secret <name> <text> | "
                    "hold-deleted <record file>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    CreateGlobalSettings();
    int result = Run(argc, argv);
    FreeGlobalSettings();
    return result;
}
