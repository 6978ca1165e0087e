// The SOCKS 4, 4A and 5 client against a byte-scripted server on loopback (tools/socks_peer.py):
// the exact requests, replies split over many reads, every refusal, and the data behind the
// last reply.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "net/net_socket.h"
#include "ui/application.h"
#include "tests/net_test_support.h"

namespace {

using namespace net_test;

// Turns each byte into two lowercase hex digits, high half first, so expected requests can be
// written in the server log's form. For example, Hex("me") gives "6d65". Reading through unsigned
// char keeps bytes above 127 from shifting as negative values.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The next connection's script for the server.
void Script(const std::string& words) {
    // The file is written over on every call, so it must come before the Connect it is meant for.
    // ASSERT_NE only leaves this helper; the calling test goes on with the failure recorded.
    FILE* f = std::fopen(Env("PELLAR_SOCKS_SCRIPT").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(words.c_str(), f);
    std::fclose(f);
}

// Every byte the server read on the current connection, in hex.
std::string ServerRead() {
    // A missing log gives "(no log)", which matches no expected hex, so the comparison fails with
    // a readable value.
    FILE* f = std::fopen(Env("PELLAR_SOCKS_LOG").c_str(), "r");
    if (!f) return "(no log)";
    std::string text;
    char buffer[1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

const std::string kTarget = "target.invalid";  // never looked up: the server gets the name
// The connect request for kTarget on port 80. "0e" is 14, the length of "target.invalid", and
// "0050" is 80, the port Open uses by default.
const std::string kSocks5Request = "0501000" "3" "0e" + Hex(kTarget) + "0050";
const std::string kGranted = "w050000010a0000011f90";  // bound to 10.0.0.1:8080

// A socket that goes through the scripted server and records what it is told.
struct Session {
    // events keeps each callback's name and number in arrival order. Tests compare the whole list,
    // so an extra, missing or reordered event fails them.
    std::vector<std::string> events;
    std::vector<int> authStates;
    std::string received;
    TNetSocket s;

    // level goes straight to SetSocksLevel. The server port comes from the environment set up by
    // tools/socks_peer.py. OnDataAvailable appends whatever is readable, so received only ever
    // grows.
    explicit Session(const std::string& level = "5") {
        s.SetSocksServer("127.0.0.1");
        s.SetSocksPort(Env("PELLAR_SOCKS_PORT"));
        s.SetSocksLevel(level);
        s.OnSocksConnected = [this](TCustomNetSocket&, uint16_t e) { Add("socks-connected " + std::to_string(e)); };
        s.OnSocksError = [this](TCustomNetSocket&, int e, const std::string& text) {
            Add("socks-error " + std::to_string(e) + " " + text);
        };
        s.OnSocksAuthState = [this](TCustomNetSocket&, TSocksAuthState a) { authStates.push_back(a); };
        s.OnSessionConnected = [this](TCustomNetSocket&, uint16_t e) { Add("connected " + std::to_string(e)); };
        s.OnSessionClosed = [this](TCustomNetSocket&, uint16_t e) { Add("closed " + std::to_string(e)); };
        s.OnDataAvailable = [this](TCustomNetSocket& sender, uint16_t) { received += sender.ReceiveStr(); };
    }
    // s is declared last, so it is destroyed first, after this body has run. Clearing these
    // callbacks keeps its teardown from calling into a Session whose destructor is already done.
    ~Session() {
        s.OnSessionConnected = s.OnSessionClosed = s.OnSocksConnected = nullptr;
        s.OnDataAvailable = nullptr;
    }
    void Add(const std::string& e) { events.push_back(e); }
    bool Has(const std::string& e) const {
        for (const auto& x : events)
            if (x == e) return true;
        return false;
    }
    // Connects to Addr:Port through the server and waits until the session is up or has ended.
    bool Open(const std::string& addr = kTarget, const std::string& port = "80") {
        s.SetAddr(addr);
        s.SetPort(port);
        s.Connect();
        // A closed socket also ends the wait, so true does not mean the session came up. Tests
        // check events for that, and the refusal tests ignore this result.
        return PumpUntil([&] { return Has("connected 0") || s.State() == wsClosed; });
    }
    bool Echoes(const std::string& text) {
        size_t before = received.size();
        s.SendStr(text);
        // This needs a script that echoes. Only the bytes after those already received count, and
        // they must equal text exactly.
        return PumpUntil([&] { return received.size() >= before + text.size(); }) &&
               received.substr(before) == text;
    }
};

class SocksTest : public ::testing::Test {
protected:
    // Without the port in the environment the server is not running. A fatal failure in SetUp
    // keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(Env("PELLAR_SOCKS_PORT").empty()) << "run through tools/socks_peer.py"; }
};

TEST_F(SocksTest, Socks5WithoutAuthentication) {
    Script("meth5 w0500 req5 " + kGranted + " echo");
    Session x;
    ASSERT_TRUE(x.Open());
    EXPECT_EQ(x.events, (std::vector<std::string>{"socks-connected 0", "connected 0"}));
    // The server first read "050100", a version 5 greeting offering one method (no
    // authentication), and then the connect request.
    EXPECT_EQ(ServerRead(), "050100" + kSocks5Request);
    EXPECT_EQ(x.s.SocksBoundAddr(), "10.0.0.1");
    EXPECT_EQ(x.s.SocksBoundPort(), "8080");
    EXPECT_TRUE(x.Echoes("through the server"));
    x.s.Close();
    EXPECT_EQ(x.events.back(), "closed 0");
}

TEST_F(SocksTest, RepliesSplitOverManyReadsAreAssembled) {
    // These are the same two replies as in the test above, cut into pieces, so the client must
    // join them across several reads before it acts.
    Script("meth5 w05 p w00 req5 w05 p w00 p w0001 p w0a00 p w0001 p w1f p w90 echo");
    Session x;
    ASSERT_TRUE(x.Open());
    EXPECT_EQ(x.events, (std::vector<std::string>{"socks-connected 0", "connected 0"}));
    EXPECT_EQ(x.s.SocksBoundPort(), "8080");
    EXPECT_TRUE(x.Echoes("ok"));
}

TEST_F(SocksTest, ALongBoundNameAndTheDataBehindTheReplyComeThrough) {
    std::string name(200, 'n');  // longer than a 128-byte reply buffer would hold
    // The reply names a 200-byte domain ("c8" is 200). The same write carries the five bytes of
    // "early" right behind it.
    Script("meth5 w0500 req5 w05000003c8" + Hex(name) + "1f90" + Hex("early") + " p echo");
    Session x;
    std::string readAtConnect;
    int waitingAtConnect = -1;
    // This replaces Session's own handler and reads the waiting bytes at connect time, so "early"
    // must not be handed over again through OnDataAvailable.
    x.s.OnSessionConnected = [&](TCustomNetSocket& s, uint16_t e) {
        x.Add("connected " + std::to_string(e));
        waitingAtConnect = s.GetRcvdCount();
        readAtConnect = s.ReceiveStr();
    };
    ASSERT_TRUE(x.Open());
    EXPECT_EQ(x.s.SocksBoundAddr(), name);
    EXPECT_EQ(x.s.SocksBoundPort(), "8080");
    // The bytes that came with the reply are there when the session is announced.
    EXPECT_EQ(waitingAtConnect, 5);
    EXPECT_EQ(readAtConnect, "early");
    EXPECT_TRUE(x.Echoes("later"));
    // received holds only "later". The early bytes were taken in the connect handler and were not
    // delivered a second time.
    EXPECT_EQ(x.received, "later");
}

TEST_F(SocksTest, TheDataBehindTheReplyIsReadFirstAndInOrder) {
    // "first " rides behind the granted reply and "second" comes in a later write. 12 is their
    // combined length, and their order must be kept.
    Script("meth5 w0500 req5 " + kGranted + Hex("first ") + " w" + Hex("second") + " hold");
    Session x;
    ASSERT_TRUE(x.Open());
    ASSERT_TRUE(PumpUntil([&] { return x.received.size() >= 12; }));
    EXPECT_EQ(x.received, "first second");
}

// code is the number expected in the error, connect and close events alike; text is the error's
// message.
struct Refusal {
    const char* script;
    int code;
    std::string text;
};

void ExpectRefused(Session& x, const Refusal& r) {
    // ASSERT here only leaves this helper. If the socket never closes, the events check below is
    // skipped, but the test still fails.
    ASSERT_TRUE(PumpUntil([&] { return x.s.State() == wsClosed; }));
    std::string code = std::to_string(r.code);
    // Told three ways, in this order.
    EXPECT_EQ(x.events, (std::vector<std::string>{"socks-connected 0", "socks-error " + code + " " + r.text,
                                                  "connected " + code, "closed " + code}));
}

TEST_F(SocksTest, EverySocks5Refusal) {
    // Reply values 1 to 8 map to codes 20004 to 20011. Any other value shares 20012 and shows its
    // decimal value in the text, as 9 and 255 do. A wrong version in either reply gives 20002. The
    // last case grants the request but names an address type the client does not take.
    const Refusal cases[] = {
        {"meth5 w0400", 20002, "socks version error"},
        {"meth5 w05ff", 20003, "authentification method not acceptable"},
        {"meth5 w0500 req5 w0501", 20004, "general SOCKS server failure"},
        {"meth5 w0500 req5 w0502", 20005, "connection not allowed by ruleset"},
        {"meth5 w0500 req5 w0503", 20006, "network unreachable"},
        {"meth5 w0500 req5 w0504", 20007, "host unreachable"},
        {"meth5 w0500 req5 w0505", 20008, "connection refused"},
        {"meth5 w0500 req5 w0506", 20009, "time to live expired"},
        {"meth5 w0500 req5 w0507", 20010, "command not supported"},
        {"meth5 w0500 req5 w0508", 20011, "address type not supported"},
        {"meth5 w0500 req5 w0509", 20012, "unassigned error #9"},
        {"meth5 w0500 req5 w05ff", 20012, "unassigned error #255"},
        {"meth5 w0500 req5 w0400", 20002, "socks version error"},
        {"meth5 w0500 req5 w0500000400000000000000000000000000000000", 20011, "address type not supported"},
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(r.script);
        Script(std::string(r.script) + " hold");
        Session x;
        x.Open();
        ExpectRefused(x, r);
    }
}

TEST_F(SocksTest, Socks5UserAndPassword) {
    // The user and password request is sub-negotiation version 01, then each text preceded by its
    // length: 4 for "user", 6 for "secret".
    const std::string authRequest = "01" "04" + Hex("user") + "06" + Hex("secret");
    struct Case {
        const char* name;
        std::string script, serverRead;
        std::vector<int> authStates;
        std::vector<std::string> events;
    };
    const std::vector<std::string> connected = {"socks-connected 0", "connected 0"};
    // With authentication set, the client offers only method 2 ("050102"). If the server picks no
    // authentication instead, the client sends no credentials and reports socksAuthNotRequired. A
    // server that closes during authentication gives socksAuthFailure and a plain close, with no
    // socks-error.
    const Case cases[] = {
        {"accepted", "meth5 w0502 auth5 w0100 req5 " + kGranted + " hold", "050102" + authRequest + kSocks5Request,
         {socksAuthStart, socksAuthSuccess}, connected},
        {"reply split", "meth5 w0502 auth5 w01 p w00 req5 " + kGranted + " hold",
         "050102" + authRequest + kSocks5Request, {socksAuthStart, socksAuthSuccess}, connected},
        {"server wants none", "meth5 w0500 req5 " + kGranted + " hold", "050102" + kSocks5Request,
         {socksAuthNotRequired}, connected},
        {"refused", "meth5 w0502 auth5 w0101 hold", "050102" + authRequest, {socksAuthStart},
         {"socks-connected 0", "socks-error 20015 socks authentication failed", "connected 20015", "closed 20015"}},
        {"reply too long", "meth5 w0502 auth5 w010000 hold", "050102" + authRequest, {socksAuthStart},
         {"socks-connected 0", "socks-error 20001 too much data availaible", "connected 20001", "closed 20001"}},
        {"bad version", "meth5 w0502 auth5 w0500 hold", "050102" + authRequest, {socksAuthStart},
         {"socks-connected 0", "socks-error 20002 socks version error", "connected 20002", "closed 20002"}},
        {"closed while authenticating", "meth5 w0502 auth5", "050102" + authRequest,
         {socksAuthStart, socksAuthFailure}, {"socks-connected 0", "closed 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.script);
        Session x;
        x.s.SocksAuthentication = socksAuthenticateUsercode;
        x.s.SocksUsercode = "user";
        x.s.SocksPassword = "secret";
        x.Open();
        // The wait's result is ignored. A case whose events never arrive fails on the comparisons
        // below instead.
        PumpUntil([&] { return x.events == c.events; }, 2000);
        EXPECT_EQ(x.events, c.events);
        EXPECT_EQ(x.authStates, c.authStates);
        EXPECT_EQ(ServerRead(), c.serverRead);
    }
}

TEST_F(SocksTest, Socks4And4A) {
    struct Case {
        const char* level;
        std::string addr, serverRead;
    };
    const Case cases[] = {
        {"4", "127.0.0.1", "04010050" "7f000001" + Hex("me") + "00"},
        {"4a", kTarget, "04010050" "00000001" + Hex("me") + "00" + Hex(kTarget) + "00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Script("req4 w005a000000000000 echo");
        Session x(c.level);
        // The user code is part of every SOCKS 4 request, which is why "me" shows in the expected
        // bytes.
        x.s.SocksUsercode = "me";
        ASSERT_TRUE(x.Open(c.addr));
        EXPECT_EQ(x.events, (std::vector<std::string>{"socks-connected 0", "connected 0"}));
        EXPECT_EQ(ServerRead(), c.serverRead);
        EXPECT_TRUE(x.Echoes("four"));
    }
}

TEST_F(SocksTest, EverySocks4Refusal) {
    // The second byte of the eight-byte reply picks the outcome: 5b to 5d refuse with their own
    // codes, and other values fall to 20012 with their decimal value (5e is 94). A first byte
    // other than 00 is a version error. The last case splits the reply over three reads.
    const Refusal cases[] = {
        {"req4 w005b000000000000", 20016, "request rejected or failed"},
        {"req4 w005c000000000000", 20008, "connection refused"},
        {"req4 w005d000000000000", 20015, "authentification failed"},
        {"req4 w005e000000000000", 20012, "unassigned error #94"},
        {"req4 w015a000000000000", 20002, "socks version error"},
        {"req4 w00 p w5b p w000000000000", 20016, "request rejected or failed"},
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(r.script);
        Script(std::string(r.script) + " hold");
        Session x("4");
        x.Open("127.0.0.1");
        ExpectRefused(x, r);
    }
}

TEST_F(SocksTest, Socks4TargetThatDoesNotResolve) {
    // A label longer than 63 characters: refused by the resolver without asking anyone.
    std::string name = std::string(70, 'a') + ".invalid";
    Script("hold");
    Session x("4");
    x.Open(name);
    // SOCKS 4 carries only a numeric address, so the client resolves the name itself. The failure
    // comes as code 20017, with the resolver's exception text and error 11001.
    ExpectRefused(x, {"", 20017,
                      "ESocketException NetSocketResolveHost: Cannot convert host address '" + name + "', Error #11001"});
}

TEST_F(SocksTest, SettingsSurviveACloseSoTheNextConnectionGoesThroughAgain) {
    Script("meth5 w0500 req5 " + kGranted + " echo");
    Session x;
    ASSERT_TRUE(x.Open());
    // Close keeps the SOCKS settings, so the second Open goes through the server again, this time
    // with a new port.
    x.s.Close();
    EXPECT_EQ(x.s.SocksServer(), "127.0.0.1");
    EXPECT_EQ(x.s.SocksLevel(), "5");
    x.events.clear();
    ASSERT_TRUE(x.Open(kTarget, "8245"));
    EXPECT_EQ(x.events, (std::vector<std::string>{"socks-connected 0", "connected 0"}));
    // Port 8245 appears as "2035", its hex value. The log holds only this second connection.
    EXPECT_EQ(ServerRead(), "050100" "0501000" "3" "0e" + Hex(kTarget) + "2035");
}

TEST_F(SocksTest, SettingsAndTheirRefusals) {
    TNetSocket s;
    // The level is stored upper-case and the server is trimmed of blanks. A refused level leaves
    // the previous one in place.
    s.SetSocksLevel("4a");
    EXPECT_EQ(s.SocksLevel(), "4A");
    s.SetSocksServer("  127.0.0.1 ");
    EXPECT_EQ(s.SocksServer(), "127.0.0.1");
    EXPECT_EQ(Raised([&] { s.SetSocksLevel("4B"); }), "Invalid socks level. Must be 4, 4A or 5.");
    EXPECT_EQ(s.SocksLevel(), "4A");
    s.SetAddr("127.0.0.1");
    s.SetPort("80");
    // With a SOCKS server set, listening is refused, and so is a protocol other than tcp.
    EXPECT_EQ(Raised([&] { s.Listen(); }), "Listening is not supported thru socks server");
    s.SetProto("udp");
    EXPECT_EQ(Raised([&] { s.Connect(); }), "tcp is the only protocol supported thru socks server");

    Session x;
    x.s.SetAddr(std::string(256, 'h'));  // one length byte cannot say 256
    x.s.SetPort("80");
    // This is refused in Connect before anything is sent, so the same socket is used for the next
    // Connect.
    EXPECT_EQ(Raised([&] { x.s.Connect(); }), "connect: socks host name, user code or password too long");
    // The server never answers the method offer, so the socket stays open, neither closed nor in
    // session. The three setters below refuse in that state.
    Script("hold");
    x.s.SetAddr(kTarget);
    x.s.Connect();
    ASSERT_TRUE(PumpUntil([&] { return x.Has("socks-connected 0"); }));
    EXPECT_FALSE(x.Has("connected 0"));  // waiting for the method choice that never comes
    EXPECT_EQ(Raised([&] { x.s.SetSocksServer("127.0.0.2"); }), "Can't change socks server if not closed");
    EXPECT_EQ(Raised([&] { x.s.SetSocksPort("1080"); }), "Can't change socks port if not closed");
    EXPECT_EQ(Raised([&] { x.s.SetSocksLevel("4"); }), "Can't change socks level if not closed");
}

}  // namespace
