#pragma once
// The update engine: one process-wide object in every life of the client (window program,
// service, uninstaller). It owns the batch HTTP client, the log file, the local address list and
// the log-trim timer, holds the address used for updates, and its SendRequest is the one place
// where the program starts an HTTP request.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/front_end.h"
#include "engine/log_file.h"
#include "ui/timer.h"

class THttpClient;
class MemoryStream;
class TUpdateItem;
enum class THttpRequest : uint8_t;

// Pseudo error codes that SendRequest hands to a client's request-done handler.
constexpr int ErrScheduleBlocked = 666;
constexpr int ErrBadAdapter = 667;
// The request could not be started (the client raised); it ends in the failure path like any other.
constexpr int ErrStartFailed = 668;

// The retry after a failed request.
constexpr unsigned kRetryIntervalMs = 60000;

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
    void SetFrontEnd(TFrontEnd* frontEnd);
    TFrontEnd& FrontEnd();

    // The one sender: starts a GET of the client's URL, or reports through the client's own
    // request-done handler why not (ErrScheduleBlocked, ErrBadAdapter, a failed start).
    void SendRequest(THttpClient& client, bool obeySchedule);
    // The address used for updates: logged, shown, and the front end's watchers switched.
    void SetCurrentIP(const std::string& ip);
    // Milliseconds until 30 seconds past the next full hour.
    int MsToTopOfHour();

    // The update query's fixed head: server, user name and escaped password.
    std::string UpdateQuery();
    // The request sent for a query: the chosen adapter's address added when one is set, scrambled.
    std::string UpdateRequest(const std::string& query);
    // Batch updates of the given rows, last row first, each batch within the bound. A run asked
    // for while one is active (its waits handle messages) starts when that one has ended.
    void UpdateHosts(std::vector<TUpdateItem*> items, bool obeySchedule);
    bool UpdateRunning() const { return runActive_; }
    void BatchClientRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error);
    // The server retired this version: the box, the marker, the service removed, the program ended.
    void Retire(THttpClient& client);

    // Log files.
    void Log(const std::string& message);
    void TrimLog();
    int GetLogSizeLimit();
    void SetLogSizeLimit(int kilobytes);
    // The open log file's path; empty when the program runs without a file log.
    std::string LogFilePath() const { return logFile_.Path(); }

    // Local adapter addresses.
    bool HasAdaptersInfo() const { return getAdaptersInfo_ != nullptr; }
    std::vector<std::string> GetAdapterIPs(bool verbose);
    int GetAdapter();
    void SetAdapter(int index);
    int GetConAdapter();
    void SetConAdapter(int index);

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
    const std::string& UserName() const { return userName_; }

private:
    using GetAdaptersInfoFunc = DWORD(WINAPI*)(void* adapterInfo, ULONG* size);

    void LoadAdapterLibrary();
    void CreateBatchClient();
    void DestroyBatchClient();
    void OpenLog();
    void WriteLogLine(const std::string& message);
    int ReadIndexSetting(const char* name);
    bool ScheduleBlocks(THttpClient& client);
    bool BindLocalAddress(THttpClient& client);
    void StartRequest(THttpClient& client);
    void RunBatches(std::vector<TUpdateItem*>& items, bool obeySchedule);
    bool BatchClientBusy() const;
    // Walks a good batch reply; false when a row failed (its line unreadable, or no line for it).
    bool HandleBatchReply(std::vector<TUpdateItem*>& failedRows);
    void FailBatch(const std::vector<TUpdateItem*>& rows, int error);
    TUpdateItem* FindReplyRow(const std::string& name);

    std::string programFolder_;
    std::vector<std::string> arguments_;
    std::string userName_;
    TFrontEnd* frontEnd_ = nullptr;
    std::unique_ptr<TFrontEnd> noFrontEnd_;
    TLogFile logFile_;
    std::unique_ptr<MemoryStream> batchStream_;
    // Set by Retire: the batch reply handler stops at once.
    bool retired_ = false;
    std::unique_ptr<ui::Timer> logTrimTimer_;
    HMODULE ipHlpApiModule_ = nullptr;
    GetAdaptersInfoFunc getAdaptersInfo_ = nullptr;
    // A run of UpdateHosts is active; a run asked for meanwhile waits here until it ends.
    bool runActive_ = false;
    bool runPending_ = false;
    std::vector<TUpdateItem*> pendingItems_;
    bool pendingObeySchedule_ = false;
};

// The process-wide engine, created after the settings store and freed before it.
extern TPellarGlobals* UpdateEngine;
void CreateUpdateEngine();
void FreeUpdateEngine();
