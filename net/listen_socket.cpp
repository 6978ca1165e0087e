// A listening TCP socket and the connections it accepts; each accepted handle is adopted by
// another socket object (accepted_socket.cpp). A datagram socket opened by Listen is bound and
// ready at once (datagram_socket.cpp joins its multicast group).
#include "net/custom_net_socket.h"

namespace {

const long kListenSelectMask = FD_READ | FD_WRITE | FD_ACCEPT | FD_CLOSE;  // 43
const int kListenBacklog = 5;

}  // namespace

void TCustomNetSocket::Listen() {
    const char* missing = !portAssigned_    ? "listen: port not assigned"
                          : !protoAssigned_ ? "listen: protocol not assigned"
                          : !addrAssigned_  ? "listen: address not assigned"
                                            : nullptr;
    if (missing) {
        WinsockWSASetLastError(WSAEINVAL);
        return SocketError(missing);
    }
    try {
        ResolveAll();
    } catch (const ESocketException& e) {
        return RaiseSocketError("listen: " + std::string(e.what()));
    }
    DropSendBuffer();
    socket_ = WinsockSocket(AF_INET, socketType_, protocol_);
    if (socket_ == INVALID_SOCKET) return SocketError("socket");
    if (socketType_ == SOCK_DGRAM && ReuseAddr &&
        WinsockSetSockOpt(socket_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&kOptionOn),
                          sizeof kOptionOn) != 0)
        return ListenFailedUnbound("setsockopt(SO_REUSEADDR)");
    if (WinsockBind(socket_, reinterpret_cast<const sockaddr*>(&remote_), sizeof remote_) != 0) {
        ListenFailedUnbound("Bind");
        Close();
        return;
    }
    ChangeState(wsBound);
    if (socketType_ == SOCK_DGRAM) {
        if (MultiCast && !JoinMulticastGroup()) return;
        ChangeState(wsListening);
        ChangeState(wsConnected);
        DoSessionConnected(0);
    } else {
        if (WinsockListen(socket_, kListenBacklog) != 0) return SocketError("Listen");
        ChangeState(wsListening);
    }
    selectMask_ = kListenSelectMask;
    if (WinsockWSAAsyncSelect(socket_, Handle(), WM_SOCKET_EVENT, selectMask_) != 0)
        SocketError("WSAASyncSelect");
}

// Before the bind the state still reads closed, so nothing else would ever close the new handle:
// it goes before the report.
void TCustomNetSocket::ListenFailedUnbound(const char* functionName) {
    int code = WinsockWSAGetLastError();
    CloseHandleNow();
    WinsockWSASetLastError(code);
    SocketError(functionName);
}

SOCKET TCustomNetSocket::Accept() {
    if (state_ != wsListening) {
        WinsockWSASetLastError(WSAEINVAL);
        SocketError("not a listening socket");
        return INVALID_SOCKET;
    }
    int len = sizeof remote_;
    acceptedHandle_ = WinsockAccept(socket_, reinterpret_cast<sockaddr*>(&remote_), &len);
    if (acceptedHandle_ == INVALID_SOCKET) SocketError("Accept");
    return acceptedHandle_;
}
