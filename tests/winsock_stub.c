/* A stand-in for the socket library that fails where the real one cannot be made to: its start
   fails while PELLAR_STUB_FAIL_STARTUP is set, it has no gethostname, every name is unknown to
   inet_addr, and a lookup can never be cancelled because it is always already done. */
#define WIN32_LEAN_AND_MEAN /* the socket declarations are what this file defines */
#include <windows.h>

static int lastError;

__declspec(dllexport) int WINAPI WSAStartup(WORD version, void* data) {
    (void)version;
    (void)data;
    return GetEnvironmentVariableA("PELLAR_STUB_FAIL_STARTUP", NULL, 0) ? 10091 : 0;
}

__declspec(dllexport) int WINAPI WSACleanup(void) {
    return 0;
}

__declspec(dllexport) int WINAPI WSAGetLastError(void) {
    return lastError;
}

__declspec(dllexport) void WINAPI WSASetLastError(int error) {
    lastError = error;
}

__declspec(dllexport) unsigned long WINAPI inet_addr(const char* text) {
    (void)text;
    return 0xFFFFFFFFul;
}

__declspec(dllexport) HANDLE WINAPI WSAAsyncGetHostByName(HWND window, UINT msg, const char* name, char* buffer, int len) {
    (void)window;
    (void)msg;
    (void)name;
    (void)buffer;
    (void)len;
    return (HANDLE)0x77;
}

__declspec(dllexport) int WINAPI WSACancelAsyncRequest(HANDLE task) {
    (void)task;
    lastError = 10037; /* WSAEALREADY */
    return -1;
}
