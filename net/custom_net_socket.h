#pragma once
// A non-blocking TCP/UDP socket that never waits: each operation starts a socket-library call and
// returns, and whatever happens later (connection made, data arrived, room to send, peer closed,
// name looked up) comes back as a message to the socket's own hidden window and from there as an
// event, on the thread that created the socket. There are no threads and no time-outs here: a
// connection or lookup that never completes ends only when its owner aborts it.
//
// Errors go to OnError when it is assigned (the operation then carries on after the report);
// otherwise they are raised as ESocketException.
//
// One class, filed by kind of socket: what every socket shares is in custom_net_socket.cpp, the
// client end of a connection in client_socket.cpp, a listening socket in listen_socket.cpp, a
// socket that adopts an accepted connection in accepted_socket.cpp, datagram sockets in
// datagram_socket.cpp, and name lookups in socket_lookup.cpp.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/buffer.h"
#include "net/winsock_loader.h"

namespace ui {
class HiddenWindow;
}
struct LookupBuffer;

enum TSocketState : uint8_t {
    wsInvalidState,
    wsOpened,
    wsBound,
    wsConnecting,
    wsConnected,
    wsAccepting,
    wsListening,
    wsClosed
};

// Bits of TNetSocketOptions.
enum NetSocketOption : uint8_t {
    wsoNoReceiveLoop = 1,  // one OnDataAvailable per read notification
    wsoTcpNoDelay = 2,     // TCP_NODELAY on connect
};
using TNetSocketOptions = uint8_t;

enum TSocketSendFlags : uint8_t { wsSendNormal, wsSendUrgent };
enum TSocketLingerOnOff : uint8_t { wsLingerOff, wsLingerOn, wsLingerNoSet };

// Messages of the socket window; line mode posts the last one to itself.
constexpr UINT WM_SOCKET_EVENT = WM_USER + 1;           // 1025: wParam socket, lParam FD_* | error << 16
constexpr UINT WM_SOCKET_HOST_RESOLVED = WM_USER + 2;   // 1026: wParam lookup task, error << 16
constexpr UINT WM_SOCKET_ADDR_RESOLVED = WM_USER + 3;   // 1027: wParam lookup task, error << 16
constexpr UINT WM_SOCKET_CLOSE_LATER = WM_USER + 4;     // 1028: posted by CloseLater
constexpr UINT WM_SOCKET_FREE_LATER = WM_USER + 5;      // 1029: posted by Release
constexpr UINT WM_SOCKET_TEST_EXCEPTION = WM_USER + 6;  // 1030: wParam socket; raises inside the window
constexpr UINT WM_SOCKET_RECHECK_DATA = WM_USER + 20;   // 1044

class TCustomNetSocket;

// Event types; error is a socket-library error code, 0 for success.
using SessionEvent = std::function<void(TCustomNetSocket& sender, uint16_t error)>;
using TDataAvailable = SessionEvent;
using TDataSent = SessionEvent;
using TSessionClosed = SessionEvent;
using TSessionAvailable = SessionEvent;
using TSessionConnected = SessionEvent;
using TDnsLookupDone = SessionEvent;
using TSendData = std::function<void(TCustomNetSocket& sender, int bytesSent)>;
using TChangeState = std::function<void(TCustomNetSocket& sender, TSocketState oldState, TSocketState newState)>;
using TBgExceptionEvent = std::function<void(TCustomNetSocket& sender, const std::exception& e, bool& canClose)>;
using SocketNotifyEvent = std::function<void(TCustomNetSocket& sender)>;

// One message of the socket window, as the window procedure sees it.
struct SocketMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

class TCustomNetSocket {
public:
    TCustomNetSocket();
    virtual ~TCustomNetSocket();
    TCustomNetSocket(const TCustomNetSocket&) = delete;
    TCustomNetSocket& operator=(const TCustomNetSocket&) = delete;

    // Remote address, port and protocol: changed only while closed. Addr and Port must be
    // assigned again before every Connect, even to the same text.
    const std::string& Addr() const { return addr_; }
    void SetAddr(const std::string& value);
    const std::string& Port() const { return port_; }
    virtual void SetPort(const std::string& value);
    const std::string& Proto() const { return protoText_; }
    virtual void SetProto(const std::string& value);
    // Local binding: a dotted address ("0.0.0.0" for any) and a port ("0" for any).
    const std::string& LocalAddr() const { return localAddr_; }
    void SetLocalAddr(const std::string& value);
    const std::string& LocalPort() const { return localPort_; }
    void SetLocalPort(const std::string& value);

    // "error" unless connected.
    virtual std::string GetPeerAddr();
    virtual std::string GetPeerPort();
    // The bound local port and address; "error" unless bound, connected or listening.
    virtual std::string LocalPortText();
    virtual std::string LocalAddrText();

    // Result of the last lookup: the first address dotted (or the host name after a reverse
    // lookup), and every address of a forward lookup in the host entry's order.
    const std::string& DnsResult() const { return dnsResult_; }
    const std::vector<std::string>& DnsResultList() const { return dnsResultList_; }

    TSocketState State() const { return state_; }
    // Bytes delivered by Receive and ReceiveFrom since the last close.
    int ReadCount() const { return readCount_; }
    // The last socket-library error this socket met (0 after a read loop without error).
    int LastError() const { return lastError_; }
    // Bytes waiting to be read; -1 after a reported failure.
    virtual int GetRcvdCount();
    TSocketSendFlags GetSendFlags();
    void SetSendFlags(TSocketSendFlags value);

    HWND Handle() const;
    SOCKET SocketHandle() const { return socket_; }

    // Plain settings; none is reset by a close.
    bool MultiThreaded = false;  // waits pump this thread's own queue instead of the application's
    bool MultiCast = false;
    std::string MultiCastAddrStr;
    int MultiCastIpTTL = 1;
    bool ReuseAddr = false;
    TNetSocketOptions ComponentOptions = 0;
    // SO_LINGER as applied on connect and adoption; reset by every close.
    TSocketLingerOnOff LingerOnOff = wsLingerOn;
    int LingerTimeout = 0;
    int FlushTimeout = 60;  // kept for its owner; Flush has no time limit

    TDataAvailable OnDataAvailable;
    TDataSent OnDataSent;
    TSendData OnSendData;
    TSessionClosed OnSessionClosed;
    TSessionAvailable OnSessionAvailable;
    TSessionConnected OnSessionConnected;
    TChangeState OnChangeState;
    SocketNotifyEvent OnLineTooLong;  // fired by no operation of the socket layer
    TDnsLookupDone OnDnsLookupDone;
    SocketNotifyEvent OnError;
    TBgExceptionEvent OnBgException;

    // Opens the socket and starts connecting to Addr:Port; OnSessionConnected tells the outcome.
    virtual void Connect();
    // Graceful close: no more sends, then closesocket.
    virtual void Close();
    // Close or free the socket from the message loop, so that a handler can end the socket it runs in.
    virtual void CloseLater();
    // Frees a socket created with new and owned by nobody else.
    virtual void Release();
    // Closes at once: cancels a lookup and discards queued data.
    virtual void Abort();
    // Sends the queue before returning, pumping messages meanwhile.
    virtual void Flush();
    // Pumps messages until the peer closes.
    virtual void WaitForClose();

    virtual int Receive(void* buffer, int len);
    virtual std::string ReceiveStr();
    // Queues len bytes and starts sending; returns the count queued (-1 when not connected).
    // OnDataSent follows from the message loop once the queue is empty.
    virtual int Send(const void* data, int len);
    virtual int SendStr(const std::string& text);

    // Opens a listening TCP socket on Addr:Port, or a datagram socket bound there.
    virtual void Listen();
    // Accepts one pending connection and returns its handle, for another socket to adopt.
    virtual SOCKET Accept();
    // Makes a connected handle (one that Accept returned) this socket's connection.
    virtual void AdoptHandle(SOCKET newHandle);
    // Pause stops every notification until Resume; both return the library's result.
    virtual int Pause();
    virtual int Resume();
    // One datagram to dest, outside the send queue.
    virtual int SendTo(const sockaddr_in& dest, int destLen, const void* data, int len);
    virtual int ReceiveFrom(void* buffer, int len, sockaddr_in& from, int& fromLen);

    // Forward lookup: a dotted address answers at once, a name from the message loop.
    virtual void DnsLookup(const std::string& hostName);
    virtual void ReverseDnsLookup(const std::string& hostAddr);
    // Ends the running lookup with OnDnsLookupDone(10004).
    virtual void CancelDnsLookup();

    // getpeername while connected, else -1.
    virtual int GetPeerName(sockaddr_in& name, int& nameLen);
    virtual int GetSockName(sockaddr_in& name, int& nameLen);
    virtual void Shutdown(int how);
    // Processes the messages waiting for this thread once.
    virtual void PumpMessages();

    static bool TimevalIsSet(const timeval& t) { return t.tv_sec || t.tv_usec; }
    static void TimevalClear(timeval& t) { t.tv_sec = t.tv_usec = 0; }
    static bool TimevalCompare(const timeval& a, const timeval& b, bool equal) {
        return (a.tv_sec == b.tv_sec && a.tv_usec == b.tv_usec) == equal;
    }

protected:
    virtual void WndProc(SocketMessage& msg);
    void AllocateSocketHWnd();
    void DeallocateSocketHWnd();
    // The defaults every close returns to.
    virtual void ResetDefaults();
    // The one close routine: shutdownFirst says whether to stop sending first.
    virtual void CloseWithError(bool shutdownFirst, uint16_t error);
    virtual void BindSocket();
    virtual int RawSend(const void* data, int len);
    void RaiseSocketErrorFmt(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    virtual void RaiseSocketError(const std::string& msg);
    virtual void HandleBackgroundException(const std::exception& e);

    // Each fires its event; DoDataAvailable says whether a handler ran.
    virtual bool DoDataAvailable(uint16_t error);
    virtual void DoSessionAvailable(uint16_t error);
    virtual void DoSessionConnected(uint16_t error);
    virtual void DoSessionClosed(uint16_t error);
    virtual void DoDataSent(uint16_t error);
    virtual void DoChangeState(TSocketState oldState, TSocketState newState);
    virtual void DoDnsLookupDone(uint16_t error);
    virtual void DoError();
    void DoSendData(int count);
    virtual int DoRecv(void* buffer, int len, int flags);
    virtual int DoRecvFrom(SOCKET handle, void* buffer, int len, int flags, sockaddr_in& from, int& fromLen);

    void ChangeState(TSocketState newState);
    void TryToSend();
    int QueueSendData(const void* data, int len);
    void ReadLoop(uint16_t error, TNetSocketOptions options);
    void DropSendBuffer();
    // Reports the library's last error for the named function; 10054 and 10057 close first.
    void SocketError(const std::string& functionName);
    void SetLingerOption();
    // Closes the handle and forgets every notification still queued for it.
    void CloseHandleNow();
    // A later socket may get the same handle number: it must never see the old one's events.
    void ForgetQueuedEvents();

    void WMSocketEvent(SocketMessage& msg);
    void WMHostResolved(SocketMessage& msg);
    void WMAddrResolved(SocketMessage& msg);
    void WMCloseLater(SocketMessage& msg);
    void WMFreeLater(SocketMessage& msg);

    bool Destroying() const { return destroying_; }
    bool Terminated() const { return terminated_; }
    bool AllSent() const { return allSent_; }
    // Resolution state that the SOCKS layer redirects to its server.
    void SetRemoteAddress(unsigned long address, unsigned short portNumber);
    int ProtocolNumber() const { return protocol_; }
    bool PortAssigned() const { return portAssigned_; }
    bool AddrAssigned() const { return addrAssigned_; }
    bool ProtoAssigned() const { return protoAssigned_; }

private:
    // Socket options switched on are given a 32-bit -1.
    static constexpr int kOptionOn = -1;

    // Protocol, port, local port and address into numbers, each once until changed.
    void ResolveAll();
    void CreateAndConnect();
    bool OpenDatagram();
    bool JoinMulticastGroup();
    void ListenFailedUnbound(const char* functionName);
    void StartLookup(std::unique_ptr<LookupBuffer> buffer, HANDLE task, const std::string& text);
    void DropLookup();
    void ProcessPendingMessages();
    bool PeekAndDispatch();

    std::unique_ptr<ui::HiddenWindow> window_;
    std::string dnsResult_;
    std::vector<std::string> dnsResultList_;
    int lastError_ = 0;
    int readCount_ = 0;
    sockaddr_in remote_{};  // destination of Connect and datagram sends
    std::deque<std::unique_ptr<TBuffer>> sendQueue_;
    int chunkSize_ = 1460;
    int sendFlags_ = 0;
    std::unique_ptr<LookupBuffer> lookup_;  // the running lookup; nullptr when none
    bool earlyReply_ = false;
    SocketMessage savedReply_{};
    SOCKET socket_ = INVALID_SOCKET;
    SOCKET acceptedHandle_ = INVALID_SOCKET;
    std::string addr_;
    bool addrResolved_ = false, addrAssigned_ = false;
    int protocol_ = IPPROTO_TCP;
    bool protoAssigned_ = true, protoResolved_ = false, localPortResolved_ = false;
    std::string protoText_ = "tcp";
    std::string port_;
    bool portAssigned_ = false, portResolved_ = false;
    unsigned short localPortNumber_ = 0;
    std::string localPort_ = "0";
    std::string localAddr_ = "0.0.0.0";
    int socketType_ = SOCK_STREAM;
    bool allSent_ = true;
    bool paused_ = false, closeReported_ = false;
    bool terminated_ = false;
    long selectMask_ = 0;
    TSocketState state_ = wsClosed;
    bool destroying_ = false;
    bool closeLaterAsked_ = false, freeLaterAsked_ = false;
};
