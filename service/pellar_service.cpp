#include "service/pellar_service.h"

#include <cstdlib>

#include "base/markup_text.h"
#include "base/stream.h"
#include "engine/front_end.h"
#include "engine/intervals.h"
#include "engine/keep_alive.h"
#include "engine/program_window.h"
#include "engine/request_sender.h"
#include "engine/settings.h"
#include "engine/stored_hosts.h"
#include "engine/update_engine.h"
#include "engine/update_item.h"
#include "engine/update_query.h"
#include "net/http_client.h"
#include "ui/application.h"

TOrvanePellarService* OrvanePellarService = nullptr;

namespace {

// Posted by the start event to the main thread: run the first address check there.
const UINT kFirstCheckMessage = WM_APP + 1;
// How long a start or stop notice may wait for the window program to take it.
const unsigned kNotifyTimeoutMs = 5000;

void WINAPI ServiceControlHandler(DWORD code) {
    if (OrvanePellarService) OrvanePellarService->Controller(code);
}

// The service shows no box: an error that reaches the message loop is logged, and it runs on.
void LogError(const std::exception& error) {
    UpdateEngine->Log("<img index=2> Unexpected error: " + EscapeMarkup(error.what()));
}

}  // namespace

// What the engine calls back into while the service runs.
class ServiceFrontEnd : public FrontEnd {
public:
    explicit ServiceFrontEnd(TOrvanePellarService& service) : service_(service) {}

    void SetIPMode(bool internal) override { service_.SetIPMode(internal); }
    TUpdateItem* FindItem(const std::string& name, bool isGroup) override {
        return service_.FindUpdateItem(name, isGroup);
    }
    ui::Timer& RetryTimer() override { return service_.UpdateAllTimer; }
    bool Stopping() override { return service_.Stopping || FrontEnd::Stopping(); }
    void ProcessMessages() override { ServiceProcessMessages(); }

private:
    TOrvanePellarService& service_;
};

void ServiceProcessMessages() {
    bool quit = false;
    ui::PeekAndDispatch(quit);
    // The main loop must still see the quit once the wait that pumped here has ended.
    if (quit) PostQuitMessage(0);
}

TOrvanePellarService::TOrvanePellarService()
    : ui::Service(ServiceName),
      mainThread_([this](UINT msg, WPARAM wParam, LPARAM lParam) { return MainThreadMessage(msg, wParam, lParam); }) {
    IPGrabber = std::make_unique<THttpClient>();
    IPGrabber->Agent = std::string("Pellar Service ") + VersionString;
    IPGrabber->NoCache = false;
    IPGrabber->LocalAddr = "0.0.0.0";
    IPGrabber->ProxyPort = "80";
    IPGrabber->OnRequestDone = [this](THttpClient& sender, THttpRequest type, uint16_t error) {
        IPGrabberRequestDone(sender, type, error);
    };
    StayOnlineClient = std::make_unique<THttpClient>();
    StayOnlineClient->Agent = "Mozilla/3.0 (compatible)";
    StayOnlineClient->NoCache = true;
    StayOnlineClient->OnRequestDone = [this](THttpClient& sender, THttpRequest type, uint16_t error) {
        StayOnlineClientRequestDone(sender, type, error);
    };
    RetryGrabberTimer.OnTimer = [this](ui::Timer& t) { RetryGrabberTimerTimer(t); };
    IPWatcher.OnTimer = [this](ui::Timer& t) { IPWatcherTimer(t); };
    ExternalIPWatcher.OnTimer = [this](ui::Timer& t) { ExternalIPWatcherTimer(t); };
    UpdateAllTimer.OnTimer = [this](ui::Timer& t) { UpdateAllTimerTimer(t); };
    StayOnlineTimer.OnTimer = [this](ui::Timer& t) { StayOnlineTimerTimer(t); };
    OnStart = [this](ui::Service& sender, bool& started) { ServiceStart(sender, started); };
    OnStop = [this](ui::Service& sender, bool& stopped) { ServiceStop(sender, stopped); };

    Stopping = false;
    // A retired version keeps its first interval until the watcher's first tick reads the setting.
    if (!GlobalSettings->Registry.ValueExists(std::string("Expired") + VersionString))
        ExternalIPWatcher.SetInterval(ExternalUpdateInterval(UpdateEngine->GetExternalUpdate()));

    frontEnd_ = std::make_unique<ServiceFrontEnd>(*this);
    UpdateEngine->SetFrontEnd(frontEnd_.get());
    previousOnException_ = ui::Application::Get().OnException;
    ui::Application::Get().OnException = LogError;
}

TOrvanePellarService::~TOrvanePellarService() {
    ui::Application::Get().OnException = previousOnException_;
    UpdateEngine->SetFrontEnd(nullptr);
    ClearHostItems();
    // A request still in flight ends before the stream that it writes to.
    IPGrabber.reset();
    StayOnlineClient.reset();
}

ui::Service::ControlHandler TOrvanePellarService::GetControlHandler() { return &ServiceControlHandler; }

// Service thread.
void TOrvanePellarService::ServiceStart(ui::Service&, bool& started) {
    NotifyGUI(1, 1);
    started = true;
    PostMessageA(mainThread_.Handle(), kFirstCheckMessage, 0, 0);
}

// Service thread.
void TOrvanePellarService::ServiceStop(ui::Service&, bool& stopped) {
    NotifyGUI(1, 2);
    Stopping = true;
    stopped = true;
}

LRESULT TOrvanePellarService::MainThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kFirstCheckMessage) {
        CheckRemoteIP();
        return 0;
    }
    return mainThread_.Default(msg, wParam, lParam);
}

void TOrvanePellarService::NotifyGUI(WPARAM wParam, LPARAM lParam) {
    if (HWND window = FindProgramWindow())
        SendToProgramWindow(window, WM_SERVICESTATUS, wParam, lParam, kNotifyTimeoutMs);
}

void TOrvanePellarService::SetIPMode(bool internal) {
    IPWatcher.SetEnabled(internal);
    ExternalIPWatcher.SetEnabled(!internal);
}

void TOrvanePellarService::CheckRemoteIP() {
    if (ClientBusy(*IPGrabber)) {
        ui::PollOptions options;
        options.Pump = ServiceProcessMessages;
        options.GiveUp = [this] { return Stopping.load(); };
        if (!ui::PollWithMessages([this] { return !ClientBusy(*IPGrabber); }, options) || Stopping) return;
    }
    UpdateEngine->Log("Checking Remote IP Address.");
    grabberStream_ = std::make_unique<MemoryStream>();
    IPGrabber->ReceiveStream = grabberStream_.get();
    IPGrabber->URL = UpdateEngine->EchoUrl();
    UpdateEngine->SendRequest(*IPGrabber, true);
}

void TOrvanePellarService::IPGrabberRequestDone(THttpClient& sender, THttpRequest, uint16_t error) {
    std::optional<std::string> address;
    if (error == 0 && grabberStream_) address = EchoedAddress(sender.StatusCode(), grabberStream_->Data());
    if (address) {
        RetryGrabberTimer.SetEnabled(false);
        if (UpdateEngine->TakeEchoedAddress(*address)) UpdateAllTimer.SetEnabled(true);
    } else {
        // A short or unreadable body is a failure too, though the transfer reported none.
        int failure = error != 0 ? error : 1;
        UpdateEngine->ArmRetry(RetryGrabberTimer, failure);
        if (failure != ErrScheduleBlocked)
            UpdateEngine->Log("Error connecting to server to check IP address.  Will retry in " +
                              std::to_string(RetryGrabberTimer.Interval() / 1000) + " seconds.");
    }
    // An idle client without a stream is what the waits for it look for.
    sender.ReceiveStream = nullptr;
    grabberStream_.reset();
}

void TOrvanePellarService::RetryGrabberTimerTimer(ui::Timer&) {
    RetryGrabberTimer.SetEnabled(false);
    CheckRemoteIP();
}

void TOrvanePellarService::IPWatcherTimer(ui::Timer&) {
    if (FindProgramWindow()) return;  // the window program checks the address while it runs
    std::vector<std::string> local = UpdateEngine->GetAdapterIPs(false);
    for (const auto& ip : local)
        if (ip == UpdateEngine->CurrentIP) return;
    IPWatcher.SetEnabled(false);
    CheckRemoteIP();
}

void TOrvanePellarService::ExternalIPWatcherTimer(ui::Timer&) {
    if (FindProgramWindow()) return;
    ExternalIPWatcher.SetEnabled(false);
    ExternalIPWatcher.SetInterval(ExternalUpdateInterval(UpdateEngine->GetExternalUpdate()));
    CheckRemoteIP();
}

void TOrvanePellarService::UpdateAllTimerTimer(ui::Timer&) {
    UpdateAllTimer.SetEnabled(false);
    UpdateAllTimer.SetInterval(100);
    // A running batch holds the items it was given, so the list is not rebuilt under it.
    if (ClientBusy(*UpdateEngine->BatchClient) || UpdateEngine->UpdateRunning()) {
        UpdateAllTimer.SetInterval(5000);
        UpdateAllTimer.SetEnabled(true);
        return;
    }
    LoadHostItems(ReadStoredHosts());
    ApplyCheckedList();
    std::vector<TUpdateItem*> items;
    for (const auto& item : HostItems)
        if (item && item->Checked) items.push_back(item.get());
    UpdateEngine->UpdateHosts(items, true);
}

void TOrvanePellarService::StayOnlineTimerTimer(ui::Timer&) {
    if (!UpdateEngine->GetStayOnline() || ClientBusy(*StayOnlineClient)) return;
    StayOnlineClient->URL = KeepAliveUrl(std::rand() % kKeepAliveSlots, StayOnlineClient->URL);
    stayOnlineStream_ = std::make_unique<MemoryStream>();
    StayOnlineClient->ReceiveStream = stayOnlineStream_.get();
    UpdateEngine->SendRequest(*StayOnlineClient, true);
}

void TOrvanePellarService::StayOnlineClientRequestDone(THttpClient& sender, THttpRequest, uint16_t) {
    // The keep-alive only keeps the line busy: its reply and its failures do not matter.
    sender.ReceiveStream = nullptr;
    stayOnlineStream_.reset();
}

std::string TOrvanePellarService::ReadStoredHosts() { return GlobalSettings->ReadText("Hosts", ""); }

void TOrvanePellarService::ClearHostItems() {
    while (!HostItems.empty()) HostItems.pop_back();
}

void TOrvanePellarService::LoadHostItems(const std::string& text) {
    ClearHostItems();
    for (auto& entry : ParseStoredHosts(text)) {
        auto item = std::make_unique<TUpdateItem>();
        item->IsGroup = entry.IsGroup;
        item->Name = entry.Name;
        item->Hosts = entry.Hosts;
        HostItems.push_back(std::move(item));
    }
}

TUpdateItem* TOrvanePellarService::FindUpdateItem(const std::string& name, bool isGroup) {
    return FindStoredItem(HostItems, name, isGroup);
}

void TOrvanePellarService::ReadCheckedList(std::vector<std::string>* list) {
    if (!list) return;
    *list = SplitCheckedNames(GlobalSettings->ReadText("Checked", ""));
}

void TOrvanePellarService::ApplyCheckedList() {
    std::vector<std::string> names;
    ReadCheckedList(&names);
    for (const auto& name : names)
        if (TUpdateItem* item = FindCheckedItem(HostItems, name)) item->Checked = true;
}

int RunPellarService() {
    TOrvanePellarService service;
    OrvanePellarService = &service;
    // Started by hand rather than by the service manager, the dispatcher refuses at once and the
    // life ends as quietly as it would after a stop.
    ui::ServiceApplication::Get().Run(service);
    OrvanePellarService = nullptr;
    return 0;
}
