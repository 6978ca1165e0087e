// The client end of a connection: Connect opens the socket and starts connecting to Addr:Port.
// A stream socket then waits for FD_CONNECT; a datagram socket is ready at once.
#include "net/custom_net_socket.h"

namespace {

const long kConnectSelectMask = FD_READ | FD_WRITE | FD_ACCEPT | FD_CONNECT | FD_CLOSE;  // 59

}  // namespace

void TCustomNetSocket::Connect() {
    if (socket_ != INVALID_SOCKET && state_ != wsClosed) return RaiseSocketError("Connect: Socket already in use");
    if (!portAssigned_) return RaiseSocketError("Connect: No Port Specified");
    if (!addrAssigned_) return RaiseSocketError("Connect: No IP Address Specified");
    if (!protoAssigned_) return RaiseSocketError("Connect: No Protocol Specified");
    try {
        ResolveAll();
    } catch (const ESocketException& e) {
        return RaiseSocketError("connect: " + std::string(e.what()));
    }
    CreateAndConnect();
}

void TCustomNetSocket::CreateAndConnect() {
    DropSendBuffer();
    socket_ = WinsockSocket(AF_INET, socketType_, protocol_);
    if (socket_ == INVALID_SOCKET) return SocketError("Connect (socket)");
    ChangeState(wsOpened);

    if (socketType_ == SOCK_DGRAM) {
        if (!OpenDatagram()) return;
    } else {
        if (WinsockSetSockOpt(socket_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&kOptionOn),
                              sizeof kOptionOn) != 0)
            return SocketError("setsockopt(SO_REUSEADDR)");
        if ((ComponentOptions & wsoTcpNoDelay) &&
            WinsockSetSockOpt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&kOptionOn),
                              sizeof kOptionOn) != 0)
            return SocketError("setsockopt(IPPROTO_TCP, TCP_NODELAY)");
        SetLingerOption();
        if (WinsockSetSockOpt(socket_, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&kOptionOn),
                              sizeof kOptionOn) != 0)
            return SocketError("setsockopt(SO_KEEPALIVE)");
        if (localPortNumber_ != 0 || localAddr_ != "0.0.0.0") BindSocket();
    }

    selectMask_ = kConnectSelectMask;
    if (WinsockWSAAsyncSelect(socket_, Handle(), WM_SOCKET_EVENT, selectMask_) != 0)
        return SocketError("WSAAsyncSelect");
    if (socketType_ == SOCK_DGRAM) {
        ChangeState(wsConnected);
        DoSessionConnected(0);
        return;
    }

    if (WinsockConnect(socket_, reinterpret_cast<const sockaddr*>(&remote_), sizeof remote_) != 0) {
        int code = WinsockWSAGetLastError();
        if (code != WSAEWOULDBLOCK) {
            lastError_ = code;
            return SocketError("Connect");
        }
    }
    ChangeState(wsConnecting);
}
