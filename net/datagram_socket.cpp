// Datagram (UDP) sockets: opened by Connect or Listen when the protocol is 17. Their sends go
// through the send queue to the remote address; SendTo and ReceiveFrom name the peer each time.
#include "net/custom_net_socket.h"

// A datagram socket is bound at once (to LocalAddr:LocalPort, any port by default); its sends go
// to the remote address. False when a step failed and was reported.
bool TCustomNetSocket::OpenDatagram() {
    BindSocket();
    if (MultiCast && MultiCastIpTTL != 1) {
        int ttl = MultiCastIpTTL;
        if (WinsockSetSockOpt(socket_, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&ttl),
                              sizeof ttl) != 0) {
            SocketError("setsockopt(IP_MULTICAST_TTL)");
            return false;
        }
    }
    if (remote_.sin_addr.s_addr == INADDR_BROADCAST) {
        int on = 1;
        if (WinsockSetSockOpt(socket_, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) !=
            0) {
            SocketError("setsockopt(SO_BROADCAST)");
            return false;
        }
    }
    return true;
}

bool TCustomNetSocket::JoinMulticastGroup() {
    ip_mreq group{};
    group.imr_multiaddr.s_addr = WinsockInetAddr(MultiCastAddrStr.c_str());
    group.imr_interface.s_addr = INADDR_ANY;
    if (WinsockSetSockOpt(socket_, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&group),
                          sizeof group) != 0) {
        SocketError("setsockopt(IP MULTICAST)");
        return false;
    }
    return true;
}

int TCustomNetSocket::SendTo(const sockaddr_in& dest, int destLen, const void* data, int len) {
    sockaddr_in to = dest;
    int sent = WinsockSendTo(socket_, static_cast<const char*>(data), len, sendFlags_,
                             reinterpret_cast<const sockaddr*>(&to), destLen);
    if (sent > 0) DoSendData(sent);
    return sent;
}

int TCustomNetSocket::DoRecvFrom(SOCKET handle, void* buffer, int len, int flags, sockaddr_in& from, int& fromLen) {
    return WinsockRecvFrom(handle, static_cast<char*>(buffer), len, flags, reinterpret_cast<sockaddr*>(&from),
                           &fromLen);
}

int TCustomNetSocket::ReceiveFrom(void* buffer, int len, sockaddr_in& from, int& fromLen) {
    int n = DoRecvFrom(socket_, buffer, len, 0, from, fromLen);
    if (n < 0)
        lastError_ = WinsockWSAGetLastError();
    else
        readCount_ += n;
    return n;
}
