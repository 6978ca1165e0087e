// Address detection: the echo page tells the address by which the computer is reached; in
// internal mode (one of its own addresses) the adapters are watched every 5 seconds, in router
// mode the echo page is asked again every ExternalUpdate milliseconds. A new address starts a
// batch update of the ticked rows. Also the batch timers, the re-enabling of the edit buttons,
// the keep-alive pinger and the address line's clipboard item.
#include <cstdlib>

#include "base/stream.h"
#include "client/main_window.h"
#include "engine/keep_alive.h"
#include "engine/program_window.h"
#include "engine/reply_table.h"
#include "engine/request_sender.h"
#include "engine/update_engine.h"
#include "engine/update_item.h"
#include "engine/update_query.h"
#include "ui/clipboard.h"

void TPellar::SendGet(THttpClient& client, std::unique_ptr<MemoryStream>& stream, const std::string& url,
                      bool obeySchedule) {
    stream = std::make_unique<MemoryStream>();
    client.ReceiveStream = stream.get();
    client.URL = url;
    UpdateEngine->SendRequest(client, obeySchedule);
}

void TPellar::ReleaseReply(THttpClient& client, std::unique_ptr<MemoryStream>& stream) {
    client.ReceiveStream = nullptr;
    stream.reset();
}

void TPellar::Defer(ui::Timer& deferred) {
    if (!Ending()) deferred.SetEnabled(true);
}

// The echo.

void TPellar::CheckRemoteIP() {
    if (Ending()) return;
    if (ClientBusy(IPGrabber)) {
        Defer(deferredEcho_);
        return;
    }
    Label3.SetText("Checking...");
    TrayIcon1.SetHint(ProgramWindowCaption() + ": Checking...");
    UpdateEngine->Log("Checking Remote IP Address.");
    SendGet(IPGrabber, IPGrabberStream, UpdateEngine->EchoUrl(), true);
}

void TPellar::IPGrabberRequestDone(THttpClient& sender, THttpRequest, uint16_t error) {
    // Only a dotted address in a reply of status 200 is an address; an error page is not.
    std::optional<std::string> echoed;
    if (error == 0 && IPGrabberStream) echoed = EchoedAddress(sender.StatusCode(), IPGrabberStream->Data());
    ReleaseReply(sender, IPGrabberStream);
    if (echoed) {
        RetryGrabberTimer.SetEnabled(false);
        // With an adapter chosen, its address is posted: every good check sends it.
        if (*echoed != UpdateEngine->CurrentIP || UpdateEngine->GetAdapter() != -1) {
            UpdateEngine->SetCurrentIP(UpdateEngine->AddressForUpdates(*echoed));
            if (ListView1.Count() <= 2)
                RequestHostList();
            else
                StartUpdateAll();
        } else {
            UpdateEngine->SetCurrentIP(UpdateEngine->CurrentIP);
        }
    } else {
        int failure = error != 0 ? error : 1;
        if (failure == ErrScheduleBlocked) {
            RetryGrabberTimer.SetInterval(static_cast<unsigned>(UpdateEngine->MsToTopOfHour()));
            // The host list meets the same block and shows the stored hosts.
            RequestHostList();
        } else {
            RetryGrabberTimer.SetInterval(kRetryIntervalMs);
            UpdateEngine->Log("Error connecting to server to check IP address.  Will retry in " +
                              std::to_string(RetryGrabberTimer.Interval() / 1000) + " seconds.");
            EndOnceRound();
        }
        RetryGrabberTimer.SetEnabled(true);
    }
    EnableEditTimer.SetEnabled(true);
}

void TPellar::SetIPMode(bool internal) {
    InternalIP = internal;
    Label3.SetText((internal ? "Internal " : "NAT/Router/Proxy ") + UpdateEngine->CurrentIP);
    IPWatcher.SetEnabled(internal);
    ExternalIPWatcher.SetEnabled(!internal);
}

void TPellar::IPWatcherTimer(ui::Timer&) {
    for (const std::string& address : UpdateEngine->GetAdapterIPs(false))
        if (address == UpdateEngine->CurrentIP) return;
    UpdateEngine->Log("IP changed, attempting to grab external address.");
    for (TUpdateItem* item : Items())
        if (item->Checked) SetItemIcon(item->ListItem, kIconRequestRunning);
    IPWatcher.SetEnabled(false);
    CheckRemoteIP();
}

void TPellar::ExternalIPWatcherTimer(ui::Timer&) {
    ExternalIPWatcher.SetEnabled(false);
    CheckRemoteIP();
}

void TPellar::RetryGrabberTimerTimer(ui::Timer&) {
    RetryGrabberTimer.SetEnabled(false);
    CheckRemoteIP();
}

// Batch updates.

void TPellar::StartUpdateAll() { UpdateAll.SetEnabled(true); }

void TPellar::UpdateAllTimer(ui::Timer&) {
    UpdateAll.SetEnabled(false);
    std::vector<TUpdateItem*> items;
    for (TUpdateItem* item : Items())
        if (item->Checked) items.push_back(item);
    if (!items.empty()) UpdateEngine->Log("Updating all checked hosts");
    bool obeySchedule = UpdateAll.Tag != 0;
    // A run asked for while another one is active waits for it inside the engine: that one's
    // caller sees the round end.
    bool ownRun = !UpdateEngine->UpdateRunning();
    UpdateEngine->UpdateHosts(items, obeySchedule);
    UpdateAll.Tag = 1;
    if (ownRun) EndOnceRound();
}

void TPellar::UpdateNow1Click(ui::MenuItem&) {
    UpdateEngine->ScheduleNoticeHour = -1;
    UpdateAll.Tag = 0;
    StartUpdateAll();
}

void TPellar::RetryUpdateTimerTimer(ui::Timer&) {
    RetryUpdateTimer.SetInterval(kRetryIntervalMs);
    RetryUpdateTimer.SetEnabled(false);
    // The rows the server could not be reached for, and those that waited for an allowed hour.
    std::vector<TUpdateItem*> items;
    for (TUpdateItem* item : Items()) {
        int image = item->ListItem->ImageIndex();
        if (item->ListItem->Checked() && (image == kIconUnavailable || image == kIconScheduleBlocked))
            items.push_back(item);
    }
    UpdateEngine->Log("Updating all checked hosts");
    bool obeySchedule = RetryUpdateTimer.Tag != 0;
    UpdateEngine->UpdateHosts(items, obeySchedule);
    RetryUpdateTimer.Tag = 1;
}

void TPellar::EnableEditTimerTimer(ui::Timer&) {
    EnableEditTimer.SetEnabled(false);
    Button1.SetEnabled(true);
    Button2.SetEnabled(true);
    RefreshHostList1->Enabled = true;
    UpdateNow1->Enabled = true;
}

// Keep-alive.

void TPellar::StayOnlineTimerTimer(ui::Timer&) {
    if (ClientBusy(StayOnlineClient)) return;
    std::string url = KeepAliveUrl(std::rand() % kKeepAliveSlots, StayOnlineClient.URL);
    SendGet(StayOnlineClient, StayOnlineStream, url, true);
}

void TPellar::StayOnlineClientRequestDone(THttpClient& sender, THttpRequest, uint16_t) {
    // The reply and its failures do not matter; the buttons that the request disabled come back.
    ReleaseReply(sender, StayOnlineStream);
    EnableEditTimer.SetEnabled(true);
}

void TPellar::CopyIPtoclipboard1Click(ui::MenuItem&) { ui::SetClipboardText(UpdateEngine->CurrentIP); }
