// Batch updates of many rows on the engine's batch client, and the handling of their replies.
#include <algorithm>

#include "base/ascii_text.h"
#include "base/markup_text.h"
#include "base/stream.h"
#include "engine/reply_table.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "engine/update_item.h"
#include "engine/update_query.h"
#include "net/http_client.h"

namespace {

const unsigned kBusyPollMs = 100;

std::string LowerTrimmed(std::string text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    text = text.substr(first, last - first);
    return AsciiLowerCase(text);
}

}  // namespace

std::string TPellarGlobals::UpdateQuery() {
    return UpdateQueryHead(GlobalSettings->GetServerHost(), GlobalSettings->EscapeUrlChars(GlobalSettings->GetUsername()),
                           GlobalSettings->EscapeUrlChars(GlobalSettings->GetPassword()));
}

std::string TPellarGlobals::UpdateRequest(const std::string& query) {
    std::string url = query;
    int adapter = GetAdapter();
    if (adapter != -1) {
        std::vector<std::string> addresses = GetAdapterIPs(false);
        if (adapter < static_cast<int>(addresses.size())) url += "&ip=" + addresses[adapter];
    }
    return GlobalSettings->ScrambleRequest(url);
}

bool TPellarGlobals::BatchClientBusy() const {
    return BatchClient->State() != hcsIdle || BatchClient->ReceiveStream != nullptr;
}

void TPellarGlobals::UpdateHosts(std::vector<TUpdateItem*> items, bool obeySchedule) {
    if (runActive_) {
        // Its rows wait for the active run, which holds the engine's one set of batch state.
        pendingItems_ = std::move(items);
        pendingObeySchedule_ = obeySchedule;
        runPending_ = true;
        return;
    }
    runActive_ = true;
    for (;;) {
        RunBatches(items, obeySchedule);
        if (!runPending_ || FrontEnd().Stopping() || retired_) break;
        items = std::move(pendingItems_);
        obeySchedule = pendingObeySchedule_;
        runPending_ = false;
    }
    runPending_ = false;
    pendingItems_.clear();
    runActive_ = false;
}

void TPellarGlobals::RunBatches(std::vector<TUpdateItem*>& items, bool obeySchedule) {
    TFrontEnd& front = FrontEnd();
    bool window = front.IsWindowProgram();
    BatchItems.assign(1, nullptr);  // a run has started
    if (window) front.RetryTimer().Tag = obeySchedule ? 1 : 0;
    for (;;) {
        if (items.empty()) return;
        front.ProcessMessages();
        while (BatchClientBusy()) {
            Sleep(kBusyPollMs);
            if (front.Stopping()) return;
            front.ProcessMessages();
        }
        if (retired_) return;  // the server retired this version: nothing more goes out
        if (BatchItems.empty()) break;  // a failed reply ended the run
        BatchItems.clear();
        std::string query = UpdateQuery();
        while (!items.empty()) {
            TUpdateItem* row = items.back();
            if (!row) {
                items.pop_back();
                continue;
            }
            if (!RowFitsBatch(query, row->Name)) break;
            if (window) front.SetItemIcon(*row, kIconRequestRunning);
            query += RowParameter(row->IsGroup, row->Name);
            BatchItems.push_back(row);
            items.pop_back();
        }
        batchStream_ = std::make_unique<MemoryStream>();
        BatchClient->ReceiveStream = batchStream_.get();
        BatchClient->URL = UpdateRequest(query);
        LastBatch = items.empty();
        SendRequest(*BatchClient, obeySchedule);
    }
    if (window)
        for (TUpdateItem* row : items)
            if (row) front.SetItemIcon(*row, kIconUnavailable);
    items.clear();
    BatchItems.clear();
}

TUpdateItem* TPellarGlobals::FindReplyRow(const std::string& name) {
    if (TUpdateItem* host = FrontEnd().FindItem(name, false)) return host;
    return FrontEnd().FindItem(name, true);
}

bool TPellarGlobals::HandleBatchReply(std::vector<TUpdateItem*>& failedRows) {
    std::vector<TUpdateItem*> named;
    for (const std::string& line : SplitReplyLines(batchStream_ ? batchStream_->Data() : std::string())) {
        TUpdateItem* row = FindReplyRow(ReplyLineName(line));
        if (!row) continue;
        int code = GlobalSettings->ParseReplyCode(line);
        row->LogReply(code);
        named.push_back(row);
        if (code == kReplyRetired) {
            Retire(*BatchClient);
            return false;
        }
        if (code == -1) {
            failedRows = BatchItems;
            return false;
        }
    }
    // A row that the reply does not name was not updated.
    for (TUpdateItem* row : BatchItems)
        if (row && std::find(named.begin(), named.end(), row) == named.end()) failedRows.push_back(row);
    return failedRows.empty();
}

void TPellarGlobals::BatchClientRequestDone(THttpClient& sender, THttpRequest, uint16_t error) {
    int failure = error;
    std::vector<TUpdateItem*> failedRows = BatchItems;
    if (failure == 0 && sender.StatusCode() != 200) failure = 1;
    if (failure == 0) {
        failedRows.clear();
        if (HandleBatchReply(failedRows)) {
            if (LastBatch) {
                RunTasks();
                if (FrontEnd().IsWindowProgram() && !arguments_.empty() && LowerTrimmed(arguments_[0]) == "-once")
                    FrontEnd().ExitProgram();
            }
        } else if (!retired_) {
            failure = 1;
        }
    }
    if (failure != 0 && !retired_) FailBatch(failedRows, failure);
    sender.ReceiveStream = nullptr;
    batchStream_.reset();
    if (!retired_) FrontEnd().RequestFinished();
}

void TPellarGlobals::FailBatch(const std::vector<TUpdateItem*>& rows, int error) {
    TFrontEnd& front = FrontEnd();
    bool window = front.IsWindowProgram();
    ui::Timer& retry = front.RetryTimer();
    if (error == ErrScheduleBlocked) {
        // The rows stay in the run: its next batches meet the same block at once.
        retry.SetInterval(MsToTopOfHour());
        if (window)
            for (TUpdateItem* row : rows)
                if (row && row->Checked) front.SetItemIcon(*row, kIconScheduleBlocked);
    } else {
        retry.SetInterval(kRetryIntervalMs);
        if (window)
            for (TUpdateItem* row : rows)
                if (row && row->Checked) front.SetItemIcon(*row, kIconUnavailable);
        Log(ImgPrefix(kIconUnavailable) + "Updating checked" + ServerUnavailableText(retry.Interval() / 1000));
        BatchItems.clear();
    }
    retry.SetEnabled(true);
}

void TPellarGlobals::Retire(THttpClient& client) {
    retired_ = true;
    TFrontEnd& front = FrontEnd();
    if (front.IsWindowProgram())
        MessageBoxA(nullptr, front.ExpiredMessage().c_str(), "Orvane Pellar ",
                    MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    GlobalSettings->Registry.WriteBool("Expired" + std::string(VersionString), true);
    client.Abort();
    if (GlobalSettings->ServiceInstalled()) {
        if (GlobalSettings->ServiceRunning()) GlobalSettings->StopService();
        GlobalSettings->RemoveService();
    }
    front.Terminate();
}
