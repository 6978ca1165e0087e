#pragma once
// Blocking conversions of a socket's text properties into numbers, the computer's own addresses,
// all through the socket library's synchronous resolver. Each refusal raises ESocketException.
#include <windows.h>

#include <string>
#include <vector>

// Dotted text or host name to an IPv4 address in network byte order. A dotted text is converted
// without asking the resolver; "255.255.255.255" gives the broadcast address.
unsigned long NetSocketResolveHost(const std::string& host);
// A number (refused above 65535) or a service name to a port number in host byte order.
unsigned short NetSocketResolvePort(const std::string& port, const std::string& proto);
// A number or a protocol name ("tcp", "udp") to a protocol number.
int NetSocketResolveProto(const std::string& proto);
// The socket library's host entry for name, or nullptr when the lookup fails.
hostent* NetSocketGetHostByName(const std::string& name);
std::string LocalHostName();
// The computer's IPv4 addresses, dotted, from a lookup of its own name (empty when that gives
// nothing). One list for the process, refilled on every call: read it before the next.
const std::vector<std::string>& LocalIPList();
// Appends every address of entry, dotted, in the entry's order.
void AddHostAddresses(const hostent* entry, std::vector<std::string>& list);
// An IPv4 address in network byte order as four dotted decimal numbers.
std::string DottedAddress(unsigned long address);
