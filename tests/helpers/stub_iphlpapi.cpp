// A stand-in for the IP helper library, loaded by tests with WINEDLLOVERRIDES=iphlpapi=n from the
// test program's folder. It reports the adapters scripted in the environment, read at every call so
// that a test can change them while it runs:
//   PELLAR_STUB_ADAPTERS  "desc=addr,addr;desc=addr;desc=" (an adapter without address lists 0.0.0.0;
//                         empty or unset: no adapters, answered with ERROR_NO_DATA)
//   PELLAR_STUB_PROBE     "nosize": the size query answers ERROR_NOT_SUPPORTED;
//                         "nodata": the table query answers ERROR_NO_DATA;
//                         "unsupported": the table query answers ERROR_NOT_SUPPORTED
// Everything else the system's socket library imports from here answers ERROR_NOT_SUPPORTED.
#include <windows.h>
#include <iptypes.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Adapter {
    std::string description;
    std::vector<std::string> addresses;
};

std::string Environment(const char* name) {
    char value[4096] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length && length < sizeof(value) ? std::string(value, length) : std::string();
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<Adapter> ScriptedAdapters() {
    std::vector<Adapter> adapters;
    std::string script = Environment("PELLAR_STUB_ADAPTERS");
    if (script.empty()) return adapters;
    for (const std::string& entry : Split(script, ';')) {
        size_t equals = entry.find('=');
        Adapter adapter;
        adapter.description = entry.substr(0, equals);
        if (equals != std::string::npos && equals + 1 < entry.size())
            adapter.addresses = Split(entry.substr(equals + 1), ',');
        if (adapter.addresses.empty()) adapter.addresses.push_back("0.0.0.0");
        adapters.push_back(adapter);
    }
    return adapters;
}

ULONG TableSize(const std::vector<Adapter>& adapters) {
    ULONG size = 0;
    for (const Adapter& adapter : adapters)
        size += sizeof(IP_ADAPTER_INFO) + (adapter.addresses.size() - 1) * sizeof(IP_ADDR_STRING);
    return size;
}

void Copy(char* field, size_t size, const std::string& text) {
    strncpy(field, text.c_str(), size - 1);
    field[size - 1] = 0;
}

void FillTable(const std::vector<Adapter>& adapters, BYTE* buffer) {
    memset(buffer, 0, TableSize(adapters));
    BYTE* next = buffer;
    IP_ADAPTER_INFO* previous = nullptr;
    DWORD index = 1;
    for (const Adapter& adapter : adapters) {
        auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(next);
        next += sizeof(IP_ADAPTER_INFO);
        if (previous) previous->Next = info;
        previous = info;
        info->Index = index++;
        Copy(info->Description, sizeof(info->Description), adapter.description);
        Copy(info->AdapterName, sizeof(info->AdapterName), "{stub-" + std::to_string(info->Index) + "}");
        IP_ADDR_STRING* ip = &info->IpAddressList;
        for (size_t i = 0; i < adapter.addresses.size(); ++i) {
            if (i > 0) {
                auto* more = reinterpret_cast<IP_ADDR_STRING*>(next);
                next += sizeof(IP_ADDR_STRING);
                ip->Next = more;
                ip = more;
            }
            Copy(ip->IpAddress.String, sizeof(ip->IpAddress.String), adapter.addresses[i]);
            Copy(ip->IpMask.String, sizeof(ip->IpMask.String), "255.0.0.0");
        }
    }
}

}  // namespace

extern "C" {

__declspec(dllexport) DWORD WINAPI GetAdaptersInfo(IP_ADAPTER_INFO* table, ULONG* size) {
    if (!size) return ERROR_INVALID_PARAMETER;
    std::string probe = Environment("PELLAR_STUB_PROBE");
    if (probe == "nosize") return ERROR_NOT_SUPPORTED;
    std::vector<Adapter> adapters = ScriptedAdapters();
    if (adapters.empty()) return ERROR_NO_DATA;
    ULONG needed = TableSize(adapters);
    if (!table || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    if (probe == "nodata") return ERROR_NO_DATA;
    if (probe == "unsupported") return ERROR_NOT_SUPPORTED;
    FillTable(adapters, reinterpret_cast<BYTE*>(table));
    return ERROR_SUCCESS;
}

// The argument counts match the real functions: the callee removes them from the stack.
__declspec(dllexport) DWORD WINAPI GetIfEntry(void*) { return ERROR_NOT_SUPPORTED; }
__declspec(dllexport) DWORD WINAPI GetIfTable(void*, void*, BOOL) { return ERROR_NOT_SUPPORTED; }
__declspec(dllexport) DWORD WINAPI GetIpAddrTable(void*, void*, BOOL) { return ERROR_NOT_SUPPORTED; }
__declspec(dllexport) DWORD WINAPI GetIpForwardTable(void*, void*, BOOL) { return ERROR_NOT_SUPPORTED; }
__declspec(dllexport) DWORD WINAPI GetIpNetTable(void*, void*, BOOL) { return ERROR_NOT_SUPPORTED; }
__declspec(dllexport) DWORD WINAPI GetIpStatistics(void*) { return ERROR_NOT_SUPPORTED; }
__declspec(dllexport) DWORD WINAPI GetNumberOfInterfaces(void*) { return ERROR_NOT_SUPPORTED; }
__declspec(dllexport) DWORD WINAPI GetTcpStatistics(void*) { return ERROR_NOT_SUPPORTED; }
__declspec(dllexport) DWORD WINAPI GetTcpTable(void*, void*, BOOL) { return ERROR_NOT_SUPPORTED; }
__declspec(dllexport) DWORD WINAPI GetUdpStatistics(void*) { return ERROR_NOT_SUPPORTED; }
}
