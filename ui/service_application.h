#pragma once
// The program as an NT service: one service object, registered with the service control
// dispatcher under its name. The object is created on the main thread and its timers and HTTP
// clients are served there, by the main thread's message loop; its start and stop events run on
// a service thread of its own, to which the control codes of the service manager are relayed.
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ui {

class Service {
public:
    using ControlHandler = void(WINAPI*)(DWORD code);

    explicit Service(std::string name);
    virtual ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    const std::string& Name() const { return name_; }

    // Service thread. Leaving started false ends the service at once (reported stopped);
    // leaving stopped false refuses the stop and the service goes on running.
    std::function<void(Service& sender, bool& started)> OnStart;
    std::function<void(Service& sender, bool& stopped)> OnStop;

    // The routine that the control dispatcher calls with this service's control codes. The
    // derived service returns a free routine of its own that passes each code to Controller.
    virtual ControlHandler GetControlHandler() = 0;
    // Called on the dispatcher's thread: answers an interrogation at once and hands stop and
    // shut-down to the service thread.
    void Controller(DWORD code);

    // The state last reported to the service manager (SERVICE_STOPPED before the start).
    DWORD State() const { return state_; }

private:
    friend class ServiceApplication;

    void Main();                 // the service's main routine, on a thread of the dispatcher
    void ServiceThread();        // start event, then control codes until the service stops
    bool HandleStop();           // true when the service is now stopped
    // A new state for the service manager; exitCode is a service-specific code, 0 for none.
    void ReportStatus(DWORD state, DWORD exitCode = 0);
    // Asks a running service thread to stop (the main loop ended first); false when none runs.
    bool RequestStop();

    const std::string name_;
    SERVICE_STATUS_HANDLE statusHandle_ = nullptr;
    std::mutex statusLock_;  // the service thread reports, the dispatcher's thread repeats it
    SERVICE_STATUS status_{};
    std::atomic<DWORD> state_{SERVICE_STOPPED};
    std::atomic<DWORD> threadId_{0};
    std::thread thread_;
    HANDLE mainDone_ = nullptr;  // set when Main has returned
};

class ServiceApplication {
public:
    static ServiceApplication& Get();

    // Registers the service with the control dispatcher and runs the main thread's message loop
    // until the service has stopped. When the loop is ended first (the application terminates),
    // the service is stopped through its stop event. False, with nothing run, when the process
    // was not started by the service manager.
    bool Run(Service& service);

private:
    ServiceApplication() = default;
    static void WINAPI ServiceMain(DWORD argc, LPSTR* argv);

    Service* service_ = nullptr;
    DWORD mainThreadId_ = 0;
};

}  // namespace ui
