/*
 * Builds the process-wide engine object and carries out the engine operations that are not
 * forwarded inline: the address kept for updates, the request URLs, retry timing, the "-once"
 * check and the engine's own settings. Every setting goes through the global settings store, which
 * must exist from CreateUpdateEngine until after FreeUpdateEngine. Front-end calls go through
 * Front(), which falls back to an inert front end when none is registered, so engine code never
 * checks for null. The default constructor gathers the executable's folder and arguments and hands
 * them to the second constructor, which also reads the user name and installs the local clock.
 */
#include "engine/update_engine.h"

#include <cstdlib>

#include "base/ascii_text.h"
#include "base/markup_text.h"
#include "engine/program_window.h"
#include "engine/schedule.h"
#include "engine/settings.h"
#include "engine/tasks.h"
#include "engine/update_query.h"
#include "net/http_client.h"
#include "ui/timer.h"

TPellarGlobals* UpdateEngine = nullptr;

namespace {

// The engine's stand-in front end while none is registered: the uninstaller and a second start.
class NoFrontEnd : public FrontEnd {
public:
    void SetIPMode(bool) override {}
    TUpdateItem* FindItem(const std::string&, bool) override { return nullptr; }
    // A real timer, so ArmRetry has something to arm while no window has registered a front end.
    ui::Timer& RetryTimer() override { return retryTimer_; }

private:
    ui::Timer retryTimer_{kRetryIntervalMs, false};
};

// Cuts just after the last backslash, so the folder keeps its trailing backslash; a path without
// one gives npos + 1, which wraps to 0, and an empty folder.
std::string ExecutableFolder() {
    std::string path = ProgramPath();
    return path.substr(0, path.find_last_of('\\') + 1);
}

// __argc and __argv are the C runtime's view of the command line; starting at index 1 drops the
// program name, as the second constructor expects.
std::vector<std::string> ProcessArguments() {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
    return arguments;
}

// The buffer has 256 bytes but only 255 are offered, so a zero always ends the text; a failed
// call, such as one for a longer name, gives an empty name.
std::string WindowsUserName() {
    char name[256] = {};
    DWORD size = 255;
    if (!GetUserNameA(name, &size)) return "";
    return name;
}

SYSTEMTIME LocalTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

// Each settings accessor below dereferences the global store without a check.
TGlobals& Settings() { return *GlobalSettings; }

}  // namespace

TPellarGlobals::TPellarGlobals() : TPellarGlobals(ExecutableFolder(), ProcessArguments()) {}

// Members are built in their declared order, not the order written here: folder, arguments, user
// name, the two front-end members, then adapters, sender, host updates and the log. The parts
// receive *this before the constructor body runs.
TPellarGlobals::TPellarGlobals(const std::string& programFolder, const std::vector<std::string>& arguments)
    : Clock(LocalTime),
      programFolder_(programFolder),
      arguments_(arguments),
      userName_(WindowsUserName()),
      noFrontEnd_(std::make_unique<NoFrontEnd>()),
      sender_(*this),
      hostUpdates_(*this),
      log_(*this) {}

// The batch client goes first, while the log can still record; clearing frontEnd_ makes Front()
// return the inert front end for the rest of the teardown.
TPellarGlobals::~TPellarGlobals() {
    hostUpdates_.DestroyBatchClient();
    frontEnd_ = nullptr;  // the closing line goes to the file only
    log_.Close();
}

void TPellarGlobals::SetFrontEnd(FrontEnd* frontEnd) { frontEnd_ = frontEnd; }

// Callers always get a front end: the inert one is owned by the engine and lives as long as it.
FrontEnd& TPellarGlobals::Front() { return frontEnd_ ? *frontEnd_ : *noFrontEnd_; }

// Only ErrScheduleBlocked waits for the top of the hour; any other code, including the generic
// failure 1 that a reply without a code produces, uses the fixed kRetryIntervalMs.
void TPellarGlobals::ArmRetry(ui::Timer& timer, int error) {
    timer.SetInterval(error == ErrScheduleBlocked ? static_cast<unsigned>(MsToTopOfHour()) : kRetryIntervalMs);
    timer.SetEnabled(true);
}

// Reads the injectable clock, so a test clock changes the result; the arithmetic is in the free
// function of the same name, reached with :: because this member hides it.
int TPellarGlobals::MsToTopOfHour() {
    SYSTEMTIME now = Clock();
    return ::MsToTopOfHour(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
}

void TPellarGlobals::SetCurrentIP(const std::string& ip) {
    CurrentIP = ip;
    Log("Current IP address found, using " + EscapeMarkup(ip) + " for updates.");
    std::vector<std::string> local = GetAdapterIPs(false);
    bool internal = false;
    for (const std::string& address : local) internal = internal || address == ip;
    FrontEnd& front = Front();
    front.SetTrayHint(ProgramWindowCaption() + ": " + ip);
    front.SetIPMode(internal);
}

std::string TPellarGlobals::AddressForUpdates(const std::string& echoed) {
    int adapter = GetAdapter();
    if (adapter == -1) return echoed;
    std::vector<std::string> local = GetAdapterIPs(false);
    return adapter < static_cast<int>(local.size()) ? local[adapter] : echoed;
}

// Returning true tells the caller that the hosts need an update.
bool TPellarGlobals::TakeEchoedAddress(const std::string& echoed) {
    if (echoed == CurrentIP) {
        SetCurrentIP(CurrentIP);  // re-arms the right watcher
        return false;
    }
    SetCurrentIP(AddressForUpdates(echoed));
    return true;
}

std::string TPellarGlobals::EchoUrl() { return EchoPageUrl(Settings().GetServerHost()); }

// User name and password are escaped here, so characters in them cannot split the query string.
std::string TPellarGlobals::UpdateQuery() {
    return UpdateQueryHead(Settings().GetServerHost(), Settings().EscapeUrlChars(Settings().GetUsername()),
                           Settings().EscapeUrlChars(Settings().GetPassword()));
}

// The adapter address is added before scrambling, so it travels inside the scrambled request; an
// out-of-range adapter index adds nothing.
std::string TPellarGlobals::UpdateRequest(const std::string& query) {
    std::string url = query;
    int adapter = GetAdapter();
    if (adapter != -1) {
        std::vector<std::string> addresses = GetAdapterIPs(false);
        if (adapter < static_cast<int>(addresses.size())) url += "&ip=" + addresses[adapter];
    }
    return Settings().ScrambleRequest(url);
}

// Only the first argument counts. Bytes up to and including the space, control characters among
// them, are trimmed on both ends before a case-folded compare, so " -ONCE " matches while "-once2"
// does not.
bool TPellarGlobals::OnceRequested() const {
    if (arguments_.empty()) return false;
    std::string first = arguments_[0];
    size_t begin = 0, end = first.size();
    while (begin < end && static_cast<unsigned char>(first[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(first[end - 1]) <= ' ') --end;
    return AsciiLowerCase(first.substr(begin, end - begin)) == "-once";
}

// The member only supplies the current address and the front end's choice of whether every task
// runs; ::RunTasks does the work.
void TPellarGlobals::RunTasks() { ::RunTasks(CurrentIP, Front().RunsEveryTask()); }

// With StoreDefault, a missing value is written back, so the registry holds the default after the
// first read.
std::string TPellarGlobals::GetExternalUpdate() {
    return Settings().ReadNumberText("ExternalUpdate", std::to_string(kDefaultExternalUpdateMs),
                                     TGlobals::Missing::StoreDefault);
}

void TPellarGlobals::SetExternalUpdate(const std::string& milliseconds) {
    Settings().Registry.WriteString("ExternalUpdate", milliseconds);
    Front().ExternalUpdateChanged(milliseconds);
}

int TPellarGlobals::GetPellarHeight() { return Settings().ReadNumber("PellarHeight", 0); }
void TPellarGlobals::SetPellarHeight(int value) { Settings().Registry.WriteInteger("PellarHeight", value); }
int TPellarGlobals::GetPellarLeft() { return Settings().ReadNumber("PellarLeft", 0); }
void TPellarGlobals::SetPellarLeft(int value) { Settings().Registry.WriteInteger("PellarLeft", value); }
int TPellarGlobals::GetPellarTop() { return Settings().ReadNumber("PellarTop", 0); }
void TPellarGlobals::SetPellarTop(int value) { Settings().Registry.WriteInteger("PellarTop", value); }
int TPellarGlobals::GetPellarWidth() { return Settings().ReadNumber("PellarWidth", 0); }
void TPellarGlobals::SetPellarWidth(int value) { Settings().Registry.WriteInteger("PellarWidth", value); }

// With nothing stored, the default is read from the current front end each time, so it differs
// between a window and the inert front end.
int TPellarGlobals::GetPellarSplitter() { return Settings().ReadNumber("PellarSplitter", Front().ConsolePanelHeight()); }
void TPellarGlobals::SetPellarSplitter(int value) { Settings().Registry.WriteInteger("PellarSplitter", value); }

// Whether stored or defaulted, the bytes pass through ScheduleFromStored before they are returned.
std::string TPellarGlobals::GetScheduleList() {
    return ScheduleFromStored(Settings().ReadBytes("ScheduleList", DefaultSchedule()));
}
void TPellarGlobals::SetScheduleList(const std::string& schedule) {
    Settings().Registry.WriteBinaryData("ScheduleList", schedule);
}

// Unlike the other flags, a missing value here is stored with its default on first read.
bool TPellarGlobals::GetUseScheduleList() {
    return Settings().ReadFlag("UseScheduleList", false, TGlobals::Missing::StoreDefault);
}
void TPellarGlobals::SetUseScheduleList(bool value) { Settings().Registry.WriteBool("UseScheduleList", value); }

bool TPellarGlobals::GetAllowAutodial() { return Settings().ReadFlag("AllowAutodial", false); }
void TPellarGlobals::SetAllowAutodial(bool value) { Settings().Registry.WriteBool("AllowAutodial", value); }

bool TPellarGlobals::GetAllowSmoothScrolling() { return Settings().ReadFlag("AllowSmoothScrolling", true); }
// The front end hears of the change only after the write, so it sees the new stored value.
void TPellarGlobals::SetAllowSmoothScrolling(bool value) {
    Settings().Registry.WriteBool("AllowSmoothScrolling", value);
    Front().SmoothScrollingChanged(value);
}

bool TPellarGlobals::GetStayOnline() { return Settings().ReadFlag("StayOnline", false); }
void TPellarGlobals::SetStayOnline(bool value) { Settings().Registry.WriteBool("StayOnline", value); }

// A second call keeps the existing engine, so there is only ever one at a time.
void CreateUpdateEngine() {
    if (!UpdateEngine) UpdateEngine = new TPellarGlobals();
}

// Deleting null does nothing, so a second free is harmless; clearing the pointer lets
// CreateUpdateEngine build a new engine.
void FreeUpdateEngine() {
    delete UpdateEngine;
    UpdateEngine = nullptr;
}
