#pragma once
// Batch updates of many rows on the engine's batch client, and the handling of their replies.
// A run sends as many batches as its rows need, one after the other, and ends when the reply of
// its last batch has been handled: a run asked for meanwhile waits for it, so that no reply is
// judged against another run's rows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MemoryStream;
class THttpClient;
class TPellarGlobals;
class TUpdateItem;
enum class THttpRequest : uint8_t;

class HostUpdates {
public:
    // Creates the engine's batch client.
    explicit HostUpdates(TPellarGlobals& engine);
    ~HostUpdates();
    HostUpdates(const HostUpdates&) = delete;
    HostUpdates& operator=(const HostUpdates&) = delete;

    // Batch updates of the given rows, last row first, each batch within the bound. It handles
    // messages while it waits; a run asked for meanwhile starts when this one has ended.
    void UpdateHosts(std::vector<TUpdateItem*> items, bool obeySchedule);
    // A run is active: from its start until its last reply has been handled.
    bool Running() const { return runActive_; }
    // Ends the active run at once, for a front end that is about to free the rows it was given:
    // the rows are let go, a batch in flight is aborted and its reply is not judged, and a run
    // that waited for this one is dropped. A run asked for afterwards starts as soon as the ended
    // one has unwound.
    void EndRun();
    void BatchClientRequestDone(THttpClient& sender, THttpRequest requestType, uint16_t error);
    // The server retired this version: the box, the marker, the service removed, the program ended.
    void Retire(THttpClient& client);
    // Aborts and frees the batch client; its reply is no longer handled.
    void DestroyBatchClient();

private:
    void RunBatches(std::vector<TUpdateItem*>& items, bool obeySchedule);
    // Waits, handling messages, until the batch client is free; false when the wait gave up
    // (the program or the service is stopping, or the version was retired).
    bool WaitForBatchClient();
    // Walks a good batch reply; false when a row failed (its line unreadable, or no line for it).
    bool HandleBatchReply(std::vector<TUpdateItem*>& failedRows);
    void FailBatch(const std::vector<TUpdateItem*>& rows, int error);
    TUpdateItem* FindReplyRow(const std::string& name);

    TPellarGlobals& engine_;
    std::unique_ptr<MemoryStream> batchStream_;
    // Set by Retire: the batch reply handler stops at once.
    bool retired_ = false;
    bool runActive_ = false;
    bool runPending_ = false;
    // Set by EndRun until the ended run has unwound; its loops give up at their next look.
    bool runEnded_ = false;
    // The reply of an aborted batch is released unread.
    bool discardReply_ = false;
    std::vector<TUpdateItem*> pendingItems_;
    bool pendingObeySchedule_ = false;
};
