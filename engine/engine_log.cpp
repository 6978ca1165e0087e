#include "engine/engine_log.h"

#include "engine/log_text.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "ui/date_time.h"

namespace {

const char kServiceLogName[] = "Service.log";
const unsigned kLogTrimIntervalMs = 43200000;  // 12 hours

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

EngineLog::EngineLog(TPellarGlobals& engine) : engine_(engine), trimTimer_(kLogTrimIntervalMs, true) {
    trimTimer_.OnTimer = [this](ui::Timer&) { TrimLog(); };
    Open();
}

void EngineLog::Open() {
    const std::string& folder = engine_.ProgramFolder();
    const std::vector<std::string>& arguments = engine_.Arguments();
    std::string serviceLog = folder + kServiceLogName;
    std::string userLog = folder + "Pellar - " + engine_.UserName() + ".log";
    if (!FileExists(serviceLog)) LogFile::Ensure(serviceLog);
    if (arguments.empty() && !FileExists(userLog)) LogFile::Ensure(userLog);
    bool service = !arguments.empty() && arguments[0] == "-service";
    // A log that cannot be opened (a folder without write access) leaves the program running
    // without a file log: it must still work, and "-uninstall" must still remove it.
    file_.Open(service ? serviceLog : userLog);
    Log("***Logging started.***");
}

void EngineLog::Close() {
    trimTimer_.SetEnabled(false);
    Log("***Logging ending.***");
    file_.Close();
}

void EngineLog::Log(const std::string& message) {
    engine_.Front().AddLogLine(message);
    if (file_.IsOpen()) file_.Append(LogFileLine(Stamp(engine_.Clock()), message));
}

void EngineLog::TrimLog() { file_.Trim(LogLimitBytes(GetLogSizeLimit())); }

int EngineLog::GetLogSizeLimit() {
    return GlobalSettings->ReadNumber("LogSizeLimit", kDefaultLogSizeLimit, TGlobals::Missing::StoreDefault);
}

void EngineLog::SetLogSizeLimit(int kilobytes) { GlobalSettings->Registry.WriteInteger("LogSizeLimit", kilobytes); }
