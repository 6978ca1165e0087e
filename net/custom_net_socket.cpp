/*
 * Implements the parts of the socket that every kind shares, driven by messages to a hidden
 * window. The constructor creates that window, and its procedure sends socket notices, lookup
 * replies and deferred close or free requests to WndProc. WMSocketEvent turns the FD_* bits into
 * On* events, and any exception ends in HandleBackgroundException. Send fills a queue of TBuffer
 * chunks and TryToSend drains it, resuming on FD_WRITE; ReadLoop hands arriving bytes to
 * OnDataAvailable or discards them. Every close path ends in CloseWithError or CloseHandleNow, and
 * because handlers may close or replace the socket mid-dispatch, callers compare a saved handle
 * with socket_ after each one.
 */
#include "net/custom_net_socket.h"

#include <cstdarg>
#include <cstdio>

#include "net/resolve.h"
#include "net/socket_lookup.h"
#include "net/socket_text.h"
#include "ui/application.h"
#include "ui/hidden_window.h"

namespace {

// Size of the stack scratch buffer ReadLoop discards unclaimed bytes into; one pass reads at most
// this much, so 3000 waiting bytes take three passes (1024, 1024, 952).
const int kDrainSize = 1024;

// Error codes that TryToSend treats as the connection already gone: it closes and fires
// OnSessionClosed with the code instead of going through SocketError.
bool ClosesWithoutReport(int code) {
    return code == WSAEINVAL || code == WSAENOTSOCK || code == WSAECONNABORTED || code == WSAECONNRESET ||
           code == WSAENOTCONN;
}

}  // namespace

// --- Life cycle -------------------------------------------------------------------------------

TCustomNetSocket::TCustomNetSocket() {
    // The window must exist before any socket call, since async selects and PostMessageA all
    // target Handle().
    AllocateSocketHWnd();
    ResetDefaults();
    // Counts live sockets; the destructor releases the socket library when the count falls to
    // zero.
    ++SocketInstanceCount;
}

TCustomNetSocket::~TCustomNetSocket() {
    // Set first so CloseWithError skips OnSessionClosed and no handler sees an object being torn
    // down.
    destroying_ = true;
    try {
        CancelDnsLookup();
    } catch (const std::exception&) {
        // A socket that goes has no one left to tell.
    }
    // A socket already closed skips Close, which would otherwise reset defaults for nothing.
    if (state_ != wsClosed) {
        try {
            Close();
        } catch (const std::exception&) {
            // As above: a failed close of a socket being destroyed has no one to report to.
        }
    }
    if (--SocketInstanceCount <= 0) ReleaseWinsockWhenIdle();
    // The queue is dropped and the window destroyed last, because Close still uses Handle() to
    // purge queued notices.
    DropSendBuffer();
    DeallocateSocketHWnd();
}

void TCustomNetSocket::AllocateSocketHWnd() {
    // The callback captures this, so the window must go before the object does, which
    // DeallocateSocketHWnd in the destructor ensures; Result starts at 0 unless WndProc sets it.
    window_ = std::make_unique<ui::HiddenWindow>([this](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        SocketMessage message{msg, wParam, lParam, 0};
        WndProc(message);
        return message.Result;
    });
}

void TCustomNetSocket::DeallocateSocketHWnd() {
    window_.reset();
}

HWND TCustomNetSocket::Handle() const {
    // Null once the window is gone, so later posts and selects have no target.
    return window_ ? window_->Handle() : nullptr;
}

// Runs at construction and at every close. It restores TCP with type SOCK_STREAM, any local
// address and port, and linger on with timeout 0, and it clears the per-connection flags. The
// addr_ and port_ texts are kept but marked unassigned, so setting the same text again is not
// skipped by SetAddr or SetPort.
void TCustomNetSocket::ResetDefaults() {
    remote_ = sockaddr_in{};
    remote_.sin_family = AF_INET;
    addrResolved_ = addrAssigned_ = false;
    portResolved_ = portAssigned_ = false;
    protoAssigned_ = true;
    protoResolved_ = false;
    protocol_ = IPPROTO_TCP;
    protoText_ = "tcp";
    socketType_ = SOCK_STREAM;
    localPort_ = "0";
    localPortResolved_ = false;
    localAddr_ = "0.0.0.0";
    LingerOnOff = wsLingerOn;
    LingerTimeout = 0;
    // Only the field is cleared; callers close the handle before getting here.
    socket_ = INVALID_SOCKET;
    selectMask_ = 0;
    state_ = wsClosed;
    allSent_ = true;
    paused_ = false;
    closeReported_ = false;
    readCount_ = 0;
    FlushTimeout = 60;
}

// --- Window procedure -------------------------------------------------------------------------

void TCustomNetSocket::WndProc(SocketMessage& msg) {
    // Every exception from a handler or operation stops here, so none escapes into the system's
    // message dispatch.
    try {
        switch (msg.Msg) {
        case WM_SOCKET_EVENT:
            WMSocketEvent(msg);
            break;
        case WM_SOCKET_HOST_RESOLVED:
            WMHostResolved(msg);
            break;
        case WM_SOCKET_ADDR_RESOLVED:
            WMAddrResolved(msg);
            break;
        case WM_SOCKET_CLOSE_LATER:
            WMCloseLater(msg);
            break;
        case WM_SOCKET_FREE_LATER:
            WMFreeLater(msg);  // may free this object: nothing may follow
            return;
        case WM_SOCKET_TEST_EXCEPTION:
            // Raises only for this socket's live handle, which exercises the OnBgException path
            // end to end.
            if (socket_ != INVALID_SOCKET && msg.WParam == socket_)
                throw ESocketException("Test exception in NetSocket");
            break;
        default:
            // Messages not handled here get the window's default processing and its result.
            msg.Result = window_->Default(msg.Msg, msg.WParam, msg.LParam);
        }
    } catch (const std::exception& e) {
        HandleBackgroundException(e);
    }
}

void TCustomNetSocket::HandleBackgroundException(const std::exception& e) {
    // canClose starts true; a handler sets it false to keep the socket open after the exception.
    bool canClose = true;
    if (OnBgException) {
        try {
            OnBgException(*this, e, canClose);
        } catch (...) {
            // Nothing may leave the window procedure; the handler's own failure changes nothing.
        }
    }
    if (canClose) {
        try {
            // Abort cancels a lookup, drops the queue and closes without a shutdown first.
            Abort();
        } catch (...) {
            // As above: the socket is being given up anyway.
        }
    }
}

void TCustomNetSocket::WMSocketEvent(SocketMessage& msg) {
    // wParam carries the handle, whether the notice came from the async select or from Send's own
    // post.
    const SOCKET handle = static_cast<SOCKET>(msg.WParam);
    // Notices for a handle no longer current (numbers can be reused) and any arriving while paused
    // are dropped, not deferred.
    if (socket_ == INVALID_SOCKET || handle != socket_ || paused_) return;
    // Low word is the event bits, high word the error: lParam 0x27460020 gives events 0x20
    // (FD_CLOSE) and error 0x2746, that is 10054.
    const unsigned events = LOWORD(msg.LParam);
    const uint16_t error = HIWORD(msg.LParam);
    // A handler may close the socket (or open another) on the way: what follows is then stale.
    auto same = [&] { return socket_ == handle; };

    // A completed connect counts as connected even on failure, so the handler sees the error code
    // in OnSessionConnected.
    if ((events & FD_CONNECT) && state_ != wsConnected) {
        ChangeState(wsConnected);
        DoSessionConnected(error);
        // A failed connect is closed after the handler has seen it, unless the handler already
        // closed it.
        if (error != 0 && state_ != wsClosed) Close();
        if (!same()) return;
    }
    if (events & FD_READ) {
        // Data arriving before FD_CONNECT was seen promotes the socket to connected first.
        if (state_ != wsConnected) {
            ChangeState(wsConnected);
            DoSessionConnected(error);
        }
        ReadLoop(error, ComponentOptions);
        if (!same()) return;
    }
    if (events & FD_WRITE) {
        TryToSend();
        // OnDataSent fires only once the queue is empty; this also serves the FD_WRITE that Send
        // posts to itself.
        if (allSent_ && same()) DoDataSent(error);
        if (!same()) return;
    }
    if (events & FD_ACCEPT) {
        DoSessionAvailable(error);
        if (!same()) return;
    }
    // An FD_CLOSE while still connecting is ignored.
    if ((events & FD_CLOSE) && state_ != wsConnecting) {
        // wsoNoReceiveLoop is masked off so this last read takes everything still buffered before
        // the close is reported.
        ReadLoop(0, ComponentOptions & ~wsoNoReceiveLoop);
        if (!same()) return;
        // Guarded so a close already reported elsewhere is not reported again; Close below then
        // skips its own report because the flag is set.
        if (!closeReported_) {
            closeReported_ = true;
            DoSessionClosed(error);
        }
        if (state_ != wsClosed) Close();
    }
}

void TCustomNetSocket::WMCloseLater(SocketMessage&) {
    // Only a close this socket asked for itself: a message from elsewhere closes nothing.
    if (!closeLaterAsked_) return;
    // Cleared before closing so a second queued request does nothing.
    closeLaterAsked_ = false;
    Close();
}

void TCustomNetSocket::WMFreeLater(SocketMessage&) {
    if (!freeLaterAsked_) return;
    // The object must have been created with new; WndProc returns at once after this call.
    delete this;
}

// --- Events -----------------------------------------------------------------------------------

bool TCustomNetSocket::DoDataAvailable(uint16_t error) {
    // False tells ReadLoop that nobody took the bytes, so it drains them itself.
    if (!OnDataAvailable) return false;
    OnDataAvailable(*this, error);
    return true;
}

void TCustomNetSocket::DoSessionAvailable(uint16_t error) {
    if (OnSessionAvailable) OnSessionAvailable(*this, error);
}

void TCustomNetSocket::DoSessionConnected(uint16_t error) {
    if (OnSessionConnected) OnSessionConnected(*this, error);
}

void TCustomNetSocket::DoSessionClosed(uint16_t error) {
    if (OnSessionClosed) OnSessionClosed(*this, error);
}

void TCustomNetSocket::DoDataSent(uint16_t error) {
    if (OnDataSent) OnDataSent(*this, error);
}

void TCustomNetSocket::DoChangeState(TSocketState oldState, TSocketState newState) {
    if (OnChangeState) OnChangeState(*this, oldState, newState);
}

void TCustomNetSocket::DoDnsLookupDone(uint16_t error) {
    if (OnDnsLookupDone) OnDnsLookupDone(*this, error);
}

void TCustomNetSocket::DoError() {
    if (OnError) OnError(*this);
}

void TCustomNetSocket::DoSendData(int count) {
    if (OnSendData) OnSendData(*this, count);
}

void TCustomNetSocket::ChangeState(TSocketState newState) {
    // state_ changes before the event, so State() inside the handler already gives newState.
    TSocketState old = state_;
    state_ = newState;
    DoChangeState(old, newState);
}

// --- Error reports ----------------------------------------------------------------------------

void TCustomNetSocket::RaiseSocketError(const std::string& msg) {
    // With OnError assigned nothing is thrown and the caller carries on; the message text is not
    // passed on, so handlers read LastError.
    if (OnError) {
        DoError();
        return;
    }
    throw ESocketException(msg);
}

void TCustomNetSocket::RaiseSocketErrorFmt(const char* fmt, ...) {
    // Text longer than 511 characters is cut off by vsnprintf.
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    RaiseSocketError(text);
}

void TCustomNetSocket::SocketError(const std::string& functionName) {
    // For code 10054 from Send the text reads "Error 10054 in function Send", a line break, then
    // the library's description.
    int code = WinsockWSAGetLastError();
    std::string text =
        "Error " + std::to_string(code) + " in function " + functionName + "\r\n" + WinsockErrorDesc(code);
    // These two codes mean the connection is gone: the handle is closed, OnSessionClosed fires
    // unless already reported, and the state becomes closed before the error is still raised.
    if (code == WSAECONNRESET || code == WSAENOTCONN) {
        CloseHandleNow();
        if (state_ != wsClosed && !closeReported_) DoSessionClosed(code);
        ChangeState(wsClosed);
    }
    // Stored before raising so an OnError handler can read it through LastError.
    lastError_ = code;
    RaiseSocketError(text);
}

// --- Properties -------------------------------------------------------------------------------

void TCustomNetSocket::SetAddr(const std::string& value) {
    // The same text while assigned is a no-op even on an open socket; after a close the flag is
    // false, so the same text is stored again.
    if (addrAssigned_ && value == addr_) return;
    if (state_ != wsClosed) return RaiseSocketError("Cannot change Addr if not closed");
    // Trimmed text that ends up empty leaves the address unassigned.
    addr_ = TrimText(value);
    addrAssigned_ = !addr_.empty();
    addrResolved_ = false;
}

void TCustomNetSocket::SetPort(const std::string& value) {
    if (portAssigned_ && value == port_) return;
    if (state_ != wsClosed) return RaiseSocketError("Cannot change Port if not closed");
    port_ = TrimText(value);
    portAssigned_ = !port_.empty();
    portResolved_ = false;
}

void TCustomNetSocket::SetProto(const std::string& value) {
    if (protoAssigned_ && value == protoText_) return;
    if (state_ != wsClosed) return RaiseSocketError("Cannot change Proto if not closed");
    protoText_ = TrimText(value);
    protoAssigned_ = !protoText_.empty();
    protoResolved_ = false;
}

// Unlike Addr and Port, the local port is stored untrimmed and has no assigned flag.
void TCustomNetSocket::SetLocalPort(const std::string& value) {
    if (state_ != wsClosed) return RaiseSocketError("Cannot change LocalPort if not closed");
    localPort_ = value;
    localPortResolved_ = false;
}

void TCustomNetSocket::SetLocalAddr(const std::string& value) {
    if (state_ != wsClosed) return RaiseSocketError("Cannot change LocalAddr if not closed");
    // Empty text means any address; the stored text is rebuilt in dotted form from the parsed
    // number.
    unsigned long address = WinsockInetAddr(value.empty() ? "0.0.0.0" : value.c_str());
    if (address == INADDR_NONE) RaiseSocketError("SetLocalAddr(): Invalid IP address");
    localAddr_ = DottedAddress(address);
}

void TCustomNetSocket::SetSendFlags(TSocketSendFlags value) {
    switch (value) {
    case wsSendNormal:
        sendFlags_ = 0;
        break;
    case wsSendUrgent:
        sendFlags_ = MSG_OOB;
        break;
    default:
        RaiseSocketError("Invalid SendFlags");
    }
}

TSocketSendFlags TCustomNetSocket::GetSendFlags() {
    // SetSendFlags only ever stores 0 or MSG_OOB.
    switch (sendFlags_) {
    case 0:
        return wsSendNormal;
    case MSG_OOB:
        return wsSendUrgent;
    default:
        RaiseSocketError("Invalid internal SendFlags");
        return wsSendNormal;
    }
}

std::string TCustomNetSocket::GetPeerAddr() {
    // "error" is the sentinel text for every failure here, as in the three readers that follow.
    if (state_ != wsConnected) return "error";
    sockaddr_in peer{};
    int len = sizeof peer;
    if (WinsockGetPeerName(socket_, reinterpret_cast<sockaddr*>(&peer), &len) != 0) {
        SocketError("GetPeerName");
        return "error";
    }
    return DottedAddress(peer.sin_addr.s_addr);
}

std::string TCustomNetSocket::GetPeerPort() {
    if (state_ != wsConnected) return "error";
    sockaddr_in peer{};
    int len = sizeof peer;
    if (WinsockGetPeerName(socket_, reinterpret_cast<sockaddr*>(&peer), &len) != 0) {
        SocketError("GetPeerPort");
        return "error";
    }
    return std::to_string(WinsockNtohs(peer.sin_port));
}

// Failures here give "error" without going through SocketError, so nothing is raised or closed.
std::string TCustomNetSocket::LocalPortText() {
    sockaddr_in local{};
    int len = sizeof local;
    if (state_ != wsBound && state_ != wsConnected && state_ != wsListening) return "error";
    if (WinsockGetSockName(socket_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return "error";
    return std::to_string(WinsockNtohs(local.sin_port));
}

std::string TCustomNetSocket::LocalAddrText() {
    sockaddr_in local{};
    int len = sizeof local;
    if (state_ != wsBound && state_ != wsConnected && state_ != wsListening) return "error";
    if (WinsockGetSockName(socket_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return "error";
    return DottedAddress(local.sin_addr.s_addr);
}

int TCustomNetSocket::GetPeerName(sockaddr_in& name, int& nameLen) {
    if (state_ != wsConnected) return -1;
    return WinsockGetPeerName(socket_, reinterpret_cast<sockaddr*>(&name), &nameLen);
}

int TCustomNetSocket::GetSockName(sockaddr_in& name, int& nameLen) {
    return WinsockGetSockName(socket_, reinterpret_cast<sockaddr*>(&name), &nameLen);
}

// Marks both resolved so ResolveAll keeps these numbers instead of looking up addr_ and port_; a
// setter or a close clears the marks.
void TCustomNetSocket::SetRemoteAddress(unsigned long address, unsigned short portNumber) {
    remote_.sin_addr.s_addr = address;
    remote_.sin_port = WinsockHtons(portNumber);
    addrResolved_ = portResolved_ = true;
}

// --- Resolution and binding, for every kind of socket ----------------------------------------

void TCustomNetSocket::ResolveAll() {
    // Each part is resolved once until its setter clears the flag; the protocol comes first
    // because both port lookups use protoText_.
    if (!protoResolved_) {
        protocol_ = NetSocketResolveProto(protoText_);
        // UDP gets datagrams; any other protocol gets a stream socket.
        socketType_ = protocol_ == IPPROTO_UDP ? SOCK_DGRAM : SOCK_STREAM;
        protoResolved_ = true;
    }
    if (!portResolved_) {
        remote_.sin_port = WinsockHtons(NetSocketResolvePort(port_, protoText_));
        portResolved_ = true;
    }
    if (!localPortResolved_) {
        localPortNumber_ = NetSocketResolvePort(localPort_, protoText_);
        localPortResolved_ = true;
    }
    if (!addrResolved_) {
        remote_.sin_addr.s_addr = NetSocketResolveHost(addr_);
        addrResolved_ = true;
    }
}

void TCustomNetSocket::SetLingerOption() {
    // wsLingerNoSet leaves the system's linger setting untouched.
    if (LingerOnOff == wsLingerNoSet) return;
    if (socket_ == INVALID_SOCKET) return RaiseSocketError("Cannot set linger option at this time");
    linger option;
    option.l_onoff = static_cast<u_short>(LingerOnOff);
    // Narrowed to u_short, so a timeout above 65535 wraps.
    option.l_linger = static_cast<u_short>(LingerTimeout);
    if (WinsockSetSockOpt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&option), sizeof option) !=
        0)
        SocketError("setsockopt(SO_LINGER)");
}

void TCustomNetSocket::BindSocket() {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = WinsockHtons(localPortNumber_);
    local.sin_addr.s_addr = NetSocketResolveHost(localAddr_);
    if (WinsockBind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return RaiseSocketErrorFmt("winsock.bind failed, error #%d", WinsockWSAGetLastError());
    int len = sizeof local;
    // Reading the name back after bind gives the port actually taken, so a LocalPort of "0"
    // becomes the number the system chose.
    if (WinsockGetSockName(socket_, reinterpret_cast<sockaddr*>(&local), &len) != 0)
        return RaiseSocketErrorFmt("winsock.getsockname failed, error #%d", WinsockWSAGetLastError());
    localPortNumber_ = WinsockNtohs(local.sin_port);
    localPort_ = std::to_string(localPortNumber_);
}

void TCustomNetSocket::Shutdown(int how) {
    if (socket_ != INVALID_SOCKET) WinsockShutdown(socket_, how);
}

// --- Pausing ----------------------------------------------------------------------------------

int TCustomNetSocket::Pause() {
    paused_ = true;
    // Unregisters every notification; Resume registers selectMask_ again, and notices already
    // queued are dropped by WMSocketEvent while paused_ is set.
    return WinsockWSAAsyncSelect(socket_, Handle(), 0, 0);
}

int TCustomNetSocket::Resume() {
    paused_ = false;
    return WinsockWSAAsyncSelect(socket_, Handle(), WM_SOCKET_EVENT, selectMask_);
}

// --- Close ------------------------------------------------------------------------------------

void TCustomNetSocket::CloseHandleNow() {
    // Closes and purges only: no state change and no event.
    if (socket_ == INVALID_SOCKET) return;
    WinsockCloseSocket(socket_);
    socket_ = INVALID_SOCKET;
    ForgetQueuedEvents();
}

// A quit request waiting behind the stale notices stays: the program may have been told to end
// just before the connection closed.
void TCustomNetSocket::ForgetQueuedEvents() {
    // Removes every queued WM_SOCKET_EVENT for this window, one per pass.
    while (ui::RemovePendingMessage(Handle(), WM_SOCKET_EVENT)) {
    }
}

void TCustomNetSocket::CloseWithError(bool shutdownFirst, uint16_t error) {
    // With no handle there is nothing to close; a socket not yet marked closed is only marked so
    // and reset, with no OnSessionClosed.
    if (socket_ == INVALID_SOCKET) {
        if (state_ != wsClosed) {
            ChangeState(wsClosed);
            ResetDefaults();
        }
        return;
    }
    if (state_ == wsClosed) return;
    if (shutdownFirst) Shutdown(1);

    const SOCKET handle = socket_;
    // Cleared before closing so handlers run by PumpMessages during a retry see the socket as gone
    // and its notices are ignored.
    socket_ = INVALID_SOCKET;
    // A would-block result is retried after pumping messages; a library no longer initialised
    // counts as closed.
    while (WinsockCloseSocket(handle) != 0) {
        lastError_ = WinsockWSAGetLastError();
        if (lastError_ == WSAEWOULDBLOCK) {
            PumpMessages();
            continue;
        }
        if (lastError_ == WSANOTINITIALISED) break;
        // Any other error is reported and the state change and reset below are skipped.
        return SocketError("Disconnect (closesocket)");
    }
    ForgetQueuedEvents();

    ChangeState(wsClosed);
    // OnSessionClosed fires only once and never during destruction.
    if (!destroying_ && !closeReported_) {
        closeReported_ = true;
        DoSessionClosed(error);
    }
    try {
        ResetDefaults();
    } catch (const std::exception&) {
        // An OnSessionClosed handler may have freed what the defaults touch; the close is done.
    }
}

void TCustomNetSocket::Close() {
    CloseWithError(true, 0);
}

void TCustomNetSocket::CloseLater() {
    // The flag lets WMCloseLater tell this request from a message posted by anyone else.
    closeLaterAsked_ = true;
    PostMessageA(Handle(), WM_SOCKET_CLOSE_LATER, 0, 0);
}

void TCustomNetSocket::Release() {
    freeLaterAsked_ = true;
    PostMessageA(Handle(), WM_SOCKET_FREE_LATER, 0, 0);
}

void TCustomNetSocket::Abort() {
    CancelDnsLookup();
    DropSendBuffer();
    // Linger is switched off for a connected TCP socket, and no shutdown precedes the close.
    if (state_ == wsConnected && protocol_ == IPPROTO_TCP) {
        LingerOnOff = wsLingerOff;
        SetLingerOption();
    }
    CloseWithError(false, 0);
}

void TCustomNetSocket::WaitForClose() {
    // Each pass pumps messages, offers waiting bytes to OnDataAvailable and probes with a
    // zero-length read; it ends on close, ioctl failure or any read error other than would-block.
    while (socket_ != INVALID_SOCKET && state_ != wsClosed) {
        PumpMessages();
        if (socket_ == INVALID_SOCKET || state_ == wsClosed) break;
        u_long waiting = 0;
        if (WinsockIoctlSocket(socket_, FIONREAD, &waiting) != 0) break;
        if (waiting > 0) DoDataAvailable(0);
        char probe;
        if (DoRecv(&probe, 0, 0) <= 0) {
            int code = WinsockWSAGetLastError();
            if (code != WSAEWOULDBLOCK) {
                lastError_ = code;
                break;
            }
        }
        PumpMessages();
    }
}

// --- Sending ----------------------------------------------------------------------------------

int TCustomNetSocket::Send(const void* data, int len) {
    if (state_ != wsConnected) {
        // 10057 is set so SocketError reports it, and that code also takes SocketError's close
        // branch.
        WinsockWSASetLastError(WSAENOTCONN);
        SocketError("Send");
        return -1;
    }
    // Cleared before queuing so that only TryToSend emptying the queue sets it again.
    allSent_ = false;
    // The return is the count queued, not the count sent.
    int queued = QueueSendData(data, len);
    TryToSend();
    // OnDataSent always comes from the message loop, never from inside Send.
    if (allSent_ && socket_ != INVALID_SOCKET)
        PostMessageA(Handle(), WM_SOCKET_EVENT, socket_, MAKELONG(FD_WRITE, 0));
    return queued;
}

int TCustomNetSocket::SendStr(const std::string& text) {
    // An empty string queues nothing and posts no FD_WRITE.
    if (text.empty()) return 0;
    return Send(text.data(), static_cast<int>(text.size()));
}

int TCustomNetSocket::QueueSendData(const void* data, int len) {
    // A zero or negative length queues nothing.
    if (len <= 0) return 0;
    // The first chunk holds chunkSize_ bytes, 1460 unless changed.
    if (sendQueue_.empty()) sendQueue_.push_back(std::make_unique<TBuffer>(chunkSize_));
    const char* bytes = static_cast<const char*>(data);
    int stored = 0;
    while (stored < len) {
        int n = sendQueue_.back()->Append(bytes + stored, len - stored);
        // An Append of 0 bytes means the tail chunk is full, so a fresh chunk takes the rest.
        if (n == 0) sendQueue_.push_back(std::make_unique<TBuffer>(chunkSize_));
        stored += n;
    }
    return stored;
}

void TCustomNetSocket::TryToSend() {
    if (socket_ == INVALID_SOCKET || sendQueue_.empty()) return;
    for (;;) {
        // Chunks are always sent from the front; emptied chunks are popped except the last.
        TBuffer* chunk = sendQueue_.front().get();
        int len;
        const char* data = chunk->PeekData(len);
        if (len == 0) {
            // The last chunk stays, empty, for the next Send to fill.
            if (sendQueue_.size() == 1) {
                allSent_ = true;
                return;
            }
            sendQueue_.pop_front();
            continue;
        }
        // RawSend fires OnSendData for each positive count.
        int sent = RawSend(data, len);
        // Nothing sent ends this pass; the next FD_WRITE or Send resumes it.
        if (sent == 0) return;
        if (sent < 0) {
            int code = WinsockWSAGetLastError();
            if (code == WSAEWOULDBLOCK) return;  // the next FD_WRITE goes on
            // closeReported_ is set first so Close reports nothing, and the close is then reported
            // once with the real code.
            if (ClosesWithoutReport(code)) {
                closeReported_ = true;
                Close();
                DoSessionClosed(code);
                return;
            }
            return SocketError("TryToSend failed");
        }
        // An OnSendData handler may have dropped or closed the queue.
        if (sendQueue_.empty() || sendQueue_.front().get() != chunk) return;
        // Consumed only after checking the handler left this chunk in place.
        chunk->Consume(sent);
        // A partial send means the socket's buffer is full; FD_WRITE resumes later.
        if (sent < len) return;
    }
}

int TCustomNetSocket::RawSend(const void* data, int len) {
    const char* bytes = static_cast<const char*>(data);
    // Datagram sockets send each chunk to remote_; stream sockets send on the connection.
    int sent = socketType_ == SOCK_DGRAM
                   ? WinsockSendTo(socket_, bytes, len, sendFlags_, reinterpret_cast<const sockaddr*>(&remote_),
                                   sizeof remote_)
                   : WinsockSend(socket_, bytes, len, sendFlags_);
    if (sent > 0) DoSendData(sent);
    return sent;
}

void TCustomNetSocket::DropSendBuffer() {
    sendQueue_.clear();
}

void TCustomNetSocket::Flush() {
    // Loops until the queue is empty or the socket closes, with no time limit.
    while (socket_ != INVALID_SOCKET && !allSent_) {
        TryToSend();
        PumpMessages();
    }
}

// --- Reading ----------------------------------------------------------------------------------

int TCustomNetSocket::DoRecv(void* buffer, int len, int flags) {
    return WinsockRecv(socket_, static_cast<char*>(buffer), len, flags);
}

int TCustomNetSocket::Receive(void* buffer, int len) {
    int n = DoRecv(buffer, len, 0);
    // Only bytes returned here add to readCount_; bytes ReadLoop discards are not counted.
    if (n < 0)
        lastError_ = WinsockWSAGetLastError();
    else
        readCount_ += n;
    return n;
}

std::string TCustomNetSocket::ReceiveStr() {
    int waiting = GetRcvdCount();
    if (waiting < 0) return "";
    // With nothing reported waiting, up to 255 bytes are still tried, so 40 waiting gives a
    // 40-byte string and 0 waiting a read of up to 255.
    if (waiting == 0) waiting = 255;
    std::string text(waiting, '\0');
    int n = Receive(text.data(), waiting);
    if (n <= 0) return "";
    text.resize(n);
    return text;
}

int TCustomNetSocket::GetRcvdCount() {
    u_long waiting = 0;
    if (WinsockIoctlSocket(socket_, FIONREAD, &waiting) != 0) {
        SocketError("ioctlSocket");
        return -1;
    }
    return static_cast<int>(waiting);
}

void TCustomNetSocket::ReadLoop(uint16_t error, TNetSocketOptions options) {
    // Saved to detect a handler that closes or replaces the socket.
    const SOCKET handle = socket_;
    for (;;) {
        lastError_ = 0;
        // Compared after the pass to see whether the handler read anything.
        const int readBefore = readCount_;
        bool drained = false;
        try {
            // Without a handler (or when it declines) the bytes are drained, unless the handler
            // closed the socket on the way.
            if (!DoDataAvailable(error) && socket_ == handle) {
                char scratch[kDrainSize];
                int n = DoRecv(scratch, sizeof scratch, 0);
                if (n < 0) {
                    int code = WinsockWSAGetLastError();
                    // Would-block means nothing is left: the loop ends with no error.
                    if (code == WSAEWOULDBLOCK) break;
                    lastError_ = code;
                }
                drained = n > 0;
            }
        } catch (const std::exception&) {
            // A failing handler or read ends this pass only; the next notification tries again.
            break;
        }
        // One pass only under wsoNoReceiveLoop or after any error.
        if ((options & wsoNoReceiveLoop) || lastError_ != 0) break;
        if (socket_ != handle) break;  // closed (or replaced) by the handler
        u_long waiting = 0;
        if (WinsockIoctlSocket(socket_, FIONREAD, &waiting) != 0) {
            lastError_ = WinsockWSAGetLastError();
            break;
        }
        if (waiting == 0) break;
        // A handler that leaves the bytes where they are would be called for ever.
        if (!drained && readCount_ == readBefore) break;
    }
}

// --- Message pump -----------------------------------------------------------------------------

void TCustomNetSocket::PumpMessages() {
    // MultiThreaded pumps this thread's own queue instead of the application's.
    if (MultiThreaded)
        ProcessPendingMessages();
    else
        ui::Application::Get().ProcessMessages();
}

bool TCustomNetSocket::PeekAndDispatch() { return ui::PeekAndDispatch(terminated_); }

void TCustomNetSocket::ProcessPendingMessages() {
    // Dispatches until nothing more is waiting.
    while (PeekAndDispatch()) {
    }
}
