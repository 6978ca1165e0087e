// The one sender of every HTTP request of the program: the schedule gate, the bound local address,
// the proxy, the alternate port and the dial-up guard apply to all of them alike.
#include <exception>

#include "base/markup_text.h"
#include "base/stream.h"
#include "engine/schedule.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "net/http_client.h"

namespace {

const char kInternetSettingsKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

const char kScheduleNotice[] =
    "<img index=18> Access not allowed at this time due to scheduling, will retry at the top of the hour.  To change "
    "scheduling options, click <a name=schedulingoptions hint=\"Click here to edit your scheduling options.\">here</a>.";

// While a request starts, the system must not dial a connection of its own accord: the user's
// "EnableAutodial" value is renamed away and back. The shared registry object is moved for that
// and returns to its root and key whatever happens meanwhile.
class DialUpGuard {
public:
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
            if (registry_.ValueExists("OldEnableAutodial")) registry_.RenameValue("OldEnableAutodial", "EnableAutodial");
        } catch (const ui::RegistryError&) {
            // The value stays renamed; the settings key below must be restored all the same.
        }
        registry_.SetRootKey(root_);
        registry_.CloseKey();
        registry_.OpenKey("\\" + path_, false);
    }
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

void TPellarGlobals::CreateBatchClient() {
    BatchClient = std::make_unique<THttpClient>();
    BatchClient->Agent = "Pellar " + std::string(VersionString);
    BatchClient->NoCache = true;
    BatchClient->OnRequestDone = [this](THttpClient& sender, THttpRequest type, uint16_t error) {
        BatchClientRequestDone(sender, type, error);
    };
}

void TPellarGlobals::DestroyBatchClient() {
    if (!BatchClient) return;
    BatchClient->OnRequestDone = nullptr;
    BatchClient->Abort();
    BatchClient.reset();
    batchStream_.reset();
}

void TPellarGlobals::SendRequest(THttpClient& client, bool obeySchedule) {
    if (client.State() != hcsIdle) return;
    if (obeySchedule && GetUseScheduleList() && ScheduleBlocks(client)) return;
    ScheduleNoticeHour = -1;
    if (!BindLocalAddress(client)) return;
    FrontEnd().RequestStarting();
    client.Proxy = GlobalSettings->GetProxyAddress();
    client.ProxyPort = GlobalSettings->GetProxyPort();
    client.ProxyUsername = GlobalSettings->GetProxyUsername();
    client.ProxyPassword = GlobalSettings->GetProxyPassword();
    if (GlobalSettings->GetAltPort()) ReplaceFirst(client.URL, "8245", "80");
    StartRequest(client);
}

bool TPellarGlobals::ScheduleBlocks(THttpClient& client) {
    SYSTEMTIME now = Clock();
    int day = MondayFirstDay(now.wDayOfWeek);
    if (ScheduleAllows(GetScheduleList(), day, now.wHour)) return false;
    if (client.OnRequestDone) client.OnRequestDone(client, THttpRequest::Get, ErrScheduleBlocked);
    int slot = now.wHour + 1;
    if (ScheduleNoticeHour != slot) {
        Log(kScheduleNotice);
        ScheduleNoticeHour = slot;
    }
    return true;
}

bool TPellarGlobals::BindLocalAddress(THttpClient& client) {
    int index = GetConAdapter();
    if (index == -1) {
        client.LocalAddr = "0.0.0.0";
        return true;
    }
    std::vector<std::string> addresses = GetAdapterIPs(false);
    std::string address = index < static_cast<int>(addresses.size()) ? addresses[index] : "0.0.0.0";
    if (address == "0.0.0.0" || address == "127.0.0.1") {
        if (client.OnRequestDone) client.OnRequestDone(client, THttpRequest::Get, ErrBadAdapter);
        return false;
    }
    client.LocalAddr = address;
    return true;
}

void TPellarGlobals::StartRequest(THttpClient& client) {
    std::string failure;
    {
        std::unique_ptr<DialUpGuard> guard;
        if (!GetAllowAutodial()) guard = std::make_unique<DialUpGuard>(GlobalSettings->Registry);
        try {
            client.StartGet();
        } catch (const std::exception& e) {
            failure = e.what();
            if (failure.empty()) failure = "unknown error";
        } catch (...) {
            failure = "unknown error";
        }
    }
    if (failure.empty()) return;
    // The handler runs after the guard has put the settings key back: it may send again.
    Log("<img index=2> The request could not be started: " + EscapeMarkup(failure));
    if (client.State() != hcsIdle) {
        client.Abort();  // its request-done event reports the failure
        return;
    }
    client.Abort();  // closes a connection left open by an earlier reply
    if (client.OnRequestDone) client.OnRequestDone(client, THttpRequest::Get, ErrStartFailed);
}
