#pragma once
// The socket library (Windows Sockets 1.1, "wsock32.dll") is not bound when the program starts:
// it is loaded and started on the first call of any entry below, each entry resolves its
// function on its own first call, and the library is stopped and unloaded again when the last
// socket object goes (or at exit). The next use loads it afresh.
#include <windows.h>  // brings the Sockets 1.1 declarations (winsock.h): types and constants only

#include <stdexcept>

// Every failure of the socket layer that is raised rather than reported to an OnError handler.
class ESocketException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Number of live socket objects; the last one to go unloads the library.
extern int SocketInstanceCount;

// The address of the named function, loading and starting the library first when needed; an
// empty name only loads. Raises ESocketException when the library cannot be loaded or started
// (a failed start unloads it again, so the next use retries) or the function is missing.
FARPROC LoadWinsock(const char* procName);
// Stops and unloads the library when it is loaded, forgets every resolved entry, and sets
// SocketInstanceCount to 0.
void UnloadWinsock();
// True while the library is loaded (for callers that must not load it just to ask).
bool WinsockLoaded();

// One entry per function of the library: resolved on first use, then called with the caller's
// arguments; results and WSAGetLastError reach the caller unchanged.
int WinsockWSAStartup(WORD version, WSADATA* data);
int WinsockWSACleanup();
void WinsockWSASetLastError(int error);
int WinsockWSAGetLastError();
int WinsockWSACancelAsyncRequest(HANDLE task);
HANDLE WinsockWSAAsyncGetHostByName(HWND window, UINT msg, const char* name, char* buffer, int bufLen);
HANDLE WinsockWSAAsyncGetHostByAddr(HWND window, UINT msg, const char* addr, int len, int type, char* buffer,
                                    int bufLen);
int WinsockWSAAsyncSelect(SOCKET s, HWND window, UINT msg, long event);
servent* WinsockGetServByName(const char* name, const char* proto);
protoent* WinsockGetProtoByName(const char* name);
hostent* WinsockGetHostByName(const char* name);
int WinsockGetHostName(char* name, int len);
SOCKET WinsockSocket(int af, int type, int protocol);
int WinsockShutdown(SOCKET s, int how);
int WinsockSetSockOpt(SOCKET s, int level, int optName, const char* optVal, int optLen);
int WinsockSendTo(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int toLen);
int WinsockSend(SOCKET s, const char* buf, int len, int flags);
int WinsockRecv(SOCKET s, char* buf, int len, int flags);
int WinsockRecvFrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromLen);
u_short WinsockNtohs(u_short netShort);
int WinsockListen(SOCKET s, int backlog);
int WinsockIoctlSocket(SOCKET s, long cmd, u_long* arg);
char* WinsockInetNtoa(in_addr addr);
unsigned long WinsockInetAddr(const char* text);
u_short WinsockHtons(u_short hostShort);
int WinsockGetSockName(SOCKET s, sockaddr* name, int* nameLen);
int WinsockGetPeerName(SOCKET s, sockaddr* name, int* nameLen);
int WinsockConnect(SOCKET s, const sockaddr* name, int nameLen);
int WinsockCloseSocket(SOCKET s);
int WinsockBind(SOCKET s, const sockaddr* name, int nameLen);
SOCKET WinsockAccept(SOCKET s, sockaddr* addr, int* addrLen);
