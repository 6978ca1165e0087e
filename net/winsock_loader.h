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
FARPROC LoadWinsock(const char* ProcName);
// Stops and unloads the library when it is loaded, forgets every resolved entry, and sets
// SocketInstanceCount to 0.
void UnloadWinsock();
// True while the library is loaded (for callers that must not load it just to ask).
bool WinsockLoaded();

// One entry per function of the library: resolved on first use, then called with the caller's
// arguments; results and WSAGetLastError reach the caller unchanged.
int WinsockWSAStartup(WORD Version, WSADATA* Data);
int WinsockWSACleanup();
void WinsockWSASetLastError(int Error);
int WinsockWSAGetLastError();
int WinsockWSACancelAsyncRequest(HANDLE Task);
HANDLE WinsockWSAAsyncGetHostByName(HWND Window, UINT Msg, const char* Name, char* Buffer, int BufLen);
HANDLE WinsockWSAAsyncGetHostByAddr(HWND Window, UINT Msg, const char* Addr, int Len, int Type, char* Buffer,
                                    int BufLen);
int WinsockWSAAsyncSelect(SOCKET Socket, HWND Window, UINT Msg, long Event);
servent* WinsockGetServByName(const char* Name, const char* Proto);
protoent* WinsockGetProtoByName(const char* Name);
hostent* WinsockGetHostByName(const char* Name);
int WinsockGetHostName(char* Name, int Len);
SOCKET WinsockSocket(int Af, int Type, int Protocol);
int WinsockShutdown(SOCKET Socket, int How);
int WinsockSetSockOpt(SOCKET Socket, int Level, int OptName, const char* OptVal, int OptLen);
int WinsockSendTo(SOCKET Socket, const char* Buf, int Len, int Flags, const sockaddr* To, int ToLen);
int WinsockSend(SOCKET Socket, const char* Buf, int Len, int Flags);
int WinsockRecv(SOCKET Socket, char* Buf, int Len, int Flags);
int WinsockRecvFrom(SOCKET Socket, char* Buf, int Len, int Flags, sockaddr* From, int* FromLen);
u_short WinsockNtohs(u_short NetShort);
int WinsockListen(SOCKET Socket, int Backlog);
int WinsockIoctlSocket(SOCKET Socket, long Cmd, u_long* Arg);
char* WinsockInetNtoa(in_addr Addr);
unsigned long WinsockInetAddr(const char* Text);
u_short WinsockHtons(u_short HostShort);
int WinsockGetSockName(SOCKET Socket, sockaddr* Name, int* NameLen);
int WinsockGetPeerName(SOCKET Socket, sockaddr* Name, int* NameLen);
int WinsockConnect(SOCKET Socket, const sockaddr* Name, int NameLen);
int WinsockCloseSocket(SOCKET Socket);
int WinsockBind(SOCKET Socket, const sockaddr* Name, int NameLen);
SOCKET WinsockAccept(SOCKET Socket, sockaddr* Addr, int* AddrLen);
