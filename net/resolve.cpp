#include "net/resolve.h"

#include <cstring>

#include "net/socket_text.h"
#include "net/winsock_loader.h"

namespace {

const size_t kMaxHostName = 256;
const size_t kMaxPortText = 31;

std::string LastErrorText() {
    return ", Error #" + std::to_string(WinsockWSAGetLastError());
}

}  // namespace

std::string DottedAddress(unsigned long Address) {
    in_addr addr;
    addr.s_addr = Address;
    const char* text = WinsockInetNtoa(addr);
    return text ? text : "";
}

unsigned long NetSocketResolveHost(const std::string& Host) {
    if (Host.empty() || Host.size() > kMaxHostName)
        throw ESocketException("NetSocketResolveHost: '" + Host + "' Invalid Hostname.");
    std::string copy = TrimText(Host);
    if (IsDottedIP(Host)) {
        unsigned long address = WinsockInetAddr(copy.c_str());
        if (address == INADDR_NONE && copy != "255.255.255.255")
            throw ESocketException("NetSocketResolveHost: '" + Host + "' Invalid IP address.");
        return address;
    }
    hostent* entry = WinsockGetHostByName(copy.c_str());
    if (!entry || entry->h_length != 4 || !entry->h_addr_list[0])
        throw ESocketException("NetSocketResolveHost: Cannot convert host address '" + Host + "'" +
                               LastErrorText());
    unsigned long address;
    std::memcpy(&address, entry->h_addr_list[0], 4);
    return address;
}

unsigned short NetSocketResolvePort(const std::string& Port, const std::string& Proto) {
    if (Port.empty() || Port.size() > kMaxPortText) throw ESocketException("NetSocketResolvePort: Invalid Port.");
    if (Proto.empty() || Proto.size() > kMaxPortText) throw ESocketException("NetSocketResolvePort: Invalid Proto.");
    if (IsDigitChar(Port[0])) {
        // A number that does not fit a port is refused rather than wrapped onto another port.
        int number = DigitsToInt(Port);
        if (number > 65535) throw ESocketException("NetSocketResolvePort: Invalid Port.");
        return static_cast<unsigned short>(number);
    }
    std::string proto = TrimText(Proto);
    servent* entry = WinsockGetServByName(TrimText(Port).c_str(), proto.empty() ? nullptr : proto.c_str());
    if (!entry) throw ESocketException("NetSocketResolvePort: Cannot convert port '" + Port + "'" + LastErrorText());
    return WinsockNtohs(entry->s_port);
}

int NetSocketResolveProto(const std::string& Proto) {
    if (Proto.empty() || Proto.size() > kMaxPortText)
        throw ESocketException("NetSocketResolveProto: Invalid Protocol.");
    std::string proto = TrimText(Proto);
    if (!proto.empty() && IsDigitChar(proto[0])) return DigitsToInt(proto);
    protoent* entry = WinsockGetProtoByName(proto.c_str());
    if (!entry)
        throw ESocketException("NetSocketResolveProto: Cannot convert protocol '" + Proto + "'" + LastErrorText());
    return entry->p_proto;
}

hostent* NetSocketGetHostByName(const std::string& Name) {
    if (Name.empty() || Name.size() > kMaxHostName)
        throw ESocketException("NetSocketGetHostByName: Invalid Hostname.");
    return WinsockGetHostByName(Name.c_str());
}

std::string LocalHostName() {
    char name[64] = {};
    if (WinsockGetHostName(name, sizeof name) != 0) throw ESocketException("Winsock.GetHostName failed");
    name[sizeof name - 1] = 0;
    return name;
}

void AddHostAddresses(const hostent* Entry, std::vector<std::string>& List) {
    if (!Entry || Entry->h_length != 4) return;
    for (char** item = Entry->h_addr_list; *item; ++item) {
        unsigned long address;
        std::memcpy(&address, *item, 4);
        List.push_back(DottedAddress(address));
    }
}

const std::vector<std::string>& LocalIPList() {
    static std::vector<std::string> list;
    list.clear();
    if (hostent* entry = NetSocketGetHostByName(LocalHostName())) AddHostAddresses(entry, list);
    return list;
}
