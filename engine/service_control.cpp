// The settings store's dealings with the service control manager about the client's own service.
#include "engine/service_control.h"

#include <vector>

#include "engine/settings.h"
#include "ui/application.h"
#include "ui/unique_handle.h"

namespace {

// Enough to find the service and read its state: what any user may do.
const DWORD kQueryManagerAccess = SC_MANAGER_CONNECT;
const DWORD kQueryServiceAccess = SERVICE_QUERY_STATUS;

ui::UniqueServiceHandle OpenManager(DWORD access) {
    return ui::UniqueServiceHandle(ServiceOpenersForTests().Manager(nullptr, nullptr, access));
}

ui::UniqueServiceHandle OpenOurService(const ui::UniqueServiceHandle& manager, DWORD access) {
    return ui::UniqueServiceHandle(manager ? ServiceOpenersForTests().Service(manager.Get(), ServiceName, access)
                                           : nullptr);
}

// The service's state, or 0 when it cannot be asked.
DWORD QueryState() {
    ui::UniqueServiceHandle manager = OpenManager(kQueryManagerAccess);
    ui::UniqueServiceHandle service = OpenOurService(manager, kQueryServiceAccess);
    SERVICE_STATUS status{};
    if (!service || !QueryServiceStatus(service.Get(), &status)) return 0;
    return status.dwCurrentState;
}

// The manager and the service opened for a change of the service.
struct ServiceForChange {
    ui::UniqueServiceHandle manager = OpenManager(SC_MANAGER_ALL_ACCESS);
    ui::UniqueServiceHandle service = OpenOurService(manager, SERVICE_ALL_ACCESS);
};

// The program has been told to end: whoever ended it (the tray's Exit, the installer) waits for
// the window, and the installer only so long.
bool ProgramEnding() { return ui::Application::Get().Terminated(); }

}  // namespace

ServiceOpeners& ServiceOpenersForTests() {
    static ServiceOpeners openers;
    return openers;
}

bool TGlobals::ServiceInstalled() {
    ui::UniqueServiceHandle manager = OpenManager(kQueryManagerAccess);
    return static_cast<bool>(OpenOurService(manager, kQueryServiceAccess));
}

bool TGlobals::InstallService(const std::string& commandLine) {
    // The path is quoted: unquoted, a path with blanks lets the system start a program that
    // happens to be named like its first part.
    std::string command = commandLine.empty() ? "\"" + ProgramPath() + "\" -service" : commandLine;
    ui::UniqueServiceHandle manager = OpenManager(SC_MANAGER_CREATE_SERVICE);
    if (!manager) return false;
    ui::UniqueServiceHandle service(CreateServiceA(manager.Get(), ServiceName, ServiceName, SERVICE_ALL_ACCESS,
                                                   SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS,
                                                   SERVICE_AUTO_START, SERVICE_ERROR_IGNORE, command.c_str(), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr));
    return static_cast<bool>(service);
}

bool TGlobals::RemoveService() {
    ServiceForChange opened;
    return opened.service && DeleteService(opened.service.Get());
}

bool TGlobals::StartService() {
    ServiceForChange opened;
    return opened.service && ::StartServiceA(opened.service.Get(), 0, nullptr);
}

bool TGlobals::StopService() {
    ServiceForChange opened;
    SERVICE_STATUS status{};
    return opened.service && ControlService(opened.service.Get(), SERVICE_CONTROL_STOP, &status);
}

bool TGlobals::ServiceRunning() { return QueryState() == SERVICE_RUNNING; }

std::string TGlobals::ServiceCommandLine() {
    ui::UniqueServiceHandle manager = OpenManager(kQueryManagerAccess);
    ui::UniqueServiceHandle service = OpenOurService(manager, SERVICE_QUERY_CONFIG);
    DWORD size = 0;
    if (!service || QueryServiceConfigA(service.Get(), nullptr, 0, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return "";
    std::vector<BYTE> buffer(size);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
    if (!QueryServiceConfigA(service.Get(), config, size, &size) || !config->lpBinaryPathName) return "";
    return config->lpBinaryPathName;
}

bool TGlobals::WaitServiceStopped(unsigned timeoutMs) {
    ui::PollOptions options;
    options.TimeoutMs = timeoutMs;
    options.GiveUp = ProgramEnding;
    return ui::PollWithMessages(
        [] {
            DWORD state = QueryState();
            return state == 0 || state == SERVICE_STOPPED;
        },
        options);
}

bool TGlobals::RestartService() {
    const unsigned kStopWaitMs = 30000;
    StopService();
    // A program that ends meanwhile starts nothing: the service stays stopped.
    if (!WaitServiceStopped(kStopWaitMs) && ProgramEnding()) return false;
    return StartService();
}
