// The settings store's dealings with the service control manager about the client's own service.
#include <windows.h>

#include "engine/settings.h"
#include "ui/application.h"
#include "ui/unique_handle.h"

namespace {

ui::UniqueServiceHandle OpenManager(DWORD access = SC_MANAGER_ALL_ACCESS) {
    return ui::UniqueServiceHandle(OpenSCManagerA(nullptr, nullptr, access));
}

ui::UniqueServiceHandle OpenOurService(const ui::UniqueServiceHandle& manager) {
    return ui::UniqueServiceHandle(manager ? OpenServiceA(manager.Get(), ServiceName, SERVICE_ALL_ACCESS) : nullptr);
}

// The service's state, or 0 when it cannot be asked.
DWORD QueryState() {
    ui::UniqueServiceHandle manager = OpenManager();
    ui::UniqueServiceHandle service = OpenOurService(manager);
    SERVICE_STATUS status{};
    if (!service || !QueryServiceStatus(service.Get(), &status)) return 0;
    return status.dwCurrentState;
}

}  // namespace

bool TGlobals::ServiceInstalled() {
    ui::UniqueServiceHandle manager = OpenManager();
    return static_cast<bool>(OpenOurService(manager));
}

bool TGlobals::InstallService(const std::string& commandLine) {
    // The path is quoted: unquoted, a path with blanks lets the system start a program that
    // happens to be named like its first part.
    std::string command = commandLine.empty() ? "\"" + ProgramPath() + "\" -service" : commandLine;
    ui::UniqueServiceHandle manager = OpenManager(SC_MANAGER_CREATE_SERVICE);
    if (!manager) return false;
    ui::UniqueServiceHandle service(CreateServiceA(manager.Get(), ServiceName, ServiceName, SERVICE_ALL_ACCESS,
                                    SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS, SERVICE_AUTO_START,
                                    SERVICE_ERROR_IGNORE, command.c_str(), nullptr, nullptr, nullptr, nullptr,
                                    nullptr));
    return static_cast<bool>(service);
}

bool TGlobals::RemoveService() {
    ui::UniqueServiceHandle manager = OpenManager();
    ui::UniqueServiceHandle service = OpenOurService(manager);
    return service && DeleteService(service.Get());
}

bool TGlobals::StartService() {
    ui::UniqueServiceHandle manager = OpenManager();
    ui::UniqueServiceHandle service = OpenOurService(manager);
    return service && ::StartServiceA(service.Get(), 0, nullptr);
}

bool TGlobals::StopService() {
    ui::UniqueServiceHandle manager = OpenManager();
    ui::UniqueServiceHandle service = OpenOurService(manager);
    SERVICE_STATUS status{};
    return service && ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
}

bool TGlobals::ServiceRunning() { return QueryState() == SERVICE_RUNNING; }

bool TGlobals::WaitServiceStopped(unsigned timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        DWORD state = QueryState();
        if (state == 0 || state == SERVICE_STOPPED) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        ui::Application::Get().ProcessMessages();
        Sleep(100);
    }
}

bool TGlobals::RestartService() {
    const unsigned kStopWaitMs = 30000;
    StopService();
    WaitServiceStopped(kStopWaitMs);
    return StartService();
}
