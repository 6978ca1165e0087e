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

// An asynchronous lookup runs on a thread of the library's own (Wine's holds no reference on
// it), which may still be inside the library after its reply has been posted. From the first
// lookup on, the library therefore stays mapped for the rest of the process: it is still stopped
// when the last socket goes and started again on the next use, but never unmapped under such a
// thread.
void KeepMappedForLookups() {
    static ui::UniqueModule* kept = nullptr;  // never released
    if (!kept) kept = new ui::UniqueModule(ui::LoadSystemLibrary(kLibraryName));
}

template <typename Fn>
Fn Bound(Entry entry) {
    if (!entries[entry]) entries[entry] = LoadWinsock(kEntryNames[entry]);
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(entries[entry]));
}

}  // namespace

FARPROC LoadWinsock(const char* procName) {
    if (!Library()) LoadLibraryAndStart();
    if (!procName || !*procName) return nullptr;
    FARPROC address = GetProcAddress(Library().Get(), procName);
    if (!address)
        throw ESocketException("Procedure " + std::string(procName) + " not found in " + kLibraryName +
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

int WinsockWSAStartup(WORD version, WSADATA* data) {
    return Bound<decltype(&WSAStartup)>(kWSAStartup)(version, data);
}
int WinsockWSACleanup() {
    return Bound<decltype(&WSACleanup)>(kWSACleanup)();
}
void WinsockWSASetLastError(int error) {
    Bound<decltype(&WSASetLastError)>(kWSASetLastError)(error);
}
int WinsockWSAGetLastError() {
    return Bound<decltype(&WSAGetLastError)>(kWSAGetLastError)();
}
int WinsockWSACancelAsyncRequest(HANDLE task) {
    return Bound<decltype(&WSACancelAsyncRequest)>(kWSACancelAsyncRequest)(task);
}
HANDLE WinsockWSAAsyncGetHostByName(HWND window, UINT msg, const char* name, char* buffer, int bufLen) {
    KeepMappedForLookups();
    return Bound<decltype(&WSAAsyncGetHostByName)>(kWSAAsyncGetHostByName)(window, msg, name, buffer, bufLen);
}
HANDLE WinsockWSAAsyncGetHostByAddr(HWND window, UINT msg, const char* addr, int len, int type, char* buffer,
                                    int bufLen) {
    KeepMappedForLookups();
    return Bound<decltype(&WSAAsyncGetHostByAddr)>(kWSAAsyncGetHostByAddr)(window, msg, addr, len, type, buffer,
                                                                          bufLen);
}
int WinsockWSAAsyncSelect(SOCKET s, HWND window, UINT msg, long event) {
    return Bound<decltype(&WSAAsyncSelect)>(kWSAAsyncSelect)(s, window, msg, event);
}
servent* WinsockGetServByName(const char* name, const char* proto) {
    return Bound<decltype(&getservbyname)>(kGetServByName)(name, proto);
}
protoent* WinsockGetProtoByName(const char* name) {
    return Bound<decltype(&getprotobyname)>(kGetProtoByName)(name);
}
hostent* WinsockGetHostByName(const char* name) {
    return Bound<decltype(&gethostbyname)>(kGetHostByName)(name);
}
int WinsockGetHostName(char* name, int len) {
    return Bound<decltype(&gethostname)>(kGetHostName)(name, len);
}
SOCKET WinsockSocket(int af, int type, int protocol) {
    return Bound<decltype(&socket)>(kSocket)(af, type, protocol);
}
int WinsockShutdown(SOCKET s, int how) {
    return Bound<decltype(&shutdown)>(kShutdown)(s, how);
}
int WinsockSetSockOpt(SOCKET s, int level, int optName, const char* optVal, int optLen) {
    return Bound<decltype(&setsockopt)>(kSetSockOpt)(s, level, optName, optVal, optLen);
}
int WinsockSendTo(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int toLen) {
    return Bound<decltype(&sendto)>(kSendTo)(s, buf, len, flags, to, toLen);
}
int WinsockSend(SOCKET s, const char* buf, int len, int flags) {
    return Bound<decltype(&send)>(kSend)(s, buf, len, flags);
}
int WinsockRecv(SOCKET s, char* buf, int len, int flags) {
    return Bound<decltype(&recv)>(kRecv)(s, buf, len, flags);
}
int WinsockRecvFrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromLen) {
    return Bound<decltype(&recvfrom)>(kRecvFrom)(s, buf, len, flags, from, fromLen);
}
u_short WinsockNtohs(u_short netShort) {
    return Bound<decltype(&ntohs)>(kNtohs)(netShort);
}
int WinsockListen(SOCKET s, int backlog) {
    return Bound<decltype(&listen)>(kListen)(s, backlog);
}
int WinsockIoctlSocket(SOCKET s, long cmd, u_long* arg) {
    return Bound<decltype(&ioctlsocket)>(kIoctlSocket)(s, cmd, arg);
}
char* WinsockInetNtoa(in_addr addr) {
    return Bound<decltype(&inet_ntoa)>(kInetNtoa)(addr);
}
unsigned long WinsockInetAddr(const char* text) {
    return Bound<decltype(&inet_addr)>(kInetAddr)(text);
}
u_short WinsockHtons(u_short hostShort) {
    return Bound<decltype(&htons)>(kHtons)(hostShort);
}
int WinsockGetSockName(SOCKET s, sockaddr* name, int* nameLen) {
    return Bound<decltype(&getsockname)>(kGetSockName)(s, name, nameLen);
}
int WinsockGetPeerName(SOCKET s, sockaddr* name, int* nameLen) {
    return Bound<decltype(&getpeername)>(kGetPeerName)(s, name, nameLen);
}
int WinsockConnect(SOCKET s, const sockaddr* name, int nameLen) {
    return Bound<decltype(&connect)>(kConnect)(s, name, nameLen);
}
int WinsockCloseSocket(SOCKET s) {
    return Bound<decltype(&closesocket)>(kCloseSocket)(s);
}
int WinsockBind(SOCKET s, const sockaddr* name, int nameLen) {
    return Bound<decltype(&bind)>(kBind)(s, name, nameLen);
}
SOCKET WinsockAccept(SOCKET s, sockaddr* addr, int* addrLen) {
    return Bound<decltype(&accept)>(kAccept)(s, addr, addrLen);
}
