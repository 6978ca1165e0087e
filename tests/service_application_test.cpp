// The service framework under Wine's real service manager, with service_probe.exe as the service.
#include "ui/service_application.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/unique_handle.h"

namespace {

// Every test registers the probe under this one name. SetUp and TearDown both remove any service
// by this name, so a probe left by an earlier run never makes CreateServiceA fail.
const char kProbeName[] = "PellarProbeService";

// Takes the running test program's own path and keeps everything up to and including the last
// backslash, so the result ends in a separator and service_probe.exe can be appended directly.
std::string ProgramFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.rfind('\\') + 1);
}

// One line of the probe's record file, read as whitespace-separated fields: event name, the id of
// the thread that wrote it, and an optional detail word such as a state, a control code or run's
// result.
struct Event {
    std::string name;
    unsigned long thread = 0;
    std::string detail;
};

class ServiceApplicationTest : public ::testing::Test {
protected:
    // Connects to the service manager with full access, points record_ at a file in the temp
    // folder, then deletes any old record and any leftover probe, so each test reads only the
    // events its own probe writes.
    void SetUp() override {
        manager_.Reset(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ASSERT_NE(manager_.Get(), nullptr) << GetLastError();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        record_ = std::string(temp) + "pellar_probe_record.txt";
        DeleteFileA(record_.c_str());
        RemoveProbe();
    }
    void TearDown() override {
        RemoveProbe();
        DeleteFileA(record_.c_str());
    }

    // Gives the quoted program path, the service name, the quoted record path and then the mode
    // word that decides how the probe behaves. The quotes keep paths with spaces as single
    // arguments.
    std::string CommandLine(const std::string& mode) const {
        return "\"" + ProgramFolder() + "service_probe.exe\" " + kProbeName + " \"" + record_ + "\" " + mode;
    }

    void InstallProbe(const std::string& mode) {
        // Installs the probe as a demand-start, own-process service, so nothing runs until a test
        // calls StartServiceA itself.
        service_.Reset(CreateServiceA(manager_.Get(), kProbeName, kProbeName, SERVICE_ALL_ACCESS,
                                      SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS,
                                      SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, CommandLine(mode).c_str(),
                                      nullptr, nullptr, nullptr, nullptr, nullptr));
        ASSERT_NE(service_.Get(), nullptr) << GetLastError();
    }

    // Stops a probe left running and deletes it, so that no test service outlives the test.
    void RemoveProbe() {
        service_.Reset(OpenServiceA(manager_.Get(), kProbeName, SERVICE_ALL_ACCESS));
        if (!service_.Get()) return;
        SERVICE_STATUS status;
        // Sends at most three stop requests, each followed by a wait of up to 5 s. The loop also
        // ends as soon as the status query fails or reports the service stopped, and the service
        // is deleted in every case.
        for (int i = 0; i < 3 && QueryServiceStatus(service_.Get(), &status) &&
                        status.dwCurrentState != SERVICE_STOPPED;
             ++i) {
            ControlService(service_.Get(), SERVICE_CONTROL_STOP, &status);
            WatchUntil(SERVICE_STOPPED, 5000);
        }
        DeleteService(service_.Get());
        service_.Reset();
    }

    // Polls the service's state until it is `state` or the time is up; returns every state seen,
    // in order, each once per stretch.
    std::vector<DWORD> WatchUntil(DWORD state, DWORD timeoutMs) {
        // The trace keeps one entry per stretch of equal states, so a poll seeing START_PENDING,
        // START_PENDING, RUNNING returns {START_PENDING, RUNNING}. last_ keeps the final status
        // for the tests' checks on exit codes and accepted controls.
        std::vector<DWORD> seen;
        DWORD start = GetTickCount();
        SERVICE_STATUS status{};
        // Because the subtraction is unsigned, the elapsed time stays right even across a wrap of
        // the tick count.
        while (GetTickCount() - start < timeoutMs) {
            if (!QueryServiceStatus(service_.Get(), &status)) break;
            last_ = status;
            if (seen.empty() || seen.back() != status.dwCurrentState) seen.push_back(status.dwCurrentState);
            if (status.dwCurrentState == state) break;
            Sleep(10);
        }
        return seen;
    }

    // Reads the whole file again on each call. A line with fewer fields leaves the thread at 0 and
    // the detail empty.
    std::vector<Event> Record() const {
        std::vector<Event> events;
        std::ifstream in(record_);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            Event e;
            fields >> e.name >> e.thread >> e.detail;
            events.push_back(e);
        }
        return events;
    }

    // Waits until the probe has recorded `name` (its process ends with "exit"), after the first
    // `after` when one is given.
    std::vector<Event> WaitForEvent(const std::string& name, const std::string& after = "",
                                    DWORD timeoutMs = 10000) const {
        // Reads the whole record on every pass. `name` counts only once `after` has appeared
        // before it. On timeout the function returns whatever was recorded, so the caller's Find
        // checks report what is missing.
        DWORD start = GetTickCount();
        for (;;) {
            auto events = Record();
            bool afterSeen = after.empty();
            for (const auto& e : events) {
                if (afterSeen && e.name == name) return events;
                afterSeen = afterSeen || e.name == after;
            }
            if (GetTickCount() - start > timeoutMs) return events;
            Sleep(20);
        }
    }

    // nth counts matching events from 0, so Find(events, "stop", 1) is the second stop. The
    // pointer stays valid only while that vector lives.
    static const Event* Find(const std::vector<Event>& events, const std::string& name, int nth = 0) {
        for (const auto& e : events)
            if (e.name == name && nth-- == 0) return &e;
        return nullptr;
    }
    static int Count(const std::vector<Event>& events, const std::string& name) {
        int n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
    // Turns a pointer from Find on the same vector into its position, or -1 for null, so that
    // event order can be compared with EXPECT_LT.
    static int IndexOf(const std::vector<Event>& events, const Event* e) { return e ? static_cast<int>(e - events.data()) : -1; }

    ui::UniqueServiceHandle manager_, service_;
    std::string record_;
    SERVICE_STATUS last_{};
};

using States = std::vector<DWORD>;

TEST_F(ServiceApplicationTest, StartsAndStopsOnItsServiceThreadWhileTheMainLoopServesTimers) {
    InstallProbe("normal");
    ASSERT_TRUE(StartServiceA(service_.Get(), 0, nullptr)) << GetLastError();
    EXPECT_EQ(WatchUntil(SERVICE_RUNNING, 10000), (States{SERVICE_START_PENDING, SERVICE_RUNNING}));
    EXPECT_EQ(last_.dwControlsAccepted & SERVICE_ACCEPT_STOP, DWORD(SERVICE_ACCEPT_STOP));
    WaitForEvent("tick", "start");  // the main thread's timer serves while the service runs

    SERVICE_STATUS status;
    ASSERT_TRUE(ControlService(service_.Get(), SERVICE_CONTROL_STOP, &status)) << GetLastError();
    States stopping = WatchUntil(SERVICE_STOPPED, 10000);
    EXPECT_EQ(stopping.back(), DWORD(SERVICE_STOPPED));
    EXPECT_NE(std::find(stopping.begin(), stopping.end(), SERVICE_STOP_PENDING), stopping.end());
    EXPECT_EQ(last_.dwWin32ExitCode, DWORD(NO_ERROR));

    auto events = WaitForEvent("exit");
    const Event *main = Find(events, "main"), *create = Find(events, "create"), *start = Find(events, "start"),
                *stop = Find(events, "stop"), *control = Find(events, "control");
    ASSERT_TRUE(main && create && start && stop && control) << "record incomplete";
    EXPECT_EQ(create->thread, main->thread);  // the object is made on the main thread
    EXPECT_NE(start->thread, main->thread);   // its events run on a thread of their own
    EXPECT_EQ(stop->thread, start->thread);
    EXPECT_NE(control->thread, start->thread);  // the handler only relays the code
    EXPECT_EQ(control->detail, "1");
    EXPECT_EQ(start->detail, std::to_string(SERVICE_START_PENDING));
    EXPECT_EQ(stop->detail, std::to_string(SERVICE_STOP_PENDING));
    int ticksWhileRunning = 0;
    // Only ticks recorded between start and stop count, and each one must come from the main
    // thread.
    for (int i = IndexOf(events, start); i < IndexOf(events, stop); ++i)
        if (events[i].name == "tick") {
            ++ticksWhileRunning;
            EXPECT_EQ(events[i].thread, main->thread);
        }
    EXPECT_GE(ticksWhileRunning, 1);
    const Event* run = Find(events, "run");
    ASSERT_TRUE(run);
    // Started by the service manager, the framework's run reports success. The last test expects
    // "0" when there is no service manager.
    EXPECT_EQ(run->detail, "1");
    // The service object must be destroyed before the process records that it is ending.
    EXPECT_LT(IndexOf(events, Find(events, "destroy")), IndexOf(events, Find(events, "exit")));
}

TEST_F(ServiceApplicationTest, RefusedStartReportsStoppedWithAnErrorAndEndsTheProcess) {
    InstallProbe("refuse-start");
    ASSERT_TRUE(StartServiceA(service_.Get(), 0, nullptr)) << GetLastError();
    States states = WatchUntil(SERVICE_STOPPED, 10000);
    EXPECT_EQ(states.back(), DWORD(SERVICE_STOPPED));
    // A refused start must never report RUNNING. It is reported instead as a service-specific
    // error with code 1, and no stop event follows.
    EXPECT_EQ(std::find(states.begin(), states.end(), SERVICE_RUNNING), states.end());
    EXPECT_EQ(last_.dwWin32ExitCode, DWORD(ERROR_SERVICE_SPECIFIC_ERROR));
    EXPECT_EQ(last_.dwServiceSpecificExitCode, 1u);
    auto events = WaitForEvent("exit");
    EXPECT_TRUE(Find(events, "exit"));
    EXPECT_FALSE(Find(events, "stop"));
}

TEST_F(ServiceApplicationTest, RefusedStopKeepsTheServiceRunning) {
    // The probe refuses the first stop and later ends its main loop, which stops it again.
    InstallProbe("refuse-first-stop");
    ASSERT_TRUE(StartServiceA(service_.Get(), 0, nullptr)) << GetLastError();
    ASSERT_EQ(WatchUntil(SERVICE_RUNNING, 10000).back(), DWORD(SERVICE_RUNNING));
    SERVICE_STATUS status;
    ASSERT_TRUE(ControlService(service_.Get(), SERVICE_CONTROL_STOP, &status));
    States states = WatchUntil(SERVICE_STOPPED, 15000);
    // The first poll may still see RUNNING from before the stop was handled. Dropping it lets the
    // expected trace begin at the first pending stop.
    if (!states.empty() && states.front() == SERVICE_RUNNING) states.erase(states.begin());  // not yet handled
    // The expected trace is: a pending stop, back to running after the refusal, then a second stop
    // that ends in the stopped state.
    EXPECT_EQ(states, (States{SERVICE_STOP_PENDING, SERVICE_RUNNING, SERVICE_STOP_PENDING, SERVICE_STOPPED}));
    auto events = WaitForEvent("exit");
    const Event *firstStop = Find(events, "stop", 0), *terminate = Find(events, "terminate"),
                *secondStop = Find(events, "stop", 1);
    ASSERT_TRUE(firstStop && terminate && secondStop);
    EXPECT_LT(IndexOf(events, firstStop), IndexOf(events, terminate));
    EXPECT_LT(IndexOf(events, terminate), IndexOf(events, secondStop));
    // Between the refusal and the end the service ran on: the main loop kept serving timers.
    EXPECT_NE(std::find_if(events.begin() + IndexOf(events, firstStop), events.begin() + IndexOf(events, terminate),
                           [](const Event& e) { return e.name == "tick"; }),
              events.begin() + IndexOf(events, terminate));
}

TEST_F(ServiceApplicationTest, EndOfTheMainLoopStopsTheServiceThroughItsStopEvent) {
    InstallProbe("terminate");
    ASSERT_TRUE(StartServiceA(service_.Get(), 0, nullptr)) << GetLastError();
    States states = WatchUntil(SERVICE_STOPPED, 15000);
    EXPECT_EQ(states.back(), DWORD(SERVICE_STOPPED));
    EXPECT_NE(std::find(states.begin(), states.end(), SERVICE_RUNNING), states.end());
    auto events = WaitForEvent("exit");
    const Event *terminate = Find(events, "terminate"), *stop = Find(events, "stop"), *start = Find(events, "start");
    ASSERT_TRUE(terminate && stop && start);
    // Ending the main loop must lead to a stop, and that stop must run on the same service thread
    // as start.
    EXPECT_LT(IndexOf(events, terminate), IndexOf(events, stop));
    EXPECT_EQ(stop->thread, start->thread);
    EXPECT_TRUE(Find(events, "exit"));
}

TEST_F(ServiceApplicationTest, WithoutTheServiceManagerRunReturnsFalse) {
    std::string command = CommandLine("normal");
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessA may write into its command-line buffer, so it is given a writable
    // std::string's data rather than a literal.
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 15000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(code, 3u);
    // Read once rather than waited for, because the process has already ended.
    auto events = Record();
    const Event* run = Find(events, "run");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->detail, "0");
    EXPECT_FALSE(Find(events, "start"));
}

}  // namespace
