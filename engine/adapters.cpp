#include "engine/adapters.h"

#include <iptypes.h>

#include <cstring>
#include <memory>

#include "engine/settings.h"
#include "net/resolve.h"
#include "ui/system_library.h"

namespace {

const char kUnidentified[] = " | Unidentified";

// Text of a fixed-size field, up to its first zero.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The addresses of the local host name; none when the socket library cannot be used.
std::vector<std::string> LocalAddresses() {
    try {
        return LocalIPList();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

Adapters::Adapters() : library_(ui::LoadSystemLibrary("iphlpapi.dll")) {
    if (!library_) return;
    auto probe = reinterpret_cast<GetAdaptersInfoFunc>(
        reinterpret_cast<void*>(GetProcAddress(library_.Get(), "GetAdaptersInfo")));
    if (!probe) return;
    ULONG size = 0;
    if (probe(nullptr, &size) != ERROR_BUFFER_OVERFLOW) return;
    std::unique_ptr<BYTE[]> table(new BYTE[size]());
    DWORD answer = probe(table.get(), &size);
    if (answer == ERROR_NO_DATA || answer == ERROR_NOT_SUPPORTED) return;
    getAdaptersInfo_ = probe;
}

std::vector<std::string> Adapters::GetAdapterIPs(bool verbose) {
    std::vector<std::string> addresses;
    if (!getAdaptersInfo_) {
        for (const std::string& address : LocalAddresses()) addresses.push_back(verbose ? address + kUnidentified : address);
        return addresses;
    }
    ULONG size = 0;
    if (getAdaptersInfo_(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) return addresses;
    std::unique_ptr<BYTE[]> table(new BYTE[size]());
    // A table that changed between the two calls is not read: the list stays empty until the next call.
    if (getAdaptersInfo_(table.get(), &size) != ERROR_SUCCESS) return addresses;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_INFO*>(table.get()); adapter; adapter = adapter->Next) {
        std::string description = FieldText(adapter->Description);
        for (IP_ADDR_STRING* ip = &adapter->IpAddressList; ip; ip = ip->Next) {
            std::string address = FieldText(ip->IpAddress.String);
            addresses.push_back(verbose ? address + " | " + description : address);
        }
    }
    return addresses;
}

int Adapters::ReadIndexSetting(const char* name) {
    int index = GlobalSettings->ReadNumber(name, -1, TGlobals::Missing::StoreDefault);
    int count = static_cast<int>(GetAdapterIPs(false).size());
    if (index != -1 && (index < -1 || index >= count)) {
        // The adapter is gone: updates fall back to the address the server sees, sockets to any.
        GlobalSettings->Registry.WriteInteger(name, -1);
        return -1;
    }
    return index;
}

int Adapters::GetAdapter() { return ReadIndexSetting("Adapter"); }
void Adapters::SetAdapter(int index) { GlobalSettings->Registry.WriteInteger("Adapter", index); }
int Adapters::GetConAdapter() { return ReadIndexSetting("ConAdapter"); }
void Adapters::SetConAdapter(int index) { GlobalSettings->Registry.WriteInteger("ConAdapter", index); }
