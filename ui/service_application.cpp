#include "ui/service_application.h"

#include <vector>

#include "ui/application.h"

namespace ui {

namespace {

// A control code handed to the service thread; wParam holds the code.
const UINT kControlMessage = WM_APP + 1;
// How long the service manager should wait between two reports of a pending state.
const DWORD kWaitHint = 10000;
// How long the end of the main loop waits for the service to stop.
const DWORD kStopWait = 30000;
// The service-specific exit code of a start that the start event refused.
const DWORD kStartRefused = 1;

}  // namespace

Service::Service(std::string name) : name_(std::move(name)) {
    mainDone_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status_.dwCurrentState = SERVICE_STOPPED;
}

Service::~Service() {
    if (thread_.joinable()) thread_.join();
    CloseHandle(mainDone_);
}

void Service::ReportStatus(DWORD state, DWORD exitCode) {
    std::lock_guard<std::mutex> lock(statusLock_);
    bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
    status_.dwCurrentState = state;
    status_.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status_.dwWin32ExitCode = exitCode ? ERROR_SERVICE_SPECIFIC_ERROR : NO_ERROR;
    status_.dwServiceSpecificExitCode = exitCode;
    status_.dwCheckPoint = pending ? status_.dwCheckPoint + 1 : 0;
    status_.dwWaitHint = pending ? kWaitHint : 0;
    state_ = state;
    SetServiceStatus(statusHandle_, &status_);
}

void Service::Controller(DWORD code) {
    switch (code) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
        PostThreadMessageA(threadId_, kControlMessage, code, 0);
        break;
    case SERVICE_CONTROL_INTERROGATE: {
        std::lock_guard<std::mutex> lock(statusLock_);
        SetServiceStatus(statusHandle_, &status_);
        break;
    }
    default:
        break;  // nothing else is accepted
    }
}

bool Service::RequestStop() {
    DWORD id = threadId_;
    return state_ == SERVICE_RUNNING && id && PostThreadMessageA(id, kControlMessage, SERVICE_CONTROL_STOP, 0);
}

void Service::Main() {
    statusHandle_ = RegisterServiceCtrlHandlerA(name_.c_str(), GetControlHandler());
    if (statusHandle_) {
        ReportStatus(SERVICE_START_PENDING);
        thread_ = std::thread([this] { ServiceThread(); });
        thread_.join();
    }
    SetEvent(mainDone_);
}

void Service::ServiceThread() {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue must exist before codes are posted to it
    threadId_ = GetCurrentThreadId();

    bool started = true;
    if (OnStart) OnStart(*this, started);
    if (!started) {
        ReportStatus(SERVICE_STOPPED, kStartRefused);
        return;
    }
    ReportStatus(SERVICE_RUNNING);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kControlMessage) {
            if (HandleStop()) return;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool Service::HandleStop() {
    if (state_ != SERVICE_RUNNING) return false;
    ReportStatus(SERVICE_STOP_PENDING);
    bool stopped = true;
    if (OnStop) OnStop(*this, stopped);
    // After the stopped report the manager may end the process: nothing may follow it here.
    ReportStatus(stopped ? SERVICE_STOPPED : SERVICE_RUNNING);
    return stopped;
}

ServiceApplication& ServiceApplication::Get() {
    static ServiceApplication application;
    return application;
}

void WINAPI ServiceApplication::ServiceMain(DWORD, LPSTR*) {
    Get().service_->Main();
}

bool ServiceApplication::Run(Service& service) {
    service_ = &service;
    mainThreadId_ = GetCurrentThreadId();
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the dispatcher's thread posts WM_QUIT here

    std::vector<char> name(service.Name().begin(), service.Name().end());
    name.push_back('\0');
    std::atomic<bool> connected{false};
    HANDLE dispatcherDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The dispatcher blocks its caller until every service of the process has stopped, so it gets
    // a thread of its own; the main thread keeps its message loop.
    std::thread dispatcher([&] {
        SERVICE_TABLE_ENTRYA table[] = {{name.data(), &ServiceApplication::ServiceMain}, {nullptr, nullptr}};
        connected = StartServiceCtrlDispatcherA(table) != FALSE;
        SetEvent(dispatcherDone);
        PostThreadMessageA(mainThreadId_, WM_QUIT, 0, 0);
    });

    Application::Get().Run();

    // The loop may end before the service has stopped (the application terminated): the service
    // is then stopped through its own stop event, as soon as it runs, so that it reports stopped
    // and the dispatcher returns.
    HANDLE ends[] = {dispatcherDone, service.mainDone_};
    DWORD start = GetTickCount();
    bool stopAsked = false;
    while (WaitForMultipleObjects(2, ends, FALSE, 50) == WAIT_TIMEOUT && GetTickCount() - start < kStopWait) {
        if (!stopAsked) stopAsked = service.RequestStop();
    }
    dispatcher.join();
    if (connected) WaitForSingleObject(service.mainDone_, kStopWait);
    CloseHandle(dispatcherDone);
    service_ = nullptr;
    return connected;
}

}  // namespace ui
