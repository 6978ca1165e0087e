/*
 * Runs a socket's asynchronous name and address lookups through the socket library, whose reply
 * arrives later as a window message and is written into a LookupBuffer the socket owns in lookup_.
 * A lookup that is dropped or cancelled cannot take its buffer back, so the buffer moves to a
 * process-wide orphan list and is freed only when a reply with its task handle comes in. A reply
 * that arrives before StartLookup has stored the task is kept and replayed by DnsLookup. While
 * orphans remain at program end, the library is not unloaded.
 */
#include "net/socket_lookup.h"

#include <algorithm>
#include <vector>

#include "net/custom_net_socket.h"
#include "net/resolve.h"

namespace {

// Never destroyed: a late reply may still be written into one of these while the program ends.
std::vector<std::unique_ptr<LookupBuffer>>& Orphans() {
    // Allocated with new and never deleted, so the list outlives every other static object.
    static auto* orphans = new std::vector<std::unique_ptr<LookupBuffer>>;
    return *orphans;
}

// The library is stopped and unloaded when the program ends, unless a lookup may still write.
struct Finaliser {
    // Runs during static destruction; with orphans left it sets SocketInstanceCount to zero
    // instead of unloading.
    ~Finaliser() { ReleaseWinsockWhenIdle(); }
} finaliser;

}  // namespace

void OrphanLookup(std::unique_ptr<LookupBuffer> buffer) {
    if (buffer) Orphans().push_back(std::move(buffer));
}

bool ReleaseOrphanedLookup(HANDLE task) {
    auto& orphans = Orphans();
    auto found = std::find_if(orphans.begin(), orphans.end(), [&](const auto& b) { return b->Task == task; });
    if (found == orphans.end()) return false;
    orphans.erase(found);
    return true;
}

void ReleaseWinsockWhenIdle() {
    // Unloading only with no orphans means no pending reply can be written into memory the library
    // no longer owns.
    if (Orphans().empty())
        UnloadWinsock();
    else
        SocketInstanceCount = 0;
}

// --- The socket's lookups ----------------------------------------------------------------------

void TCustomNetSocket::DropLookup() {
    if (!lookup_) return;
    // The buffer goes to the orphan list whatever the cancel returns, because the library may
    // still write into it.
    WinsockWSACancelAsyncRequest(lookup_->Task);  // quietly: the caller starts afresh either way
    OrphanLookup(std::move(lookup_));
}

void TCustomNetSocket::StartLookup(std::unique_ptr<LookupBuffer> buffer, HANDLE task, const std::string& text) {
    // With no task handle, the raised error names the text; the buffer is released when it goes
    // out of scope, and lookup_ stays empty.
    if (!task) return RaiseSocketErrorFmt("%s: can't start DNS lookup, error #%d", text.c_str(),
                                          WinsockWSAGetLastError());
    buffer->Task = task;
    lookup_ = std::move(buffer);
}

void TCustomNetSocket::DnsLookup(const std::string& hostName) {
    if (hostName.empty()) {
        RaiseSocketError("DNS lookup: invalid host name.");
        DoDnsLookupDone(WSAEINVAL);
        return;
    }
    DropLookup();
    dnsResult_.clear();
    dnsResultList_.clear();
    unsigned long address = WinsockInetAddr(hostName.c_str());
    if (address != INADDR_NONE) {
        dnsResult_ = DottedAddress(address);
        DoDnsLookupDone(0);
        return;
    }
    // Cleared before the request, so only a reply that comes in during this call is replayed
    // below.
    earlyReply_ = false;
    auto buffer = std::make_unique<LookupBuffer>();
    HANDLE task = WinsockWSAAsyncGetHostByName(Handle(), WM_SOCKET_HOST_RESOLVED, hostName.c_str(), buffer->Data,
                                               LookupBuffer::kSize);
    StartLookup(std::move(buffer), task, hostName);
    // WMHostResolved saw no lookup_ and no matching orphan, so it saved the reply; now that
    // lookup_ holds the task, the saved reply is handled as if it had just arrived.
    if (earlyReply_) {
        earlyReply_ = false;
        SocketMessage saved = savedReply_;
        WMHostResolved(saved);
    }
}

void TCustomNetSocket::ReverseDnsLookup(const std::string& hostAddr) {
    if (hostAddr.empty() || hostAddr.size() >= 257) {
        RaiseSocketError("ReverseDnsLookup: Invalid host name.");
        DoDnsLookupDone(WSAEINVAL);
        return;
    }
    DropLookup();
    dnsResult_.clear();
    dnsResultList_.clear();
    // A text that is no address gives INADDR_NONE, which is looked up as 255.255.255.255.
    unsigned long address = WinsockInetAddr(hostAddr.c_str());
    auto buffer = std::make_unique<LookupBuffer>();
    HANDLE task = WinsockWSAAsyncGetHostByAddr(Handle(), WM_SOCKET_ADDR_RESOLVED, reinterpret_cast<const char*>(&address),
                                               4, PF_INET, buffer->Data, LookupBuffer::kSize);
    StartLookup(std::move(buffer), task, hostAddr);
}

void TCustomNetSocket::CancelDnsLookup() {
    if (!lookup_) return;
    int result = WinsockWSACancelAsyncRequest(lookup_->Task);
    // The error number is read at once, before the orphaning or anything else can change it.
    int code = result != 0 ? WinsockWSAGetLastError() : 0;
    OrphanLookup(std::move(lookup_));
    // A lookup that has already finished (its reply queued) cannot be cancelled: it is over all the
    // same, and its reply will be ignored.
    bool tooLate = code == WSAEALREADY || code == WSAEINVAL;
    if (result != 0 && !tooLate) {
        WinsockWSASetLastError(code);
        return SocketError("WSACancelAsyncRequest");
    }
    // Callers are told of the cancel with WSAEINTR, except while the socket is being destroyed.
    if (!Destroying()) DoDnsLookupDone(WSAEINTR);
}

void TCustomNetSocket::WMHostResolved(SocketMessage& msg) {
    // The message carries the task handle in WParam and the library's error in the high word of
    // LParam.
    HANDLE task = reinterpret_cast<HANDLE>(msg.WParam);
    if (!lookup_) {
        if (ReleaseOrphanedLookup(task)) return;
        savedReply_ = msg;
        earlyReply_ = true;
        return;
    }
    // A reply for another task belongs to an earlier, dropped lookup; freeing its orphaned buffer
    // is all that is left to do.
    if (task != lookup_->Task) {
        ReleaseOrphanedLookup(task);
        return;
    }
    // lookup_ is emptied before the handler runs, so DoDnsLookupDone may start a new lookup; the
    // old buffer is freed when this method returns.
    std::unique_ptr<LookupBuffer> buffer = std::move(lookup_);
    uint16_t error = HIWORD(msg.LParam);
    if (error == 0) {
        AddHostAddresses(reinterpret_cast<const hostent*>(buffer->Data), dnsResultList_);
        // dnsResult_ is the first address in the entry's order, and dnsResultList_ holds them all.
        if (!dnsResultList_.empty()) dnsResult_ = dnsResultList_.front();
    }
    DoDnsLookupDone(error);
}

void TCustomNetSocket::WMAddrResolved(SocketMessage& msg) {
    HANDLE task = reinterpret_cast<HANDLE>(msg.WParam);
    if (!lookup_ || task != lookup_->Task) {
        ReleaseOrphanedLookup(task);
        return;
    }
    std::unique_ptr<LookupBuffer> buffer = std::move(lookup_);
    uint16_t error = HIWORD(msg.LParam);
    if (error == 0) {
        // A reverse lookup gives one name: dnsResult_ and a one-item dnsResultList_, with an empty
        // text when the entry has no name.
        const char* name = reinterpret_cast<const hostent*>(buffer->Data)->h_name;
        dnsResult_ = name ? name : "";
        dnsResultList_.push_back(dnsResult_);
    }
    DoDnsLookupDone(error);
}
