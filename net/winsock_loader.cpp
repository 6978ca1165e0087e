#include "net/winsock_loader.h"

#include <string>

#include "ui/system_library.h"
#include "ui/unique_handle.h"

int SocketInstanceCount = 0;

namespace {

const char kLibraryName[] = "wsock32.dll";

// Table order: each entry's slot in the table of resolved addresses.
enum Entry {
    kWSAStartup,
    kWSACleanup,
    kWSASetLastError,
    kWSAGetLastError,
    kWSACancelAsyncRequest,
    kWSAAsyncGetHostByName,
    kWSAAsyncGetHostByAddr,
    kWSAAsyncSelect,
    kGetServByName,
    kGetProtoByName,
    kGetHostByName,
    kGetHostName,
    kSocket,
    kShutdown,
    kSetSockOpt,
    kSendTo,
    kSend,
    kRecv,
    kRecvFrom,
    kNtohs,
    kListen,
    kIoctlSocket,
    kInetNtoa,
    kInetAddr,
    kHtons,
    kGetSockName,
    kGetPeerName,
    kConnect,
    kCloseSocket,
    kBind,
    kAccept,
    kEntryCount
};

const char* const kEntryNames[kEntryCount] = {
    "WSAStartup",    "WSACleanup",  "WSASetLastError", "WSAGetLastError", "WSACancelAsyncRequest",
    "WSAAsyncGetHostByName", "WSAAsyncGetHostByAddr", "WSAAsyncSelect", "getservbyname",
    "getprotobyname", "gethostbyname", "gethostname", "socket", "shutdown", "setsockopt", "sendto",
    "send", "recv", "recvfrom", "ntohs", "listen", "ioctlsocket", "inet_ntoa", "inet_addr", "htons",
    "getsockname", "getpeername", "connect", "closesocket", "bind", "accept",
};

// Never destroyed: the library is unloaded on purpose (UnloadWinsock), and only while no lookup
// can still write into a buffer, never by a destructor at exit.
ui::UniqueModule& Library() {
    static auto* library = new ui::UniqueModule;
    return *library;
}
WSADATA startupRecord;
FARPROC entries[kEntryCount] = {};

void ForgetLibrary() {
    Library().Reset();
    for (auto& entry : entries) entry = nullptr;
}

void LoadLibraryAndStart() {
    // By full path from the system folder: a wsock32.dll planted beside the program is not ours.
    Library().Reset(ui::LoadSystemLibrary(kLibraryName));
    if (!Library())
        throw ESocketException("Unable to load " + std::string(kLibraryName) + " Error #" +
                               std::to_string(GetLastError()));
    int result;
    try {
        result = WinsockWSAStartup(0x0101, &startupRecord);
    } catch (...) {
        ForgetLibrary();
        throw;
    }
    if (result != 0) {
        // A library that was never started is of no use; the next call loads and starts it again.
        ForgetLibrary();
        throw ESocketException(std::string(kLibraryName) + ": WSAStartup error #" + std::to_string(result));
    }
}

template <typename Fn>
Fn Bound(Entry entry) {
    if (!entries[entry]) entries[entry] = LoadWinsock(kEntryNames[entry]);
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(entries[entry]));
}

}  // namespace

FARPROC LoadWinsock(const char* ProcName) {
    if (!Library()) LoadLibraryAndStart();
    if (!ProcName || !*ProcName) return nullptr;
    FARPROC address = GetProcAddress(Library().Get(), ProcName);
    if (!address)
        throw ESocketException("Procedure " + std::string(ProcName) + " not found in " + kLibraryName +
                               " Error #" + std::to_string(GetLastError()));
    return address;
}

void UnloadWinsock() {
    if (Library()) {
        try {
            WinsockWSACleanup();
        } catch (const ESocketException&) {
            // A library without WSACleanup cannot be stopped; it is unloaded all the same, and
            // this runs from destructors, where nothing may escape.
        }
        ForgetLibrary();
    }
    SocketInstanceCount = 0;
}

bool WinsockLoaded() {
    return static_cast<bool>(Library());
}

int WinsockWSAStartup(WORD Version, WSADATA* Data) {
    return Bound<decltype(&WSAStartup)>(kWSAStartup)(Version, Data);
}
int WinsockWSACleanup() {
    return Bound<decltype(&WSACleanup)>(kWSACleanup)();
}
void WinsockWSASetLastError(int Error) {
    Bound<decltype(&WSASetLastError)>(kWSASetLastError)(Error);
}
int WinsockWSAGetLastError() {
    return Bound<decltype(&WSAGetLastError)>(kWSAGetLastError)();
}
int WinsockWSACancelAsyncRequest(HANDLE Task) {
    return Bound<decltype(&WSACancelAsyncRequest)>(kWSACancelAsyncRequest)(Task);
}
HANDLE WinsockWSAAsyncGetHostByName(HWND Window, UINT Msg, const char* Name, char* Buffer, int BufLen) {
    return Bound<decltype(&WSAAsyncGetHostByName)>(kWSAAsyncGetHostByName)(Window, Msg, Name, Buffer, BufLen);
}
HANDLE WinsockWSAAsyncGetHostByAddr(HWND Window, UINT Msg, const char* Addr, int Len, int Type, char* Buffer,
                                    int BufLen) {
    return Bound<decltype(&WSAAsyncGetHostByAddr)>(kWSAAsyncGetHostByAddr)(Window, Msg, Addr, Len, Type, Buffer,
                                                                          BufLen);
}
int WinsockWSAAsyncSelect(SOCKET Socket, HWND Window, UINT Msg, long Event) {
    return Bound<decltype(&WSAAsyncSelect)>(kWSAAsyncSelect)(Socket, Window, Msg, Event);
}
servent* WinsockGetServByName(const char* Name, const char* Proto) {
    return Bound<decltype(&getservbyname)>(kGetServByName)(Name, Proto);
}
protoent* WinsockGetProtoByName(const char* Name) {
    return Bound<decltype(&getprotobyname)>(kGetProtoByName)(Name);
}
hostent* WinsockGetHostByName(const char* Name) {
    return Bound<decltype(&gethostbyname)>(kGetHostByName)(Name);
}
int WinsockGetHostName(char* Name, int Len) {
    return Bound<decltype(&gethostname)>(kGetHostName)(Name, Len);
}
SOCKET WinsockSocket(int Af, int Type, int Protocol) {
    return Bound<decltype(&socket)>(kSocket)(Af, Type, Protocol);
}
int WinsockShutdown(SOCKET Socket, int How) {
    return Bound<decltype(&shutdown)>(kShutdown)(Socket, How);
}
int WinsockSetSockOpt(SOCKET Socket, int Level, int OptName, const char* OptVal, int OptLen) {
    return Bound<decltype(&setsockopt)>(kSetSockOpt)(Socket, Level, OptName, OptVal, OptLen);
}
int WinsockSendTo(SOCKET Socket, const char* Buf, int Len, int Flags, const sockaddr* To, int ToLen) {
    return Bound<decltype(&sendto)>(kSendTo)(Socket, Buf, Len, Flags, To, ToLen);
}
int WinsockSend(SOCKET Socket, const char* Buf, int Len, int Flags) {
    return Bound<decltype(&send)>(kSend)(Socket, Buf, Len, Flags);
}
int WinsockRecv(SOCKET Socket, char* Buf, int Len, int Flags) {
    return Bound<decltype(&recv)>(kRecv)(Socket, Buf, Len, Flags);
}
int WinsockRecvFrom(SOCKET Socket, char* Buf, int Len, int Flags, sockaddr* From, int* FromLen) {
    return Bound<decltype(&recvfrom)>(kRecvFrom)(Socket, Buf, Len, Flags, From, FromLen);
}
u_short WinsockNtohs(u_short NetShort) {
    return Bound<decltype(&ntohs)>(kNtohs)(NetShort);
}
int WinsockListen(SOCKET Socket, int Backlog) {
    return Bound<decltype(&listen)>(kListen)(Socket, Backlog);
}
int WinsockIoctlSocket(SOCKET Socket, long Cmd, u_long* Arg) {
    return Bound<decltype(&ioctlsocket)>(kIoctlSocket)(Socket, Cmd, Arg);
}
char* WinsockInetNtoa(in_addr Addr) {
    return Bound<decltype(&inet_ntoa)>(kInetNtoa)(Addr);
}
unsigned long WinsockInetAddr(const char* Text) {
    return Bound<decltype(&inet_addr)>(kInetAddr)(Text);
}
u_short WinsockHtons(u_short HostShort) {
    return Bound<decltype(&htons)>(kHtons)(HostShort);
}
int WinsockGetSockName(SOCKET Socket, sockaddr* Name, int* NameLen) {
    return Bound<decltype(&getsockname)>(kGetSockName)(Socket, Name, NameLen);
}
int WinsockGetPeerName(SOCKET Socket, sockaddr* Name, int* NameLen) {
    return Bound<decltype(&getpeername)>(kGetPeerName)(Socket, Name, NameLen);
}
int WinsockConnect(SOCKET Socket, const sockaddr* Name, int NameLen) {
    return Bound<decltype(&connect)>(kConnect)(Socket, Name, NameLen);
}
int WinsockCloseSocket(SOCKET Socket) {
    return Bound<decltype(&closesocket)>(kCloseSocket)(Socket);
}
int WinsockBind(SOCKET Socket, const sockaddr* Name, int NameLen) {
    return Bound<decltype(&bind)>(kBind)(Socket, Name, NameLen);
}
SOCKET WinsockAccept(SOCKET Socket, sockaddr* Addr, int* AddrLen) {
    return Bound<decltype(&accept)>(kAccept)(Socket, Addr, AddrLen);
}
