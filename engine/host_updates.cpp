/*
 * Runs batch updates on the batch client that the engine owns. UpdateHosts repeats RunBatches,
 * which fills each batch from the back of the row list and sends it once the previous reply has
 * been handled. Replies arrive at BatchClientRequestDone, which judges them with HandleBatchReply
 * and hands failures to FailBatch, or a retired version to Retire. engine_.BatchItems holds the
 * rows of the batch in flight and is shared with the reply side; the run flags let a run that is
 * asked for while another is active wait its turn.
 */
#include "engine/host_updates.h"

#include <algorithm>

#include "base/stream.h"
#include "engine/program_window.h"
#include "engine/reply_table.h"
#include "engine/settings.h"
#include "engine/update_engine.h"
#include "engine/update_item.h"
#include "engine/update_query.h"
#include "net/http_client.h"
#include "ui/application.h"

HostUpdates::HostUpdates(TPellarGlobals& engine) : engine_(engine) {
    // The engine owns the client; this object only sets it up and binds its completion to
    // BatchClientRequestDone.
    engine_.BatchClient = std::make_unique<THttpClient>();
    THttpClient& client = *engine_.BatchClient;
    client.Agent = "Pellar " + std::string(VersionString);
    client.NoCache = true;
    // The handler captures this, so DestroyBatchClient, which the destructor calls, clears it
    // before the client is freed.
    client.OnRequestDone = [this](THttpClient& sender, THttpRequest type, uint16_t error) {
        BatchClientRequestDone(sender, type, error);
    };
}

HostUpdates::~HostUpdates() { DestroyBatchClient(); }

void HostUpdates::DestroyBatchClient() {
    if (!engine_.BatchClient) return;
    // Cleared before the abort, so no completion from this client reaches this object any more.
    engine_.BatchClient->OnRequestDone = nullptr;
    engine_.BatchClient->Abort();
    engine_.BatchClient.reset();
    batchStream_.reset();
}

bool HostUpdates::WaitForBatchClient() {
    FrontEnd& front = engine_.Front();
    ui::PollOptions options;
    options.Pump = [&] { front.ProcessMessages(); };
    options.GiveUp = [&] { return front.Stopping() || retired_ || runEnded_; };
    // True only when the client became free and the run was neither retired nor ended in the
    // meantime; a retire during the wait gives false even though the client is free.
    return ui::PollWithMessages([&] { return !ClientBusy(*engine_.BatchClient); }, options) && !retired_ &&
           !runEnded_;
}

void HostUpdates::EndRun() {
    pendingItems_.clear();
    runPending_ = false;
    engine_.BatchItems.clear();
    // Set only while a run is active, so calling this with no run leaves the next run unaffected.
    if (runActive_) runEnded_ = true;
    if (engine_.BatchClient && ClientBusy(*engine_.BatchClient)) {
        // The aborted batch's reply is then released by BatchClientRequestDone without being
        // matched against rows that are being let go.
        discardReply_ = true;
        engine_.BatchClient->Abort();
    }
}

void HostUpdates::UpdateHosts(std::vector<TUpdateItem*> items, bool obeySchedule) {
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
        // The run lasts until its last reply has been handled, or until it was ended; a run asked
        // for after that goes on from here.
        bool waited = WaitForBatchClient();
        bool ended = runEnded_;
        runEnded_ = false;
        // Example: after EndRun, the wait gives false and ended is true; if UpdateHosts was called
        // again after EndRun, runPending_ is true and the loop goes on with those rows. Otherwise
        // it stops here.
        if ((!waited && !ended) || !runPending_ || engine_.Front().Stopping()) break;
        items = std::move(pendingItems_);
        obeySchedule = pendingObeySchedule_;
        runPending_ = false;
    }
    runPending_ = false;
    pendingItems_.clear();
    runActive_ = false;
}

void HostUpdates::RunBatches(std::vector<TUpdateItem*>& items, bool obeySchedule) {
    FrontEnd& front = engine_.Front();
    // A single null entry makes the check below pass on the first turn; FailBatch empties
    // BatchItems, so an empty list on a later turn means the previous batch failed.
    engine_.BatchItems.assign(1, nullptr);  // a run has started
    // The retry timer's Tag records whether the failed run obeyed the schedule.
    front.RetryTimer().Tag = obeySchedule ? 1 : 0;
    for (;;) {
        // Every row has been sent; UpdateHosts waits for the last reply.
        if (items.empty()) return;
        if (!WaitForBatchClient()) return;
        if (engine_.BatchItems.empty()) break;  // a failed reply ended the run
        engine_.BatchItems.clear();
        std::string query = engine_.UpdateQuery();
        // Rows are taken from the back, so the last row goes first; null entries are dropped.
        while (!items.empty()) {
            TUpdateItem* row = items.back();
            if (!row) {
                items.pop_back();
                continue;
            }
            // A row that RowFitsBatch refuses stays in the list and starts the next batch.
            if (!RowFitsBatch(query, row->Name)) break;
            front.SetItemIcon(*row, kIconRequestRunning);
            query += RowParameter(row->IsGroup, row->Name);
            engine_.BatchItems.push_back(row);
            items.pop_back();
        }
        // Each batch gets a fresh stream for its reply; the reply handler frees it.
        batchStream_ = std::make_unique<MemoryStream>();
        engine_.BatchClient->ReceiveStream = batchStream_.get();
        engine_.BatchClient->URL = engine_.UpdateRequest(query);
        // True when this batch takes the remaining rows; only its good reply runs the tasks.
        engine_.LastBatch = items.empty();
        engine_.SendRequest(*engine_.BatchClient, obeySchedule);
    }
    // After a failed reply, the rows not yet sent are marked unavailable and dropped.
    for (TUpdateItem* row : items)
        if (row) front.SetItemIcon(*row, kIconUnavailable);
    items.clear();
    engine_.BatchItems.clear();
}

TUpdateItem* HostUpdates::FindReplyRow(const std::string& name) {
    // A host row with the name wins over a group row with the same name.
    if (TUpdateItem* host = engine_.Front().FindItem(name, false)) return host;
    return engine_.Front().FindItem(name, true);
}

bool HostUpdates::HandleBatchReply(std::vector<TUpdateItem*>& failedRows) {
    std::vector<TUpdateItem*> named;
    // Without a stream the text is empty, so no row is named and every batch row fails.
    for (const std::string& line : SplitReplyLines(batchStream_ ? batchStream_->Data() : std::string())) {
        TUpdateItem* row = FindReplyRow(ReplyLineName(line));
        if (!row) continue;
        int code = GlobalSettings->ParseReplyCode(line);
        row->LogReply(code);
        named.push_back(row);
        if (code == kReplyRetired) {
            Retire(*engine_.BatchClient);
            return false;
        }
        // -1 fails the whole batch, not just the row on that line.
        if (code == -1) {
            failedRows = engine_.BatchItems;
            return false;
        }
    }
    // A row that the reply does not name was not updated.
    for (TUpdateItem* row : engine_.BatchItems)
        if (row && std::find(named.begin(), named.end(), row) == named.end()) failedRows.push_back(row);
    // True only when every batch row was named and no line failed.
    return failedRows.empty();
}

void HostUpdates::BatchClientRequestDone(THttpClient& sender, THttpRequest, uint16_t error) {
    if (discardReply_) {
        discardReply_ = false;
        sender.ReceiveStream = nullptr;
        batchStream_.reset();
        engine_.Front().RequestFinished();
        return;
    }
    int failure = error;
    // By default the whole batch fails, so a transport error or a status other than 200 marks
    // every row.
    std::vector<TUpdateItem*> failedRows = engine_.BatchItems;
    if (failure == 0 && sender.StatusCode() != 200) failure = 1;
    if (failure == 0) {
        failedRows.clear();
        if (HandleBatchReply(failedRows)) {
            if (engine_.LastBatch) {
                engine_.RunTasks();
                if (engine_.OnceRequested()) engine_.Front().ExitProgram();
            }
        } else if (!retired_) {
            failure = 1;
        }
    }
    if (failure != 0 && !retired_) FailBatch(failedRows, failure);
    sender.ReceiveStream = nullptr;
    batchStream_.reset();
    // After a retire the program is ending, so the buttons are not re-enabled.
    if (!retired_) engine_.Front().RequestFinished();
}

void HostUpdates::FailBatch(const std::vector<TUpdateItem*>& rows, int error) {
    FrontEnd& front = engine_.Front();
    ui::Timer& retry = front.RetryTimer();
    engine_.ArmRetry(retry, error);
    if (error == ErrScheduleBlocked) {
        // The rows stay in the run: its next batches meet the same block at once.
        for (TUpdateItem* row : rows)
            if (row && row->Checked) front.SetItemIcon(*row, kIconScheduleBlocked);
        return;
    }
    for (TUpdateItem* row : rows)
        if (row && row->Checked) front.SetItemIcon(*row, kIconUnavailable);
    // The interval is in milliseconds, so an interval of 60000 is reported as 60.
    engine_.Log(ImgPrefix(kIconUnavailable) + "Updating checked" + ServerUnavailableText(retry.Interval() / 1000));
    // RunBatches sees the empty list at its next turn and ends the run.
    engine_.BatchItems.clear();
}

void HostUpdates::Retire(THttpClient& client) {
    retired_ = true;
    FrontEnd& front = engine_.Front();
    std::string message = front.ExpiredMessage();
    // The box names no version: its caption is the window's without one.
    if (!message.empty())
        MessageBoxA(nullptr, message.c_str(), ProgramWindowCaption("").c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    // The marker is stored per version, under "Expired" followed by the version string.
    GlobalSettings->Registry.WriteBool("Expired" + std::string(VersionString), true);
    client.Abort();
    // A running service is stopped before it is removed.
    if (GlobalSettings->ServiceInstalled()) {
        if (GlobalSettings->ServiceRunning()) GlobalSettings->StopService();
        GlobalSettings->RemoveService();
    }
    front.Terminate();
}
