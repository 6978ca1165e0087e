#pragma once
// How the settings store opens the service control manager and the client's service (the
// operations themselves are TGlobals's). A question about the service asks for the least access
// that answers it, so that a user who is no administrator gets a true answer.
#include <windows.h>

// The calls that open the manager and the service.
struct ServiceOpeners {
    SC_HANDLE(WINAPI* Manager)(LPCSTR machine, LPCSTR database, DWORD access) = OpenSCManagerA;
    SC_HANDLE(WINAPI* Service)(SC_HANDLE manager, LPCSTR name, DWORD access) = OpenServiceA;
};

// Tests only: the openers in use, for a test to put its own in between (to see or refuse the
// access asked for) and to put the system's back. The program never changes them.
ServiceOpeners& ServiceOpenersForTests();
