/*
 * Converts host, port and protocol text into the numbers a socket needs, lists the computer's own
 * IPv4 addresses, and formats addresses as dotted text. Every lookup goes through the socket
 * library's blocking resolver, and every refusal raises ESocketException with the library's last
 * error number appended where a lookup failed. LocalIPList builds on LocalHostName,
 * NetSocketGetHostByName and AddHostAddresses.
 */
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

std::string DottedAddress(unsigned long address) {
    in_addr addr;
    addr.s_addr = address;
    const char* text = WinsockInetNtoa(addr);
    return text ? text : "";
}

unsigned long NetSocketResolveHost(const std::string& host) {
    // The length is checked on the untrimmed text, so leading or trailing blanks count towards the
    // limit.
    if (host.empty() || host.size() > kMaxHostName)
        throw ESocketException("NetSocketResolveHost: '" + host + "' Invalid Hostname.");
    std::string copy = TrimText(host);
    if (IsDottedIP(host)) {
        unsigned long address = WinsockInetAddr(copy.c_str());
        // The converter gives INADDR_NONE for unreadable text, but also for the broadcast address,
        // whose bits are the same, so only that exact text is let through.
        if (address == INADDR_NONE && copy != "255.255.255.255")
            throw ESocketException("NetSocketResolveHost: '" + host + "' Invalid IP address.");
        return address;
    }
    hostent* entry = WinsockGetHostByName(copy.c_str());
    // Only IPv4 entries of four bytes with at least one address are accepted; anything else counts
    // as a failed lookup.
    if (!entry || entry->h_length != 4 || !entry->h_addr_list[0])
        throw ESocketException("NetSocketResolveHost: Cannot convert host address '" + host + "'" +
                               LastErrorText());
    unsigned long address;
    // The first address is copied byte by byte and stays in network byte order, like the dotted
    // path above.
    std::memcpy(&address, entry->h_addr_list[0], 4);
    return address;
}

unsigned short NetSocketResolvePort(const std::string& port, const std::string& proto) {
    if (port.empty() || port.size() > kMaxPortText) throw ESocketException("NetSocketResolvePort: Invalid Port.");
    if (proto.empty() || proto.size() > kMaxPortText) throw ESocketException("NetSocketResolvePort: Invalid Proto.");
    // A leading digit makes the whole text a number, with no service lookup; for example, "8080"
    // gives 8080 and "70000" is refused.
    if (IsDigitChar(port[0])) {
        // A number that does not fit a port is refused rather than wrapped onto another port.
        int number = DigitsToInt(port);
        if (number > 65535) throw ESocketException("NetSocketResolvePort: Invalid Port.");
        return static_cast<unsigned short>(number);
    }
    const std::string trimmedProto = TrimText(proto);
    servent* entry =
        WinsockGetServByName(TrimText(port).c_str(), trimmedProto.empty() ? nullptr : trimmedProto.c_str());
    if (!entry) throw ESocketException("NetSocketResolvePort: Cannot convert port '" + port + "'" + LastErrorText());
    // The service entry holds the port in network byte order; the caller gets host byte order.
    return WinsockNtohs(entry->s_port);
}

int NetSocketResolveProto(const std::string& proto) {
    if (proto.empty() || proto.size() > kMaxPortText)
        throw ESocketException("NetSocketResolveProto: Invalid Protocol.");
    const std::string trimmed = TrimText(proto);
    if (!trimmed.empty() && IsDigitChar(trimmed[0])) return DigitsToInt(trimmed);
    protoent* entry = WinsockGetProtoByName(trimmed.c_str());
    if (!entry)
        throw ESocketException("NetSocketResolveProto: Cannot convert protocol '" + proto + "'" + LastErrorText());
    return entry->p_proto;
}

hostent* NetSocketGetHostByName(const std::string& name) {
    if (name.empty() || name.size() > kMaxHostName)
        throw ESocketException("NetSocketGetHostByName: Invalid Hostname.");
    return WinsockGetHostByName(name.c_str());
}

std::string LocalHostName() {
    char name[64] = {};
    if (WinsockGetHostName(name, sizeof name) != 0) throw ESocketException("Winsock.GetHostName failed");
    // The last byte is forced to zero, so the copy into the string always stops inside the buffer.
    name[sizeof name - 1] = 0;
    return name;
}

void AddHostAddresses(const hostent* entry, std::vector<std::string>& list) {
    if (!entry || entry->h_length != 4) return;
    for (char** item = entry->h_addr_list; *item; ++item) {
        unsigned long address;
        std::memcpy(&address, *item, 4);
        list.push_back(DottedAddress(address));
    }
}

const std::vector<std::string>& LocalIPList() {
    // Static and cleared on each call, so a reference from an earlier call sees the newest
    // contents.
    static std::vector<std::string> list;
    list.clear();
    if (hostent* entry = NetSocketGetHostByName(LocalHostName())) AddHostAddresses(entry, list);
    return list;
}
