// The asynchronous socket against a real peer on loopback (tools/socket_peer.py): connecting,
// the send queue, reading, every way a connection ends, refusals and the socket window's rules.
#include "net/net_socket.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "ui/application.h"
#include "tests/net_test_support.h"

namespace {

using namespace net_test;

std::string PeerPort() {
    return Env("PELLAR_PEER_PORT");
}

uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
    return s;
}

// Records a socket's events in order, and what it reads, until it goes.
struct Recorder {
    TCustomNetSocket& socket;
    std::vector<std::string> events;
    std::string received;
    bool read = true;
    int dataEvents = 0;
    int sentEvents = 0;
    int bytesSent = 0;

    explicit Recorder(TCustomNetSocket& s) : socket(s) {
        s.OnChangeState = [this](TCustomNetSocket&, TSocketState from, TSocketState to) {
            events.push_back("state " + std::to_string(from) + ">" + std::to_string(to));
        };
        s.OnSessionConnected = [this](TCustomNetSocket&, uint16_t e) { Add("connected", e); };
        s.OnSessionClosed = [this](TCustomNetSocket&, uint16_t e) { Add("closed", e); };
        s.OnDataSent = [this](TCustomNetSocket&, uint16_t) { ++sentEvents; };
        s.OnSendData = [this](TCustomNetSocket&, int n) { bytesSent += n; };
        s.OnDataAvailable = [this](TCustomNetSocket& sender, uint16_t) {
            ++dataEvents;
            if (read) received += sender.ReceiveStr();
        };
    }
    ~Recorder() {
        socket.OnChangeState = nullptr;
        socket.OnSessionConnected = socket.OnSessionClosed = socket.OnDataSent = socket.OnDataAvailable = nullptr;
        socket.OnSendData = nullptr;
    }
    void Add(const char* what, uint16_t error) { events.push_back(std::string(what) + " " + std::to_string(error)); }
    bool Has(const std::string& event) const {
        for (const auto& e : events)
            if (e == event) return true;
        return false;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

const std::string kOpened = "state 7>1", kConnecting = "state 1>3", kConnected = "state 3>4";
const std::string kClosedAfterConnected = "state 4>7";

void Open(TCustomNetSocket& s, const std::string& port = PeerPort()) {
    s.SetAddr("127.0.0.1");
    s.SetPort(port);
    s.Connect();
}

// Connects, sends the request line, and waits until the connection is up.
void Start(TCustomNetSocket& s, Recorder& r, const std::string& request) {
    Open(s);
    ASSERT_TRUE(PumpUntil([&] { return r.Has("connected 0"); }));
    s.SendStr(request + "\n");
}

// The peer's account of the last HOLD connection: "<bytes> <eof|reset>".
std::string HoldStats() {
    TNetSocket s;
    Recorder r(s);
    Start(s, r, "STATS");
    PumpUntil([&] { return r.received.find('\n') != std::string::npos; });
    return r.received;
}

class NetSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(PeerPort().empty()) << "run through tools/socket_peer.py"; }
};

TEST_F(NetSocketTest, ConnectExchangeAndCloseInTheirOrder) {
    TNetSocket s;
    Recorder r(s);
    Open(s);
    // Both steps of the start happen inside Connect.
    ASSERT_EQ(r.events, (std::vector<std::string>{kOpened, kConnecting}));
    EXPECT_EQ(s.State(), wsConnecting);
    ASSERT_TRUE(PumpUntil([&] { return r.Has("connected 0"); }));
    EXPECT_EQ(r.events, (std::vector<std::string>{kOpened, kConnecting, kConnected, "connected 0"}));

    EXPECT_EQ(s.GetPeerAddr(), "127.0.0.1");
    EXPECT_EQ(s.GetPeerPort(), PeerPort());
    EXPECT_EQ(s.LocalAddrText(), "127.0.0.1");
    EXPECT_NE(s.LocalPortText(), "error");

    EXPECT_EQ(s.SendStr("ECHO\nhello, peer"), 16);
    ASSERT_TRUE(PumpUntil([&] { return r.received == "hello, peer"; })) << r.received;
    EXPECT_EQ(s.ReadCount(), 11);

    r.events.clear();
    s.Close();
    EXPECT_EQ(r.events, (std::vector<std::string>{kClosedAfterConnected, "closed 0"}));
    EXPECT_EQ(s.State(), wsClosed);
    EXPECT_EQ(s.GetPeerAddr(), "error");
    EXPECT_EQ(s.LocalPortText(), "error");
    EXPECT_EQ(s.ReadCount(), 0);  // the close returns to the defaults
    Settle();
    EXPECT_EQ(r.Count("closed"), 1);
}

TEST_F(NetSocketTest, LargeSendsCrossChunkBoundariesIntact) {
    TNetSocket s;
    Recorder r(s);
    // Pieces that end exactly on, just before and just after a chunk's end, and one much larger.
    const size_t sizes[] = {1, 1459, 1460, 1461, 2920, 1, 300001};
    std::string all;
    for (size_t i = 0; i < std::size(sizes); ++i) all += Pattern(sizes[i]).substr(0, sizes[i]) + char('A' + i);
    Start(s, r, "SINK " + std::to_string(all.size()));
    int sentBefore = r.sentEvents;
    size_t at = 0;
    for (size_t n : sizes) {
        int piece = static_cast<int>(n + 1);
        EXPECT_EQ(s.Send(all.data() + at, piece), piece);
        at += piece;
    }
    // OnDataSent never fires from inside Send.
    EXPECT_EQ(r.sentEvents, sentBefore);
    std::string expected = std::to_string(all.size()) + " " + std::to_string(Crc32(all)) + "\n";
    ASSERT_TRUE(PumpUntil([&] { return r.received.find('\n') != std::string::npos; }, 20000));
    EXPECT_EQ(r.received, expected);
    EXPECT_EQ(r.bytesSent, static_cast<int>(all.size()) + 5 + static_cast<int>(std::to_string(all.size()).size()) + 1);
    EXPECT_GT(r.sentEvents, sentBefore);
}

TEST_F(NetSocketTest, SendOfNothing) {
    TNetSocket s;
    Recorder r(s);
    Open(s);
    // A new connection is writable at once, which tells OnDataSent even before anything was sent.
    ASSERT_TRUE(PumpUntil([&] { return r.Has("connected 0") && r.sentEvents == 1; }));
    Settle();
    const int before = r.sentEvents;
    // Nothing sent yet: no chunk in the queue, so no OnDataSent; the next send's is the only one.
    EXPECT_EQ(s.Send("", 0), 0);
    s.SendStr("HOLD\n");
    ASSERT_TRUE(PumpUntil([&] { return r.sentEvents >= before + 1; }));
    Settle();
    EXPECT_EQ(r.sentEvents, before + 1);
    // Once a chunk was emptied it stays, and an empty Send reports it as sent again.
    EXPECT_EQ(s.Send("", 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return r.sentEvents == before + 2; }));
    s.Close();
}

TEST_F(NetSocketTest, DataWaitingAtThePeersCloseComesFirst) {
    for (TNetSocketOptions options : {TNetSocketOptions(0), TNetSocketOptions(wsoNoReceiveLoop)}) {
        SCOPED_TRACE(options);
        TNetSocket s;
        s.ComponentOptions = options;
        Recorder r(s);
        Start(s, r, "SEND 70000");
        ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
        EXPECT_EQ(r.received, Pattern(70000));
        // The close is told while still connected, then the state changes, once.
        ASSERT_GE(r.events.size(), 2u);
        EXPECT_EQ(r.events[r.events.size() - 2], "closed 0");
        EXPECT_EQ(r.events.back(), kClosedAfterConnected);
        Settle();
        EXPECT_EQ(r.Count("closed"), 1);
    }
}

TEST_F(NetSocketTest, WithoutADataHandlerTheBytesAreDrained) {
    TNetSocket s;
    Recorder r(s);
    s.OnDataAvailable = nullptr;
    Start(s, r, "SEND 50000");
    ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
    EXPECT_TRUE(r.Has("closed 0"));
}

TEST_F(NetSocketTest, AHandlerThatNeverReadsCannotHangTheLoop) {
    TNetSocket s;
    Recorder r(s);
    r.read = false;
    Start(s, r, "SEND 3000");
    // Each notification calls the handler a few times at most, and the loop stays responsive:
    // a sentinel posted behind the notifications comes back.
    ASSERT_TRUE(PumpUntil([&] { return r.dataEvents > 0; }));
    Settle();
    EXPECT_LT(r.dataEvents, 10);
    // Once it reads, the waiting bytes and the peer's close come through.
    r.read = true;
    r.received = s.ReceiveStr();
    while (s.GetRcvdCount() > 0) r.received += s.ReceiveStr();
    ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
    EXPECT_EQ(r.received, Pattern(3000));
    EXPECT_EQ(r.Count("closed"), 1);
}

TEST_F(NetSocketTest, AFailingDataHandlerIsContained) {
    TNetSocket s;
    Recorder r(s);
    bool bgException = false;
    s.OnBgException = [&](TCustomNetSocket&, const std::exception&, bool&) { bgException = true; };
    s.OnDataAvailable = [&](TCustomNetSocket& sender, uint16_t) {
        r.received += sender.ReceiveStr();
        throw ESocketException("handler failed");
    };
    Start(s, r, "CHUNKS abc|def");
    ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
    EXPECT_EQ(r.received, "abcdef");
    EXPECT_FALSE(bgException);  // the read loop takes it; the connection is not aborted for it
}

TEST_F(NetSocketTest, ConnectionRefused) {
    TNetSocket s;
    Recorder r(s);
    Open(s, Env("PELLAR_REFUSED_PORT"));
    ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
    Settle();
    // The error travels only in OnSessionConnected.
    EXPECT_EQ(r.events, (std::vector<std::string>{kOpened, kConnecting, kConnected, "connected 10061", kClosedAfterConnected,
                                                   "closed 0"}));
}

TEST_F(NetSocketTest, ResetByThePeerEndsTheConnectionOnce) {
    TNetSocket s;
    Recorder r(s);
    Start(s, r, "RESET");
    ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
    Settle();
    EXPECT_EQ(r.Count("closed"), 1);
    EXPECT_EQ(r.events.back(), kClosedAfterConnected);
}

TEST_F(NetSocketTest, CloseWithAndWithoutLinger) {
    struct Case {
        TSocketLingerOnOff linger;
        const char* peerSees;
    };
    // Either way the bytes already handed over arrive, ended by the shutdown that Close makes
    // before closesocket (with linger on and no time, a reset follows that end).
    const Case cases[] = {{wsLingerOff, "5000 eof\n"}, {wsLingerOn, "5000 eof\n"}, {wsLingerNoSet, "5000 eof\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linger);
        TNetSocket s;
        Recorder r(s);
        s.LingerOnOff = c.linger;
        Start(s, r, "HOLD");
        s.SendStr(std::string(5000, 'g'));
        s.Close();
        EXPECT_EQ(HoldStats(), c.peerSees);
    }
}

TEST_F(NetSocketTest, AbortEndsAtOnceWithOneClose) {
    TNetSocket s;
    Recorder r(s);
    Start(s, r, "HOLD");
    r.events.clear();
    s.Abort();
    EXPECT_EQ(r.events, (std::vector<std::string>{kClosedAfterConnected, "closed 0"}));
    EXPECT_EQ(HoldStats(), "0 eof\n");
    // Nothing of the old connection reaches the socket afterwards.
    Settle();
    EXPECT_EQ(r.Count("closed"), 1);
}

TEST_F(NetSocketTest, EveryEndOfAConnectionKeepsAWaitingQuit) {
    // The program may be told to end just before a connection closes: the stale notices go with
    // the connection, the quit request stays for the loop that ends the program.
    const std::pair<const char*, std::function<void(TNetSocket&)>> ends[] = {
        {"Close", [](TNetSocket& s) { s.Close(); }},
        {"Abort", [](TNetSocket& s) { s.Abort(); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        TNetSocket s;
        Recorder r(s);
        Start(s, r, "HOLD");
        PostMessageA(s.Handle(), WM_SOCKET_EVENT, 0, MAKELONG(FD_READ, 0));
        PostQuitMessage(5);
        end(s);
        MSG m;
        EXPECT_FALSE(PeekMessageA(&m, s.Handle(), WM_SOCKET_EVENT, WM_SOCKET_EVENT, PM_NOREMOVE) &&
                     m.message == WM_SOCKET_EVENT);
        ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(m.wParam, 5u);
    }
}

TEST_F(NetSocketTest, AbortWhileConnectingAndOnAClosedSocket) {
    TNetSocket s;
    Recorder r(s);
    s.Abort();  // closed: nothing to do, nothing told
    EXPECT_TRUE(r.events.empty());
    Open(s);
    s.Abort();
    EXPECT_EQ(s.State(), wsClosed);
    Settle();
    EXPECT_EQ(r.Count("closed"), 1);
    EXPECT_FALSE(r.Has("connected 0"));
}

TEST_F(NetSocketTest, ALateNotificationNeverReachesTheNextConnection) {
    TNetSocket s;
    Recorder r(s);
    Start(s, r, "SEND 10");
    // The peer's data has come and its notification is queued, unhandled, when the socket is
    // closed and reopened. Looked at without handling any message.
    MSG queued;
    for (int looks = 0; looks < 2000; ++looks) {
        if (s.GetRcvdCount() == 10 &&
            PeekMessageA(&queued, s.Handle(), WM_SOCKET_EVENT, WM_SOCKET_EVENT, PM_NOREMOVE))
            break;
        Sleep(10);
    }
    ASSERT_EQ(s.GetRcvdCount(), 10);
    ASSERT_TRUE(PeekMessageA(&queued, s.Handle(), WM_SOCKET_EVENT, WM_SOCKET_EVENT, PM_NOREMOVE));
    s.Close();
    r.events.clear();
    r.received.clear();
    Start(s, r, "ECHO");
    s.SendStr("still here");
    ASSERT_TRUE(PumpUntil([&] { return r.received == "still here"; })) << r.received;
    EXPECT_EQ(s.State(), wsConnected);
    EXPECT_EQ(r.Count("closed"), 0);
    s.Close();
}

TEST_F(NetSocketTest, DestroyingAConnectedSocketReportsOnlyTheStateChange) {
    auto s = std::make_unique<TNetSocket>();
    Recorder r(*s);
    Start(*s, r, "HOLD");
    r.events.clear();
    s.reset();
    EXPECT_EQ(r.events, (std::vector<std::string>{kClosedAfterConnected}));
}

TEST_F(NetSocketTest, WaitForCloseAndFlush) {
    TNetSocket s;
    Recorder r(s);
    Start(s, r, "SINK 200000");
    s.SendStr(Pattern(200000));
    s.Flush();
    ASSERT_TRUE(PumpUntil([&] { return r.received.find('\n') != std::string::npos; }, 20000));
    EXPECT_EQ(r.received, "200000 " + std::to_string(Crc32(Pattern(200000))) + "\n");

    TNetSocket t;
    Recorder q(t);
    Start(t, q, "CHUNKS one|two|three");
    t.WaitForClose();
    PumpUntil([&] { return t.State() == wsClosed; });
    EXPECT_EQ(q.received, "onetwothree");
    s.Close();
}

TEST_F(NetSocketTest, LocalBindingIsWhatThePeerSees) {
    TNetSocket s;
    Recorder r(s);
    s.SetLocalAddr("127.0.0.2");
    EXPECT_EQ(s.LocalAddr(), "127.0.0.2");
    Start(s, r, "PEER");
    ASSERT_TRUE(PumpUntil([&] { return s.State() == wsClosed; }));
    // The bound port was written back into LocalPort, which the close then reset.
    EXPECT_EQ(r.received.substr(0, 10), "127.0.0.2 ");
}

TEST_F(NetSocketTest, LocalAddrSetterNormalisesAndRefuses) {
    TNetSocket s;
    s.SetLocalAddr("");
    EXPECT_EQ(s.LocalAddr(), "0.0.0.0");
    s.SetLocalAddr("127.0.0.9");
    EXPECT_EQ(s.LocalAddr(), "127.0.0.9");
    try {
        s.SetLocalAddr("not an address");
        ADD_FAILURE() << "no exception";
    } catch (const ESocketException& e) {
        EXPECT_STREQ(e.what(), "SetLocalAddr(): Invalid IP address");
    }
    int errors = 0;
    s.OnError = [&](TCustomNetSocket&) { ++errors; };
    s.SetLocalAddr("not an address");  // reported, and the call goes on
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(s.LocalAddr(), "255.255.255.255");
}

// Each refusal, with and without OnError: raised text, or one report and the call carries on.
TEST_F(NetSocketTest, RefusalsOfConnectAndTheSetters) {
    struct Case {
        const char* name;
        std::function<void(TNetSocket&)> prepare, act;
        std::string text;
    };
    auto connectTo = [](const char* port) {
        return [port](TNetSocket& s) {
            s.SetAddr("127.0.0.1");
            s.SetPort(port);
        };
    };
    auto connected = [](TNetSocket& s) {
        s.SetAddr("127.0.0.1");
        s.SetPort(PeerPort());
        s.Connect();
    };
    const Case cases[] = {
        {"no port", [](TNetSocket& s) { s.SetAddr("127.0.0.1"); }, [](TNetSocket& s) { s.Connect(); },
         "Connect: No Port Specified"},
        {"no address", [](TNetSocket& s) { s.SetPort("80"); }, [](TNetSocket& s) { s.Connect(); },
         "Connect: No IP Address Specified"},
        {"no protocol", [](TNetSocket& s) { s.SetAddr("127.0.0.1"); s.SetPort("80"); s.SetProto(""); },
         [](TNetSocket& s) { s.Connect(); }, "Connect: No Protocol Specified"},
        {"port too large", connectTo("65536"), [](TNetSocket& s) { s.Connect(); },
         "connect: NetSocketResolvePort: Invalid Port."},
        {"in use", connected, [](TNetSocket& s) { s.Connect(); }, "Connect: Socket already in use"},
        {"addr while open", connected, [](TNetSocket& s) { s.SetAddr("127.0.0.2"); }, "Cannot change Addr if not closed"},
        {"port while open", connected, [](TNetSocket& s) { s.SetPort("81"); }, "Cannot change Port if not closed"},
        {"proto while open", connected, [](TNetSocket& s) { s.SetProto("udp"); }, "Cannot change Proto if not closed"},
        {"local port while open", connected, [](TNetSocket& s) { s.SetLocalPort("1"); },
         "Cannot change LocalPort if not closed"},
        {"local addr while open", connected, [](TNetSocket& s) { s.SetLocalAddr("127.0.0.1"); },
         "Cannot change LocalAddr if not closed"},
        {"send while closed", [](TNetSocket&) {}, [](TNetSocket& s) { s.SendStr("x"); },
         "Error 10057 in function Send\r\nSocket is not connected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TNetSocket s;
            c.prepare(s);
            try {
                c.act(s);
                ADD_FAILURE() << "no exception";
            } catch (const ESocketException& e) {
                EXPECT_EQ(e.what(), c.text);
            }
        }
        {
            TNetSocket s;
            int errors = 0;
            s.OnError = [&](TCustomNetSocket&) { ++errors; };
            c.prepare(s);
            errors = 0;
            EXPECT_NO_THROW(c.act(s));
            EXPECT_EQ(errors, 1);
        }
    }
}

TEST_F(NetSocketTest, SendWhileClosedReportsWithTheCode) {
    TNetSocket s;
    int errors = 0;
    s.OnError = [&](TCustomNetSocket&) { ++errors; };
    EXPECT_EQ(s.SendStr("x"), -1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(s.LastError(), 10057);
}

TEST_F(NetSocketTest, EveryConnectNeedsAddrAndPortAgain) {
    TNetSocket s;
    Recorder r(s);
    Open(s);
    ASSERT_TRUE(PumpUntil([&] { return r.Has("connected 0"); }));
    s.Close();
    EXPECT_EQ(s.Addr(), "127.0.0.1");  // still readable
    try {
        s.Connect();
        ADD_FAILURE() << "no exception";
    } catch (const ESocketException& e) {
        EXPECT_STREQ(e.what(), "Connect: No Port Specified");
    }
    Open(s);  // the same texts assigned again are enough
    ASSERT_TRUE(PumpUntil([&] { return r.Count("connected 0") == 2; }));
    s.Close();
}

TEST_F(NetSocketTest, SendFlagsMapBothWays) {
    TNetSocket s;
    EXPECT_EQ(s.GetSendFlags(), wsSendNormal);
    s.SetSendFlags(wsSendUrgent);
    EXPECT_EQ(s.GetSendFlags(), wsSendUrgent);
    try {
        s.SetSendFlags(static_cast<TSocketSendFlags>(7));
        ADD_FAILURE() << "no exception";
    } catch (const ESocketException& e) {
        EXPECT_STREQ(e.what(), "Invalid SendFlags");
    }
}

// --- The socket window ------------------------------------------------------------------------

// A socket that tells when it is freed.
struct Watched : TNetSocket {
    bool* freed;
    explicit Watched(bool* f) : freed(f) {}
    ~Watched() override { *freed = true; }
};

TEST_F(NetSocketTest, TheWindowTakesPrivateMessagesOnlyForItself) {
    bool freed = false;
    auto* s = new Watched(&freed);
    auto r = std::make_unique<Recorder>(*s);
    Start(*s, *r, "ECHO");
    HWND window = s->Handle();
    // Messages that name another socket, or that the socket did not ask for, change nothing.
    PostMessageA(window, WM_SOCKET_EVENT, s->SocketHandle() + 1, MAKELONG(FD_CLOSE, 0));
    PostMessageA(window, WM_SOCKET_EVENT, s->SocketHandle() + 1, MAKELONG(FD_CONNECT, WSAECONNREFUSED));
    PostMessageA(window, WM_SOCKET_CLOSE_LATER, 0, 0);
    PostMessageA(window, WM_SOCKET_FREE_LATER, 0, 0);
    PostMessageA(window, WM_SOCKET_TEST_EXCEPTION, s->SocketHandle() + 1, 0);
    PostMessageA(window, WM_SOCKET_HOST_RESOLVED, 12345, 0);
    PostMessageA(window, WM_SOCKET_ADDR_RESOLVED, 12345, 0);
    Settle();
    EXPECT_FALSE(freed);
    ASSERT_EQ(s->State(), wsConnected);
    s->SendStr("alive");
    ASSERT_TRUE(PumpUntil([&] { return r->received == "alive"; }));
    EXPECT_EQ(r->Count("closed"), 0);

    // What the socket asks for itself does happen, from the message loop.
    s->CloseLater();
    EXPECT_EQ(s->State(), wsConnected);
    ASSERT_TRUE(PumpUntil([&] { return s->State() == wsClosed; }));
    r.reset();
    s->Release();
    EXPECT_FALSE(freed);
    ASSERT_TRUE(PumpUntil([&] { return freed; }));
}

TEST_F(NetSocketTest, AnExceptionInsideTheWindowAbortsUnlessTheHandlerKeepsIt) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        TNetSocket s;
        Recorder r(s);
        std::string seen;
        s.OnBgException = [&](TCustomNetSocket&, const std::exception& e, bool& canClose) {
            seen = e.what();
            canClose = !keep;
        };
        Start(s, r, "HOLD");
        PostMessageA(s.Handle(), WM_SOCKET_TEST_EXCEPTION, s.SocketHandle(), 0);
        ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
        Settle();
        EXPECT_EQ(seen, "Test exception in NetSocket");
        EXPECT_EQ(s.State(), keep ? wsConnected : wsClosed);
        s.Close();
    }
}

TEST_F(NetSocketTest, AFailingConnectHandlerIsABackgroundException) {
    TNetSocket s;
    Recorder r(s);
    std::string seen;
    s.OnBgException = [&](TCustomNetSocket&, const std::exception& e, bool&) { seen = e.what(); };
    s.OnSessionConnected = [](TCustomNetSocket&, uint16_t) { throw ESocketException("connect handler failed"); };
    Open(s);
    ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, "connect handler failed");
    EXPECT_EQ(s.State(), wsClosed);  // the default is to abort
}

// Runs last: the library goes with the last socket and comes back with the next use.
TEST_F(NetSocketTest, ZzTheLastSocketUnloadsTheLibrary) {
    {
        TNetSocket s;
        s.SetLocalAddr("127.0.0.1");
        EXPECT_NE(GetModuleHandleA("wsock32.dll"), nullptr);
    }
    EXPECT_EQ(GetModuleHandleA("wsock32.dll"), nullptr);
    EXPECT_EQ(SocketInstanceCount, 0);
    TNetSocket s;
    Recorder r(s);
    Start(s, r, "ECHO");
    EXPECT_NE(GetModuleHandleA("wsock32.dll"), nullptr);
    s.SendStr("again");
    ASSERT_TRUE(PumpUntil([&] { return r.received == "again"; }));
}

}  // namespace
