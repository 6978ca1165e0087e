// The benchmark's yardstick for memory: a Win32 program that does nothing but load the system
// libraries that Pellar20.exe loads (those it imports and those it loads at run time), start COM
// and the common controls and reach the display as the client's start does, and wait. What the
// client uses beyond this program is the client's own.
// Usage: idle_program.exe <ready file> <event name>
//   writes its process id to the ready file once everything is loaded, and ends when the named
//   event is set (process_probe.exe signal <event name>).
#include <windows.h>

#include <objbase.h>

#include <cstdio>

#include "ui/application.h"
#include "ui/system_library.h"
#include "ui/unique_handle.h"

namespace {

const char* const kLibraries[] = {"kernel32.dll", "user32.dll",   "gdi32.dll", "comctl32.dll",
                                  "wsock32.dll",  "ws2_32.dll",   "iphlpapi.dll", "ole32.dll",
                                  "shell32.dll",  "advapi32.dll", "crypt32.dll", "msvcrt.dll"};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: idle_program <ready file> <event name>\n");
        return 2;
    }
    ui::UniqueKernelObject end(CreateEventA(nullptr, TRUE, FALSE, argv[2]));
    // Kept loaded for the program's whole life, as the client keeps them.
    for (const char* name : kLibraries)
        if (!ui::LoadSystemLibrary(name)) {
            std::fprintf(stderr, "idle_program: %s was not loaded\n", name);
            return 1;
        }
    CoInitialize(nullptr);
    ui::InitCommonControlsOnce();
    ui::UniqueScreenDc screen(GetDC(nullptr));
    if (FILE* f = std::fopen(argv[1], "w")) {
        std::fprintf(f, "%lu\n", static_cast<unsigned long>(GetCurrentProcessId()));
        std::fclose(f);
    }
    WaitForSingleObject(end.Get(), INFINITE);
    CoUninitialize();
    return 0;
}
