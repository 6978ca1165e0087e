// Writes the local addresses as the engine reads them to a file, one a line, so that a test can
// run it from a folder of its own (where it plants a library beside it).
// Usage: adapter_list.exe <output file>            the engine's adapter list
//        adapter_list.exe <output file> --by-name  the path of "iphlpapi.dll" as a load by name
//                                                  (the search path) finds it, for comparison
#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/adapters.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FILE* out = fopen(argv[1], "w");
    if (!out) return 3;
    if (argc > 2 && std::string(argv[2]) == "--by-name") {
        char path[MAX_PATH] = {};
        if (HMODULE module = LoadLibraryA("iphlpapi.dll")) GetModuleFileNameA(module, path, MAX_PATH);
        fprintf(out, "%s\n", path);
    } else {
        Adapters adapters;
        for (const std::string& address : adapters.GetAdapterIPs(false)) fprintf(out, "%s\n", address.c_str());
    }
    fclose(out);
    return 0;
}
