// Single-row updates: one host or group, on a client of its own, ignoring the schedule.
#include "engine/update_item.h"

#include <map>

#include "base/markup_text.h"
#include "base/stream.h"
#include "engine/program_window.h"
#include "engine/reply_table.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "engine/update_query.h"
#include "net/http_client.h"

namespace {

// Every live row by its WM_ITEMDONE number (main thread only).
std::map<WPARAM, TUpdateItem*>& LiveItems() {
    static std::map<WPARAM, TUpdateItem*> items;
    return items;
}

WPARAM NextItemId() {
    static WPARAM next = 0;
    return ++next;
}

// A single-row reply's code is read from its first 255 bytes.
const size_t kSingleReplyBytes = 255;

}  // namespace

TUpdateItem::TUpdateItem() : id_(NextItemId()) { LiveItems()[id_] = this; }

TUpdateItem::~TUpdateItem() {
    LiveItems().erase(id_);
    CancelRequest();
}

TUpdateItem* TUpdateItem::FromItemDone(WPARAM wParam) {
    auto found = LiveItems().find(wParam);
    return found == LiveItems().end() ? nullptr : found->second;
}

void TUpdateItem::CancelRequest() {
    if (!Client) return;
    Client->Abort();
    Client.reset();
    replyStream_.reset();
}

void TUpdateItem::LogReply(int code) {
    ReplyText text = ReplyTextFor(code, Name, kRetryIntervalMs / 1000);
    if (!text.Logged) return;
    UpdateEngine->Log(text.Line);
    UpdateEngine->Front().SetItemIcon(*this, text.Icon);
}

void TUpdateItem::UpdateNow() {
    if (Client) return;
    Client = std::make_unique<THttpClient>();
    Client->Agent = "Pellar " + std::string(VersionString);
    Client->NoCache = true;
    Client->OnRequestDone = [this](THttpClient& sender, THttpRequest type, uint16_t error) {
        ClientRequestDone(sender, type, error);
    };
    FrontEnd& front = UpdateEngine->Front();
    front.SetItemIcon(*this, kIconRequestRunning);
    UpdateEngine->Log((IsGroup ? "Updating group: " : "Updating host: ") + EscapeMarkup(Name));
    replyStream_ = std::make_unique<MemoryStream>();
    Client->ReceiveStream = replyStream_.get();
    Client->URL = UpdateEngine->UpdateRequest(UpdateEngine->UpdateQuery() + RowParameter(IsGroup, Name));
    // A row that the user ticks is sent at once, whatever the schedule says.
    UpdateEngine->SendRequest(*Client, false);
}

void TUpdateItem::ClientRequestDone(THttpClient& sender, THttpRequest, uint16_t error) {
    int failure = error;
    if (failure == 0) {
        // Only a whole reply with status 200 carries codes; an error page is a failed request.
        int code = -1;
        if (sender.StatusCode() == 200 && replyStream_)
            code = GlobalSettings->ParseReplyCode(replyStream_->Data().substr(0, kSingleReplyBytes));
        LogReply(code);
        if (code == kReplyRetired) {
            UpdateEngine->Retire(sender);
            return;
        }
        if (code == -1) failure = 1;
    }
    FrontEnd& front = UpdateEngine->Front();
    if (failure != 0) {
        UpdateEngine->ArmRetry(front.RetryTimer(), failure);
        if (failure == ErrScheduleBlocked) {
            front.SetItemIcon(*this, kIconScheduleBlocked);
        } else {
            front.SetItemIcon(*this, kIconUnavailable);
            UpdateEngine->Log(EscapeMarkup(Name) + ServerUnavailableText(kRetryIntervalMs / 1000));
        }
    }
    sender.ReceiveStream = nullptr;
    replyStream_.reset();
    front.RequestFinished();
    // Posted: the window frees this row's client later, when this handler has long returned.
    if (HWND window = front.ItemDoneWindow()) PostMessageA(window, WM_ITEMDONE, ItemDoneId(), 0);
}
