// Host, port and protocol resolution, the local address list, against Wine's real resolver.
// Names that must fail are ones the resolver refuses without asking any name server (a label
// longer than 63 characters), so that nothing leaves the machine.
#include "net/resolve.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/socket_text.h"
#include "net/winsock_loader.h"
#include "tests/net_test_support.h"

namespace {

using namespace net_test;

// One label of 70 letters makes the whole name fail locally, and NetSocketGetHostByName is
// expected to return nullptr for it.
const std::string kUnresolvable = std::string(70, 'a') + ".invalid";

unsigned long Address(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    return a | b << 8 | c << 16 | static_cast<unsigned long>(d) << 24;
}

// Blanks around dotted text are trimmed, and the all-ones address is a valid result rather than an
// error value.
TEST(NetSocketResolveHost, DottedTextsAndNames) {
    struct Case {
        std::string host;
        unsigned long address;
    };
    const Case cases[] = {
        {"127.0.0.1", Address(127, 0, 0, 1)},
        {"  10.20.30.40  ", Address(10, 20, 30, 40)},
        {"255.255.255.255", 0xFFFFFFFFul},  // the broadcast address, not a failure
        {"localhost", Address(127, 0, 0, 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(NetSocketResolveHost(c.host), c.address) << c.host;
}

// The empty name and 257 characters are refused with "Invalid Hostname" before any lookup, while
// 256 characters pass and fail in the resolver, whose text carries the error number.
TEST(NetSocketResolveHost, Refusals) {
    std::string longest(256, 'b'), tooLong(257, 'b');
    EXPECT_EQ(Raised([] { NetSocketResolveHost(""); }), "NetSocketResolveHost: '' Invalid Hostname.");
    EXPECT_EQ(Raised([&] { NetSocketResolveHost(tooLong); }),
              "NetSocketResolveHost: '" + tooLong + "' Invalid Hostname.");
    // 256 characters pass the length test and reach the resolver.
    EXPECT_EQ(Raised([&] { NetSocketResolveHost(longest); }),
              "NetSocketResolveHost: Cannot convert host address '" + longest + "', Error #11001");
    EXPECT_EQ(Raised([] { NetSocketResolveHost(kUnresolvable); }),
              "NetSocketResolveHost: Cannot convert host address '" + kUnresolvable + "', Error #11001");
}

// Leading digits are read and the rest is dropped, so "8245abc" gives 8245. A 29-character text of
// zeros still gives 80, and a service name such as http is looked up after trimming.
TEST(NetSocketResolvePort, NumbersAndServiceNames) {
    struct Case {
        std::string port, proto;
        unsigned short number;
    };
    const Case cases[] = {
        {"80", "tcp", 80},       {"8245abc", "tcp", 8245}, {"65535", "tcp", 65535}, {"0", "tcp", 0},
        {"http", "tcp", 80},     {" http ", "tcp", 80},    {"00000000000000000000000000080", "tcp", 80},
    };
    for (const auto& c : cases) EXPECT_EQ(NetSocketResolvePort(c.port, c.proto), c.number) << c.port;
}

// 70080 would be 4544 if taken modulo 65536, and it is refused instead. An empty port, or a
// 32-letter protocol, is refused before any lookup, while an unknown service name fails in the
// lookup and reports its error number.
TEST(NetSocketResolvePort, Refusals) {
    struct Case {
        std::string port, proto, text;
    };
    const Case cases[] = {
        {"65536", "tcp", "NetSocketResolvePort: Invalid Port."},  // refused, not wrapped to 0
        {"70080", "tcp", "NetSocketResolvePort: Invalid Port."},
        {"99999999999999999999", "tcp", "NetSocketResolvePort: Invalid Port."},
        {"", "tcp", "NetSocketResolvePort: Invalid Port."},
        {std::string(32, '1'), "tcp", "NetSocketResolvePort: Invalid Port."},
        {"80", "", "NetSocketResolvePort: Invalid Proto."},
        {"80", std::string(32, 't'), "NetSocketResolvePort: Invalid Proto."},
        {"nosuchservice", "tcp", "NetSocketResolvePort: Cannot convert port 'nosuchservice', Error #11004"},
    };
    for (const auto& c : cases) EXPECT_EQ(Raised([&] { NetSocketResolvePort(c.port, c.proto); }), c.text) << c.port;
}

// A protocol number is returned as given and a name is looked up after trimming. Empty or
// 32-letter text is refused before the lookup, and an unknown name fails with the lookup's error.
TEST(NetSocketResolveProto, NumbersNamesAndRefusals) {
    EXPECT_EQ(NetSocketResolveProto("6"), 6);
    EXPECT_EQ(NetSocketResolveProto("17"), 17);
    EXPECT_EQ(NetSocketResolveProto("tcp"), 6);
    EXPECT_EQ(NetSocketResolveProto(" udp "), 17);
    EXPECT_EQ(Raised([] { NetSocketResolveProto(""); }), "NetSocketResolveProto: Invalid Protocol.");
    EXPECT_EQ(Raised([] { NetSocketResolveProto(std::string(32, 'u')); }), "NetSocketResolveProto: Invalid Protocol.");
    EXPECT_EQ(Raised([] { NetSocketResolveProto("nosuchproto"); }),
              "NetSocketResolveProto: Cannot convert protocol 'nosuchproto', Error #11004");
}

// Unlike the other resolvers, a name that does not resolve gives nullptr instead of an exception;
// only empty or over-long names throw.
TEST(NetSocketGetHostByName, EntryOrNothing) {
    EXPECT_NE(NetSocketGetHostByName("localhost"), nullptr);
    EXPECT_EQ(NetSocketGetHostByName(kUnresolvable), nullptr);
    EXPECT_EQ(Raised([] { NetSocketGetHostByName(""); }), "NetSocketGetHostByName: Invalid Hostname.");
    EXPECT_EQ(Raised([] { NetSocketGetHostByName(std::string(257, 'c')); }),
              "NetSocketGetHostByName: Invalid Hostname.");
}

// The list must equal what AddHostAddresses collects from the host entry of LocalHostName, each
// entry in dotted form, and a second call must give the same list rather than one with the first
// call's entries repeated.
TEST(LocalIPList, TheComputersOwnAddressesRefilledEachTime) {
    ASSERT_FALSE(LocalHostName().empty());
    std::vector<std::string> first = LocalIPList();
    ASSERT_FALSE(first.empty());
    for (const auto& a : first) EXPECT_TRUE(IsDottedIP(a)) << a;
    std::vector<std::string> expected;
    AddHostAddresses(NetSocketGetHostByName(LocalHostName()), expected);
    EXPECT_EQ(first, expected);
    EXPECT_EQ(LocalIPList(), first);  // not appended to
}

}  // namespace
