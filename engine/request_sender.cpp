/*
 * Starts every HTTP GET after a series of gates, in order: a busy client, the schedule, the local
 * adapter address, then the proxy settings and the alternate port, then the start itself under an
 * optional DialUpGuard. Each refusal reaches the caller through the client's PostRequestDone with
 * an error code, so success and failure end in the same request-done handler. StartRequest catches
 * whatever StartGet throws, logs it and makes sure a request-done event still follows. The
 * engine's ScheduleNoticeHour is state shared across calls that keeps the schedule notice to one
 * log line per blocked hour.
 */
#include "engine/request_sender.h"

#include <exception>
#include <memory>

#include "base/markup_text.h"
#include "engine/schedule.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "net/http_client.h"

namespace {

const char kInternetSettingsKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Logged by ScheduleBlocks at most once per blocked hour; its icon matches kIconScheduleBlocked.
const char kScheduleNotice[] =
    "<img index=18> Access not allowed at this time due to scheduling, will retry at the top of the hour.  To change "
    "scheduling options, click <a name=schedulingoptions hint=\"Click here to edit your scheduling options.\">here</a>.";

// While a request starts, the system must not dial a connection of its own accord: the user's
// "EnableAutodial" value is renamed away and back. The shared registry object is moved for that
// and returns to its root and key whatever happens meanwhile.
class DialUpGuard {
public:
    // The root and path are saved before the shared registry object is moved to HKEY_CURRENT_USER,
    // so the destructor can put it back.
    explicit DialUpGuard(ui::Registry& registry)
        : registry_(registry), root_(registry.RootKey()), path_(registry.CurrentPath()) {
        registry_.SetRootKey(HKEY_CURRENT_USER);
        registry_.CloseKey();
        try {
            if (registry_.OpenKey(kInternetSettingsKey, false) && registry_.ValueExists("EnableAutodial"))
                registry_.RenameValue("EnableAutodial", "OldEnableAutodial");
        } catch (const ui::RegistryError&) {
            // A value that cannot be renamed stays; the request is sent all the same.
        }
    }
    ~DialUpGuard() {
        try {
            // Checked on the key the constructor left open; when the rename did not happen there
            // is no OldEnableAutodial to restore.
            if (registry_.ValueExists("OldEnableAutodial")) registry_.RenameValue("OldEnableAutodial", "EnableAutodial");
        } catch (const ui::RegistryError&) {
            // The value stays renamed; the settings key below must be restored all the same.
        }
        registry_.SetRootKey(root_);
        registry_.CloseKey();
        // Reopens the saved path under the saved root without creating it.
        registry_.OpenKey("\\" + path_, false);
    }
    // Not copyable: two guards would restore the same saved state twice.
    DialUpGuard(const DialUpGuard&) = delete;
    DialUpGuard& operator=(const DialUpGuard&) = delete;

private:
    ui::Registry& registry_;
    HKEY root_;
    std::string path_;
};

void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

}  // namespace

// Both conditions count, so a client whose reply stream is still assigned is busy even after its
// state returns to idle.
bool ClientBusy(const THttpClient& client) { return client.State() != hcsIdle || client.ReceiveStream != nullptr; }

void RequestSender::SendRequest(THttpClient& client, bool obeySchedule) {
    // A busy client gets no request and no request-done event.
    if (client.State() != hcsIdle) return;
    // The schedule is consulted only when the caller asks for it and the engine has its schedule
    // list enabled.
    if (obeySchedule && engine_.GetUseScheduleList() && ScheduleBlocks(client)) return;
    // Cleared once the gate is passed, so a later blocked hour logs its notice again.
    engine_.ScheduleNoticeHour = -1;
    if (!BindLocalAddress(client)) return;
    engine_.Front().RequestStarting();
    client.Proxy = GlobalSettings->GetProxyAddress();
    client.ProxyPort = GlobalSettings->GetProxyPort();
    client.ProxyUsername = GlobalSettings->GetProxyUsername();
    client.ProxyPassword = GlobalSettings->GetProxyPassword();
    // Only the first "8245" is replaced; a URL without it is left unchanged.
    if (GlobalSettings->GetAltPort()) ReplaceFirst(client.URL, "8245", "80");
    StartRequest(client);
}

bool RequestSender::ScheduleBlocks(THttpClient& client) {
    SYSTEMTIME now = engine_.Clock();
    // The system's Sunday 0 becomes 7, matching the schedule's Monday-first rows.
    int day = MondayFirstDay(now.wDayOfWeek);
    if (ScheduleAllows(engine_.GetScheduleList(), day, now.wHour)) return false;
    client.PostRequestDone(THttpRequest::Get, ErrScheduleBlocked);
    // The slot is the next hour, so checks at 10:05 and 10:40 both give 11 and log the notice
    // once.
    int slot = now.wHour + 1;
    if (engine_.ScheduleNoticeHour != slot) {
        engine_.Log(kScheduleNotice);
        engine_.ScheduleNoticeHour = slot;
    }
    return true;
}

bool RequestSender::BindLocalAddress(THttpClient& client) {
    int index = engine_.GetConAdapter();
    // -1 means no adapter is chosen, so the request binds to any local address.
    if (index == -1) {
        client.LocalAddr = "0.0.0.0";
        return true;
    }
    std::vector<std::string> addresses = engine_.GetAdapterIPs(false);
    std::string address = index < static_cast<int>(addresses.size()) ? addresses[index] : "0.0.0.0";
    if (address == "0.0.0.0" || address == "127.0.0.1") {
        client.PostRequestDone(THttpRequest::Get, ErrBadAdapter);
        return false;
    }
    client.LocalAddr = address;
    return true;
}

void RequestSender::StartRequest(THttpClient& client) {
    std::string failure;
    {
        // The guard lives in this inner scope, so autodial is restored before the failure is
        // logged or reported.
        std::unique_ptr<DialUpGuard> guard;
        if (!engine_.GetAllowAutodial()) guard = std::make_unique<DialUpGuard>(GlobalSettings->Registry);
        try {
            client.StartGet();
        } catch (const std::exception& e) {
            failure = e.what();
            // An exception whose what() is empty still gets a readable message.
            if (failure.empty()) failure = "unknown error";
        } catch (...) {
            failure = "unknown error";
        }
    }
    if (failure.empty()) return;
    engine_.Log("<img index=2> The request could not be started: " + EscapeMarkup(failure));
    // A client that left idle got far enough to raise its own request-done event, so only the
    // abort is needed.
    if (client.State() != hcsIdle) {
        client.Abort();  // its request-done event reports the failure
        return;
    }
    client.Abort();  // closes a connection left open by an earlier reply
    client.PostRequestDone(THttpRequest::Get, kErrStartFailed);
}
