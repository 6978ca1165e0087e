#pragma once
// The computer's own IPv4 addresses: from the IP helper library's adapter table when the system
// has a working one, otherwise from the addresses of the local host name. The library comes from
// the system folder only, so that a file of the same name beside the program is never loaded.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/unique_handle.h"

class Adapters {
public:
    // Loads the IP helper library and probes its adapter table.
    Adapters();
    Adapters(const Adapters&) = delete;
    Adapters& operator=(const Adapters&) = delete;

    bool HasAdaptersInfo() const { return getAdaptersInfo_ != nullptr; }
    // Every address of every adapter in the system's order: plain, or with " | " and the
    // adapter's description (" | Unidentified" without the adapter table). Read anew at each call.
    std::vector<std::string> GetAdapterIPs(bool verbose);

    // Indexes into the plain list: the address posted with updates (Adapter) and the one every
    // request binds to (ConAdapter); -1 for none. An index that names no address reads as -1.
    int GetAdapter();
    void SetAdapter(int index);
    int GetConAdapter();
    void SetConAdapter(int index);

private:
    using GetAdaptersInfoFunc = DWORD(WINAPI*)(void* adapterInfo, ULONG* size);

    int ReadIndexSetting(const char* name);

    ui::UniqueModule library_;
    GetAdaptersInfoFunc getAdaptersInfo_ = nullptr;
};
