// A service program for the service framework's tests, started by Wine's service manager.
// Command line: service_probe.exe <name> <record file> <mode>
//   modes: normal; refuse-start; terminate (the main loop ends once the service runs);
//   refuse-first-stop (the first stop is refused, then the main loop ends)
// Every event is appended to the record file as one line: "<event> <thread id> [detail]".
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "ui/application.h"
#include "ui/service_application.h"
#include "ui/timer.h"

namespace {

std::string gRecordPath;
std::mutex gRecordLock;

void Record(const std::string& event, const std::string& detail = "") {
    std::lock_guard<std::mutex> lock(gRecordLock);
    if (FILE* f = fopen(gRecordPath.c_str(), "a")) {
        fprintf(f, "%s %lu %s\n", event.c_str(), GetCurrentThreadId(), detail.c_str());
        fclose(f);
    }
}

class ProbeService;
ProbeService* gProbe = nullptr;

class ProbeService : public ui::Service {
public:
    ProbeService(const std::string& name, const std::string& mode) : ui::Service(name), mode_(mode) {
        Record("create");
        OnStart = [this](ui::Service& sender, bool& started) {
            Record("start", std::to_string(sender.State()));
            Sleep(800);  // long enough for the test to see the start pending
            started = mode_ != "refuse-start";
        };
        OnStop = [this](ui::Service& sender, bool& stopped) {
            Record("stop", std::to_string(sender.State()));
            Sleep(800);
            stopped = !(mode_ == "refuse-first-stop" && stops_++ == 0);
        };
        tick_.OnTimer = [](ui::Timer&) { Record("tick"); };
        terminate_.SetEnabled(mode_ == "terminate" || mode_ == "refuse-first-stop");
        terminate_.OnTimer = [this](ui::Timer& t) {
            if (State() != SERVICE_RUNNING || (mode_ == "refuse-first-stop" && stops_ == 0)) return;
            t.SetEnabled(false);
            Record("terminate");
            ui::Application::Get().Terminate();
        };
    }
    ~ProbeService() override { Record("destroy"); }

    ControlHandler GetControlHandler() override { return &Handler; }

private:
    static void WINAPI Handler(DWORD code) {
        Record("control", std::to_string(code));
        gProbe->Controller(code);
    }

    std::string mode_;
    std::atomic<int> stops_{0};
    ui::Timer tick_{300, true};
    ui::Timer terminate_{300, false};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    gRecordPath = argv[2];
    Record("main");
    int result;
    {
        ProbeService service(argv[1], argv[3]);
        gProbe = &service;
        bool ran = ui::ServiceApplication::Get().Run(service);
        Record("run", ran ? "1" : "0");
        result = ran ? 0 : 3;
    }
    Record("exit");
    return result;
}
