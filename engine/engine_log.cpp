// The engine's log: one line per event, appended to the log file beside the executable and shown
// in the window program's console.
#include "engine/log_text.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "ui/date_time.h"

namespace {

const char kServiceLogName[] = "Service.log";

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The user's short date, a blank and the long time; the time is left out at exactly midnight.
std::string Stamp(const SYSTEMTIME& t) {
    ui::TDateTime value = ui::EncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return ui::FormatDateTime("c", value, ui::LocaleFormatSettings());
}

}  // namespace

void TPellarGlobals::OpenLog() {
    std::string serviceLog = programFolder_ + kServiceLogName;
    std::string userLog = programFolder_ + "Pellar - " + userName_ + ".log";
    if (!FileExists(serviceLog)) TLogFile::Ensure(serviceLog);
    if (arguments_.empty() && !FileExists(userLog)) TLogFile::Ensure(userLog);
    bool service = !arguments_.empty() && arguments_[0] == "-service";
    // A log that cannot be opened (a folder without write access) leaves the program running
    // without a file log: it must still work, and "-uninstall" must still remove it.
    logFile_.Open(service ? serviceLog : userLog);
    Log("***Logging started.***");
}

void TPellarGlobals::Log(const std::string& message) {
    FrontEnd().AddLogLine(message);
    WriteLogLine(message);
}

void TPellarGlobals::WriteLogLine(const std::string& message) {
    if (logFile_.IsOpen()) logFile_.Append(LogFileLine(Stamp(Clock()), message));
}

void TPellarGlobals::TrimLog() { logFile_.Trim(LogLimitBytes(GetLogSizeLimit())); }

int TPellarGlobals::GetLogSizeLimit() {
    if (!GlobalSettings->Registry.ValueExists("LogSizeLimit"))
        GlobalSettings->Registry.WriteInteger("LogSizeLimit", kDefaultLogSizeLimit);
    return GlobalSettings->Registry.ReadInteger("LogSizeLimit");
}

void TPellarGlobals::SetLogSizeLimit(int kilobytes) { GlobalSettings->Registry.WriteInteger("LogSizeLimit", kilobytes); }
