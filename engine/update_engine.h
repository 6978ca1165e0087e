#pragma once
// The update engine: one process-wide object in every life of the client (window program,
// service, uninstaller). It holds what its parts share (the address used for updates, the batch
// in flight, the schedule notice, the clock) and the settings of its own, and is where every
// operation of its parts is reached:
//   engine/engine_log.h      the log file and its trim (Log, TrimLog, LogSizeLimit)
//   engine/adapters.h        the local adapter addresses (GetAdapterIPs, Adapter, ConAdapter)
//   engine/request_sender.h  the one sender of every request (SendRequest)
//   engine/host_updates.h    batch updates and their replies (UpdateHosts, BatchClientRequestDone)
//   engine/tasks.h           the user tasks after the last batch (RunTasks)
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/adapters.h"
#include "engine/engine_log.h"
#include "engine/front_end.h"
#include "engine/host_updates.h"
#include "engine/intervals.h"
#include "engine/request_sender.h"

class THttpClient;
class TUpdateItem;
namespace ui {
class Timer;
}
enum class THttpRequest : uint8_t;

// Pseudo error codes that SendRequest hands to a client's request-done handler.
constexpr int ErrScheduleBlocked = 666;
constexpr int ErrBadAdapter = 667;
// The request could not be started (the client raised); it ends in the failure path like any other.
constexpr int kErrStartFailed = 668;

class TPellarGlobals {
public:
    // The process's own folder and arguments.
    TPellarGlobals();
    // A given program folder (with its trailing backslash) and arguments (without the program name).
    TPellarGlobals(const std::string& programFolder, const std::vector<std::string>& arguments);
    virtual ~TPellarGlobals();
    TPellarGlobals(const TPellarGlobals&) = delete;
    TPellarGlobals& operator=(const TPellarGlobals&) = delete;

    // The rows of the batch in flight; at the start of a run it holds one empty entry.
    std::vector<TUpdateItem*> BatchItems;
    // The batch in flight carries the last rows of its run.
    bool LastBatch = false;
    std::string CurrentIP;
    // The hour slot (1 to 24) whose schedule notice was logged; -1: none.
    int ScheduleNoticeHour = -1;
    // The local time; tests set a clock of their own.
    std::function<SYSTEMTIME()> Clock;
    std::unique_ptr<THttpClient> BatchClient;

    // The front end that runs the engine, or none (nullptr).
    void SetFrontEnd(FrontEnd* frontEnd);
    FrontEnd& Front();

    // The one sender.
    void SendRequest(THttpClient& client, bool obeySchedule) { sender_.SendRequest(client, obeySchedule); }
    // Arms a retry timer after a failed request: 30 seconds past the next full hour when the
    // schedule blocked it (ErrScheduleBlocked), else in kRetryIntervalMs.
    void ArmRetry(ui::Timer& timer, int error);
    // Milliseconds until 30 seconds past the next full hour.
    int MsToTopOfHour();

    // The address used for updates: logged, shown, and the front end's watchers switched.
    void SetCurrentIP(const std::string& ip);
    // The address that an echoed one stands for: the chosen adapter's (Adapter) when one is
    // chosen, else the echoed address itself.
    std::string AddressForUpdates(const std::string& echoed);
    // A good echo reply. A new address (it differs from CurrentIP) becomes current as
    // AddressForUpdates gives it, and the answer is true: the hosts need an update. The same
    // address is set again (logged, the watchers re-armed), and the answer is false.
    bool TakeEchoedAddress(const std::string& echoed);

    // The address-echo page.
    std::string EchoUrl();
    // The update query's fixed head: server, user name and escaped password.
    std::string UpdateQuery();
    // The request sent for a query: the chosen adapter's address added when one is set, scrambled.
    std::string UpdateRequest(const std::string& query);

    // Batch updates.
    void UpdateHosts(std::vector<TUpdateItem*> items, bool obeySchedule) {
        hostUpdates_.UpdateHosts(std::move(items), obeySchedule);
    }
    bool UpdateRunning() const { return hostUpdates_.Running(); }
    // Ends the active batch run before the front end frees the rows it holds (see HostUpdates).
    void EndUpdates() { hostUpdates_.EndRun(); }
    void BatchClientRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error) {
        hostUpdates_.BatchClientRequestDone(sender, requestType, error);
    }
    void Retire(THttpClient& client) { hostUpdates_.Retire(client); }

    // Log files.
    void Log(const std::string& message) { log_.Log(message); }
    void TrimLog() { log_.TrimLog(); }
    int GetLogSizeLimit() { return log_.GetLogSizeLimit(); }
    void SetLogSizeLimit(int kilobytes) { log_.SetLogSizeLimit(kilobytes); }
    // The open log file's path; empty when the program runs without a file log.
    std::string LogFilePath() const { return log_.FilePath(); }

    // Local adapter addresses.
    bool HasAdaptersInfo() const { return adapters_.HasAdaptersInfo(); }
    std::vector<std::string> GetAdapterIPs(bool verbose) { return adapters_.GetAdapterIPs(verbose); }
    int GetAdapter() { return adapters_.GetAdapter(); }
    void SetAdapter(int index) { adapters_.SetAdapter(index); }
    int GetConAdapter() { return adapters_.GetConAdapter(); }
    void SetConAdapter(int index) { adapters_.SetConAdapter(index); }

    // User tasks after the last batch of a run.
    void RunTasks();

    // The engine's settings.
    std::string GetExternalUpdate();
    void SetExternalUpdate(const std::string& milliseconds);
    int GetPellarHeight();
    void SetPellarHeight(int value);
    int GetPellarLeft();
    void SetPellarLeft(int value);
    int GetPellarTop();
    void SetPellarTop(int value);
    int GetPellarWidth();
    void SetPellarWidth(int value);
    int GetPellarSplitter();
    void SetPellarSplitter(int value);
    std::string GetScheduleList();
    void SetScheduleList(const std::string& schedule);
    bool GetUseScheduleList();
    void SetUseScheduleList(bool value);
    bool GetAllowAutodial();
    void SetAllowAutodial(bool value);
    bool GetAllowSmoothScrolling();
    void SetAllowSmoothScrolling(bool value);
    bool GetStayOnline();
    void SetStayOnline(bool value);

    // The folder of the log files (the program's, with its trailing backslash) and the process's
    // arguments after the program name.
    const std::string& ProgramFolder() const { return programFolder_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }
    // The window program was started with "-once" (first argument, any case, blanks around it):
    // it ends after the round of updates that its start makes.
    bool OnceRequested() const;
    const std::string& UserName() const { return userName_; }

private:
    std::string programFolder_;
    std::vector<std::string> arguments_;
    std::string userName_;
    FrontEnd* frontEnd_ = nullptr;
    std::unique_ptr<FrontEnd> noFrontEnd_;
    // The parts, in the order the engine starts them.
    Adapters adapters_;
    RequestSender sender_;
    HostUpdates hostUpdates_;
    EngineLog log_;
};

// The process-wide engine, created after the settings store and freed before it.
extern TPellarGlobals* UpdateEngine;
void CreateUpdateEngine();
void FreeUpdateEngine();
