// A socket that takes over a connected handle, as Accept returns it for a listening socket.
#include "net/custom_net_socket.h"

namespace {

const long kAdoptSelectMask = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;  // 51

}  // namespace

void TCustomNetSocket::AdoptHandle(SOCKET newHandle) {
    if (newHandle == 0 || newHandle == INVALID_SOCKET) {
        WinsockWSASetLastError(WSAEINVAL);
        return SocketError("AdoptHandle");
    }
    if (socket_ != INVALID_SOCKET) {
        if (WinsockCloseSocket(socket_) != 0) return SocketError("AdoptHandle (closesocket)");
        socket_ = INVALID_SOCKET;
        ForgetQueuedEvents();
        ChangeState(wsClosed);
    }
    // Whatever an earlier connection left queued is not for this one.
    DropSendBuffer();
    socket_ = newHandle;
    SetLingerOption();
    selectMask_ = kAdoptSelectMask;
    if (WinsockWSAAsyncSelect(socket_, Handle(), WM_SOCKET_EVENT, selectMask_) != 0)
        return SocketError("WSAAsyncSelect");
    ChangeState(wsConnected);
}
