#pragma once
// The engine's log: one line per event, appended to a file beside the executable ("Service.log"
// in the service, "Pellar - " + the user name + ".log" in every other life) and shown in the
// window program's console; the file is cut to its size limit every 12 hours.
#include <string>

#include "engine/log_file.h"
#include "ui/timer.h"

class TPellarGlobals;

class EngineLog {
public:
    // Opens the file of the engine's life and logs the start line.
    explicit EngineLog(TPellarGlobals& engine);
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    void Log(const std::string& message);
    // Cuts the file to its last LogSizeLimit kilobytes.
    void TrimLog();
    int GetLogSizeLimit();
    void SetLogSizeLimit(int kilobytes);
    // The open file's path; empty when the program runs without a file log.
    std::string FilePath() const { return file_.Path(); }

    // Logs the closing line and closes the file (the trim timer stops first).
    void Close();

private:
    void Open();

    TPellarGlobals& engine_;
    LogFile file_;
    ui::Timer trimTimer_;
};
