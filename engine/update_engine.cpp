#include "engine/update_engine.h"

#include <cstdlib>

#include "base/markup_text.h"
#include "base/stream.h"
#include "engine/schedule.h"
#include "engine/settings.h"
#include "net/http_client.h"

TPellarGlobals* UpdateEngine = nullptr;

namespace {

const unsigned kLogTrimIntervalMs = 43200000;  // 12 hours

// The engine's stand-in front end while none is registered: the uninstaller and a second start.
class TNoFrontEnd : public TFrontEnd {
public:
    bool IsWindowProgram() const override { return false; }
    void SetIPMode(bool) override {}
    TUpdateItem* FindItem(const std::string&, bool) override { return nullptr; }
    ui::Timer& RetryTimer() override { return retryTimer_; }

private:
    ui::Timer retryTimer_{60000, false};
};

std::string ExecutableFolder() {
    std::string path = ProgramPath();
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::vector<std::string> ProcessArguments() {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
    return arguments;
}

std::string WindowsUserName() {
    char name[256] = {};
    DWORD size = 255;
    if (!GetUserNameA(name, &size)) return "";
    return name;
}

ui::Registry& Settings() { return GlobalSettings->Registry; }

int ReadIntegerOr(const char* name, int fallback) {
    return Settings().DataType(name) == REG_DWORD ? Settings().ReadInteger(name) : fallback;
}

bool ReadBoolOr(const char* name, bool fallback) {
    return Settings().DataType(name) == REG_DWORD ? Settings().ReadBool(name) : fallback;
}

}  // namespace

TPellarGlobals::TPellarGlobals() : TPellarGlobals(ExecutableFolder(), ProcessArguments()) {}

TPellarGlobals::TPellarGlobals(const std::string& programFolder, const std::vector<std::string>& arguments)
    : Clock([] {
          SYSTEMTIME now;
          GetLocalTime(&now);
          return now;
      }),
      programFolder_(programFolder),
      arguments_(arguments),
      noFrontEnd_(std::make_unique<TNoFrontEnd>()) {
    LoadAdapterLibrary();
    CreateBatchClient();
    ScheduleNoticeHour = -1;
    logTrimTimer_ = std::make_unique<ui::Timer>(kLogTrimIntervalMs, true);
    logTrimTimer_->OnTimer = [this](ui::Timer&) { TrimLog(); };
    userName_ = WindowsUserName();
    OpenLog();
}

TPellarGlobals::~TPellarGlobals() {
    logTrimTimer_.reset();
    DestroyBatchClient();
    frontEnd_ = nullptr;  // the closing line goes to the file only
    Log("***Logging ending.***");
    logFile_.Close();
    if (ipHlpApiModule_) FreeLibrary(ipHlpApiModule_);
}

void TPellarGlobals::SetFrontEnd(TFrontEnd* frontEnd) { frontEnd_ = frontEnd; }

TFrontEnd& TPellarGlobals::FrontEnd() { return frontEnd_ ? *frontEnd_ : *noFrontEnd_; }

void TPellarGlobals::SetCurrentIP(const std::string& ip) {
    CurrentIP = ip;
    Log("Current IP address found, using " + EscapeMarkup(ip) + " for updates.");
    std::vector<std::string> local = GetAdapterIPs(false);
    bool internal = false;
    for (const std::string& address : local) internal = internal || address == ip;
    TFrontEnd& front = FrontEnd();
    if (front.IsWindowProgram()) front.SetTrayHint("Orvane Pellar " + std::string(VersionString) + ": " + ip);
    front.SetIPMode(internal);
}

int TPellarGlobals::MsToTopOfHour() {
    SYSTEMTIME now = Clock();
    return ::MsToTopOfHour(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
}

std::string TPellarGlobals::GetExternalUpdate() {
    if (!Settings().ValueExists("ExternalUpdate")) Settings().WriteString("ExternalUpdate", "1800000");
    return Settings().ReadString("ExternalUpdate");
}

void TPellarGlobals::SetExternalUpdate(const std::string& milliseconds) {
    Settings().WriteString("ExternalUpdate", milliseconds);
    FrontEnd().ExternalUpdateChanged(milliseconds);
}

int TPellarGlobals::GetPellarHeight() { return ReadIntegerOr("PellarHeight", 0); }
void TPellarGlobals::SetPellarHeight(int value) { Settings().WriteInteger("PellarHeight", value); }
int TPellarGlobals::GetPellarLeft() { return ReadIntegerOr("PellarLeft", 0); }
void TPellarGlobals::SetPellarLeft(int value) { Settings().WriteInteger("PellarLeft", value); }
int TPellarGlobals::GetPellarTop() { return ReadIntegerOr("PellarTop", 0); }
void TPellarGlobals::SetPellarTop(int value) { Settings().WriteInteger("PellarTop", value); }
int TPellarGlobals::GetPellarWidth() { return ReadIntegerOr("PellarWidth", 0); }
void TPellarGlobals::SetPellarWidth(int value) { Settings().WriteInteger("PellarWidth", value); }

int TPellarGlobals::GetPellarSplitter() {
    return Settings().DataType("PellarSplitter") == REG_DWORD ? Settings().ReadInteger("PellarSplitter")
                                                               : FrontEnd().ConsolePanelHeight();
}
void TPellarGlobals::SetPellarSplitter(int value) { Settings().WriteInteger("PellarSplitter", value); }

std::string TPellarGlobals::GetScheduleList() {
    if (Settings().DataType("ScheduleList") != REG_BINARY) return DefaultSchedule();
    return ScheduleFromStored(Settings().ReadBinaryData("ScheduleList"));
}
void TPellarGlobals::SetScheduleList(const std::string& schedule) {
    Settings().WriteBinaryData("ScheduleList", schedule);
}

bool TPellarGlobals::GetUseScheduleList() {
    if (!Settings().ValueExists("UseScheduleList")) Settings().WriteBool("UseScheduleList", false);
    return Settings().ReadBool("UseScheduleList");
}
void TPellarGlobals::SetUseScheduleList(bool value) { Settings().WriteBool("UseScheduleList", value); }

bool TPellarGlobals::GetAllowAutodial() { return ReadBoolOr("AllowAutodial", false); }
void TPellarGlobals::SetAllowAutodial(bool value) { Settings().WriteBool("AllowAutodial", value); }

bool TPellarGlobals::GetAllowSmoothScrolling() { return ReadBoolOr("AllowSmoothScrolling", true); }
void TPellarGlobals::SetAllowSmoothScrolling(bool value) {
    Settings().WriteBool("AllowSmoothScrolling", value);
    FrontEnd().SmoothScrollingChanged(value);
}

bool TPellarGlobals::GetStayOnline() { return ReadBoolOr("StayOnline", false); }
void TPellarGlobals::SetStayOnline(bool value) { Settings().WriteBool("StayOnline", value); }

void CreateUpdateEngine() {
    if (!UpdateEngine) UpdateEngine = new TPellarGlobals();
}

void FreeUpdateEngine() {
    delete UpdateEngine;
    UpdateEngine = nullptr;
}
