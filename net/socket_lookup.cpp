#include "net/socket_lookup.h"

#include <algorithm>
#include <vector>

#include "net/custom_net_socket.h"
#include "net/resolve.h"

namespace {

// Never destroyed: a late reply may still be written into one of these while the program ends.
std::vector<std::unique_ptr<TLookupBuffer>>& Orphans() {
    static auto* orphans = new std::vector<std::unique_ptr<TLookupBuffer>>;
    return *orphans;
}

// Module finalisation: the library goes with the program.
struct Finaliser {
    ~Finaliser() { ReleaseWinsockWhenIdle(); }
} finaliser;

}  // namespace

void OrphanLookup(std::unique_ptr<TLookupBuffer> Buffer) {
    if (Buffer) Orphans().push_back(std::move(Buffer));
}

bool ReleaseOrphanedLookup(HANDLE Task) {
    auto& orphans = Orphans();
    auto found = std::find_if(orphans.begin(), orphans.end(), [&](const auto& b) { return b->Task == Task; });
    if (found == orphans.end()) return false;
    orphans.erase(found);
    return true;
}

void ReleaseWinsockWhenIdle() {
    if (Orphans().empty())
        UnloadWinsock();
    else
        SocketInstanceCount = 0;
}

// --- The socket's lookups ----------------------------------------------------------------------

void TCustomNetSocket::DropLookup() {
    if (!lookup_) return;
    WinsockWSACancelAsyncRequest(lookup_->Task);  // quietly: the caller starts afresh either way
    OrphanLookup(std::move(lookup_));
}

void TCustomNetSocket::StartLookup(std::unique_ptr<TLookupBuffer> Buffer, HANDLE Task, const std::string& Text) {
    if (!Task) return RaiseSocketErrorFmt("%s: can't start DNS lookup, error #%d", Text.c_str(),
                                          WinsockWSAGetLastError());
    Buffer->Task = Task;
    lookup_ = std::move(Buffer);
}

void TCustomNetSocket::DnsLookup(const std::string& HostName) {
    if (HostName.empty()) {
        RaiseSocketError("DNS lookup: invalid host name.");
        DoDnsLookupDone(WSAEINVAL);
        return;
    }
    DropLookup();
    dnsResult_.clear();
    dnsResultList_.clear();
    unsigned long address = WinsockInetAddr(HostName.c_str());
    if (address != INADDR_NONE) {
        dnsResult_ = DottedAddress(address);
        DoDnsLookupDone(0);
        return;
    }
    earlyReply_ = false;
    auto buffer = std::make_unique<TLookupBuffer>();
    HANDLE task = WinsockWSAAsyncGetHostByName(Handle(), WM_SOCKET_HOST_RESOLVED, HostName.c_str(), buffer->Data,
                                               TLookupBuffer::kSize);
    StartLookup(std::move(buffer), task, HostName);
    if (earlyReply_) {
        earlyReply_ = false;
        TMessage saved = savedReply_;
        WMHostResolved(saved);
    }
}

void TCustomNetSocket::ReverseDnsLookup(const std::string& HostAddr) {
    if (HostAddr.empty() || HostAddr.size() >= 257) {
        RaiseSocketError("ReverseDnsLookup: Invalid host name.");
        DoDnsLookupDone(WSAEINVAL);
        return;
    }
    DropLookup();
    dnsResult_.clear();
    dnsResultList_.clear();
    // A text that is no address gives INADDR_NONE, which is looked up as 255.255.255.255.
    unsigned long address = WinsockInetAddr(HostAddr.c_str());
    auto buffer = std::make_unique<TLookupBuffer>();
    HANDLE task = WinsockWSAAsyncGetHostByAddr(Handle(), WM_SOCKET_ADDR_RESOLVED, reinterpret_cast<const char*>(&address),
                                               4, PF_INET, buffer->Data, TLookupBuffer::kSize);
    StartLookup(std::move(buffer), task, HostAddr);
}

void TCustomNetSocket::CancelDnsLookup() {
    if (!lookup_) return;
    int result = WinsockWSACancelAsyncRequest(lookup_->Task);
    int code = result != 0 ? WinsockWSAGetLastError() : 0;
    OrphanLookup(std::move(lookup_));
    // A lookup that has already finished (its reply queued) cannot be cancelled: it is over all the
    // same, and its reply will be ignored.
    bool tooLate = code == WSAEALREADY || code == WSAEINVAL;
    if (result != 0 && !tooLate) {
        WinsockWSASetLastError(code);
        return SocketError("WSACancelAsyncRequest");
    }
    if (!Destroying()) DoDnsLookupDone(WSAEINTR);
}

void TCustomNetSocket::WMHostResolved(TMessage& Msg) {
    HANDLE task = reinterpret_cast<HANDLE>(Msg.WParam);
    if (!lookup_) {
        if (ReleaseOrphanedLookup(task)) return;
        savedReply_ = Msg;
        earlyReply_ = true;
        return;
    }
    if (task != lookup_->Task) {
        ReleaseOrphanedLookup(task);
        return;
    }
    std::unique_ptr<TLookupBuffer> buffer = std::move(lookup_);
    uint16_t error = HIWORD(Msg.LParam);
    if (error == 0) {
        AddHostAddresses(reinterpret_cast<const hostent*>(buffer->Data), dnsResultList_);
        if (!dnsResultList_.empty()) dnsResult_ = dnsResultList_.front();
    }
    DoDnsLookupDone(error);
}

void TCustomNetSocket::WMAddrResolved(TMessage& Msg) {
    HANDLE task = reinterpret_cast<HANDLE>(Msg.WParam);
    if (!lookup_ || task != lookup_->Task) {
        ReleaseOrphanedLookup(task);
        return;
    }
    std::unique_ptr<TLookupBuffer> buffer = std::move(lookup_);
    uint16_t error = HIWORD(Msg.LParam);
    if (error == 0) {
        const char* name = reinterpret_cast<const hostent*>(buffer->Data)->h_name;
        dnsResult_ = name ? name : "";
        dnsResultList_.push_back(dnsResult_);
    }
    DoDnsLookupDone(error);
}
