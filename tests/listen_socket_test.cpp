// The other side of a connection and datagrams, between sockets of our own on loopback:
// listening, accepting, adopting, pausing, and UDP.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/net_socket.h"
#include "ui/application.h"
#include "tests/net_test_support.h"

namespace {

using namespace net_test;

TEST(Listen, AcceptAdoptAndExchange) {
    Pair p;
    EXPECT_EQ(p.listener.socket.State(), wsListening);
    EXPECT_EQ(p.listener.socket.LocalAddrText(), "127.0.0.1");
    ASSERT_TRUE(p.Up());
    // Exactly one session-available notice must have reached the listener, and its error code must
    // be 0.
    EXPECT_EQ(p.listener.availableErrors, std::vector<int>{0});
    TNetSocket& server = p.Server();
    EXPECT_EQ(server.State(), wsConnected);
    // The accepted socket's peer port equals the client's own local port. This ties the server
    // side to this client and not to some other loopback connection.
    EXPECT_EQ(server.GetPeerPort(), p.client.LocalPortText());

    // Both directions are sent before the pump starts, so the wait covers the two deliveries in
    // either order. Each Reader gathers the text its socket receives.
    p.client.SendStr("from the client");
    server.SendStr("from the server");
    ASSERT_TRUE(PumpUntil([&] {
        return p.serverReads.received == "from the client" && p.clientReads.received == "from the server";
    }));
    p.client.Close();
    // Closing the client must reach the server as exactly one close notice with code 0, and must
    // bring the server socket to wsClosed.
    ASSERT_TRUE(PumpUntil([&] { return server.State() == wsClosed; }));
    EXPECT_EQ(p.serverReads.closed, std::vector<int>{0});
    // The listener goes on listening.
    EXPECT_EQ(p.listener.socket.State(), wsListening);
}

TEST(Listen, ListeningStatesInOrder) {
    // The handler records each change as "old>new" using the integer values of TSocketState, so
    // the expected texts depend on how that enum is numbered. Port "0" lets the system choose a
    // free port, and both changes happen inside Listen itself, so nothing has to be pumped before
    // the check.
    std::vector<std::string> states;  // outlives the socket, whose end it also records
    TNetSocket s;
    s.OnChangeState = [&](TCustomNetSocket&, TSocketState a, TSocketState b) {
        states.push_back(std::to_string(a) + ">" + std::to_string(b));
    };
    s.SetAddr("127.0.0.1");
    s.SetPort("0");
    s.Listen();
    EXPECT_EQ(states, (std::vector<std::string>{"7>2", "2>6"}));
}

TEST(Listen, RefusalsComeBeforeAnySocket) {
    struct Case {
        const char* name;
        std::function<void(TNetSocket&)> prepare;
        std::string text;
    };
    // Each case leaves out one setting, or gives port 123456, which is above 65535. Raised
    // captures the text of the exception that Listen throws, so the message itself is compared.
    const Case cases[] = {
        {"no port", [](TNetSocket& s) { s.SetAddr("127.0.0.1"); },
         "Error 10022 in function listen: port not assigned\r\nInvalid argument"},
        {"no protocol", [](TNetSocket& s) { s.SetAddr("127.0.0.1"); s.SetPort("0"); s.SetProto(""); },
         "Error 10022 in function listen: protocol not assigned\r\nInvalid argument"},
        {"no address", [](TNetSocket& s) { s.SetPort("0"); },
         "Error 10022 in function listen: address not assigned\r\nInvalid argument"},
        {"bad port", [](TNetSocket& s) { s.SetAddr("127.0.0.1"); s.SetPort("123456"); },
         "listen: NetSocketResolvePort: Invalid Port."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TNetSocket s;
        c.prepare(s);
        EXPECT_EQ(Raised([&] { s.Listen(); }), c.text);
        // The refusal must come before any system socket is made: the handle stays INVALID_SOCKET
        // and the state stays closed.
        EXPECT_EQ(s.SocketHandle(), INVALID_SOCKET);
        EXPECT_EQ(s.State(), wsClosed);
    }
}

TEST(Listen, APortInUseIsReportedAndTheSocketClosed) {
    // first holds a loopback port. A second socket that binds the same address and port fails in
    // Bind with 10048, the Winsock "address in use" code.
    Listener first;
    for (bool withOnError : {false, true}) {
        SCOPED_TRACE(withOnError);
        TNetSocket s;
        int errors = 0;
        // With an OnError handler, the failure must reach the handler exactly once, and the raised
        // text is not checked. Without a handler, the raised text must carry the code, the
        // function and the system message.
        if (withOnError) s.OnError = [&](TCustomNetSocket&) { ++errors; };
        s.SetAddr("127.0.0.1");
        s.SetPort(first.Port());
        std::string text = Raised([&] { s.Listen(); });
        if (withOnError) {
            EXPECT_EQ(errors, 1);
        } else {
            EXPECT_EQ(text, "Error 10048 in function Bind\r\nAddress already in use");
        }
        // In both cases LastError keeps 10048, and the failed socket's handle has been released.
        EXPECT_EQ(s.LastError(), 10048);
        EXPECT_EQ(s.SocketHandle(), INVALID_SOCKET);
        EXPECT_EQ(s.State(), wsClosed);
        // Nothing is left half-open: the same socket can listen elsewhere.
        s.SetPort("0");
        s.Listen();
        EXPECT_EQ(s.State(), wsListening);
    }
}

TEST(Accept, RefusedUnlessListening) {
    TNetSocket s;
    // Without a handler, Accept on a socket that never listened raises 10022. With a handler, it
    // returns INVALID_SOCKET instead and calls the handler once.
    EXPECT_EQ(Raised([&] { s.Accept(); }), "Error 10022 in function not a listening socket\r\nInvalid argument");
    int errors = 0;
    s.OnError = [&](TCustomNetSocket&) { ++errors; };
    EXPECT_EQ(s.Accept(), INVALID_SOCKET);
    EXPECT_EQ(errors, 1);
}

TEST(AdoptHandle, RefusesNoHandleAndReplacesAnOpenOne) {
    TNetSocket s;
    // Both 0 and INVALID_SOCKET count as "no handle", and both are refused with the same text.
    for (SOCKET bad : {SOCKET(0), INVALID_SOCKET})
        EXPECT_EQ(Raised([&] { s.AdoptHandle(bad); }), "Error 10022 in function AdoptHandle\r\nInvalid argument");

    // A socket already connected gives its connection up for the adopted one.
    Pair p;
    ASSERT_TRUE(p.Up());
    TNetSocket& server = p.Server();
    std::vector<std::string> states;
    // Detach clears the server's OnChangeState when the scope unwinds. The handler writes into
    // states, and Detach is destroyed before states and before the Pair, so a later state change
    // of the server cannot reach a destroyed vector.
    struct Detach {
        TNetSocket& s;
        ~Detach() { s.OnChangeState = nullptr; }
    } detach{server};
    server.OnChangeState = [&](TCustomNetSocket&, TSocketState a, TSocketState b) {
        states.push_back(std::to_string(a) + ">" + std::to_string(b));
    };
    Listener other;
    // When the second connection reaches the other listener, its accepted handle is handed to the
    // server socket, which is already connected to p.client.
    other.socket.OnSessionAvailable = [&](TCustomNetSocket& s, uint16_t) { server.AdoptHandle(s.Accept()); };
    TNetSocket second;
    Reader secondReads;
    secondReads.Attach(second);
    second.SetAddr("127.0.0.1");
    second.SetPort(other.Port());
    second.Connect();
    ASSERT_TRUE(PumpUntil([&] { return states.size() == 2; }));
    // The server leaves the state it had and comes back to it: the old connection is given up and
    // the adopted one takes its place.
    EXPECT_EQ(states, (std::vector<std::string>{"4>7", "7>4"}));
    ASSERT_TRUE(PumpUntil([&] { return p.client.State() == wsClosed; }));  // its old peer sees the end
    server.SendStr("adopted");
    // Text that the server sends now reaches second, which shows that the adopted handle carries
    // the traffic.
    ASSERT_TRUE(PumpUntil([&] { return secondReads.received == "adopted"; }));
}

TEST(Pause, SilencesEveryNotificationUntilResume) {
    Pair p;
    ASSERT_TRUE(p.Up());
    Settle();
    // Pause must succeed, returning 0, before the server sends its data and its shutdown.
    EXPECT_EQ(p.client.Pause(), 0);
    const std::string data = "while paused";
    p.Server().SendStr(data);
    p.Server().Shutdown(1);  // the end of its data, without the reset its close would add
    // The bytes have come, and whatever was told of them has been handled.
    ASSERT_TRUE(PumpUntil([&] { return p.client.GetRcvdCount() == static_cast<int>(data.size()); }));
    Settle();
    // The Reader counters prove that neither a data-available notice nor a close notice reached
    // the client while it was paused.
    EXPECT_EQ(p.clientReads.available, 0);
    EXPECT_TRUE(p.clientReads.closed.empty());
    EXPECT_EQ(p.client.State(), wsConnected);
    // Notifications for the socket, even if posted meanwhile, are ignored while paused.
    PostMessageA(p.client.Handle(), WM_SOCKET_EVENT, p.client.SocketHandle(), MAKELONG(FD_CLOSE, 0));
    Settle();
    EXPECT_EQ(p.client.State(), wsConnected);

    // After Resume, the socket must find on its own both the waiting bytes and the peer's end,
    // because the notices that came during the pause were dropped. It then reads the whole text
    // and reports one close with code 0.
    EXPECT_EQ(p.client.Resume(), 0);
    ASSERT_TRUE(PumpUntil([&] { return p.client.State() == wsClosed; }));
    EXPECT_EQ(p.clientReads.received, "while paused");
    EXPECT_EQ(p.clientReads.closed, std::vector<int>{0});
}

// --- Datagrams ---------------------------------------------------------------------------------

TEST(Datagram, ExchangeOverLoopback) {
    std::vector<std::string> receiverStates, events;
    std::string got, reply;
    sockaddr_in from{};
    TNetSocket receiver;
    receiver.SetProto("udp");
    receiver.SetAddr("127.0.0.1");
    receiver.SetPort("0");
    receiver.OnChangeState = [&](TCustomNetSocket&, TSocketState a, TSocketState b) {
        receiverStates.push_back(std::to_string(a) + ">" + std::to_string(b));
    };
    // Each datagram is read together with the sender's address, and "pong" is sent back to exactly
    // that address. The 100-byte buffer holds "ping" with room to spare.
    receiver.OnDataAvailable = [&](TCustomNetSocket& s, uint16_t) {
        char buffer[100];
        int fromLen = sizeof from;
        int n = s.ReceiveFrom(buffer, sizeof buffer, from, fromLen);
        if (n > 0) {
            got.assign(buffer, n);
            s.SendTo(from, fromLen, "pong", 4);
        }
    };
    // For UDP, Listen goes one step further than for TCP: a third state change follows the two
    // that a TCP listen records.
    receiver.Listen();
    EXPECT_EQ(receiverStates, (std::vector<std::string>{"7>2", "2>6", "6>4"}));

    TNetSocket sender;
    sender.SetProto("udp");
    sender.SetAddr("127.0.0.1");
    sender.SetPort(receiver.LocalPortText());
    sender.OnSessionConnected = [&](TCustomNetSocket&, uint16_t e) { events.push_back("connected " + std::to_string(e)); };
    // ReceiveStr appends whatever arrived, so reply builds up until it equals "pong".
    sender.OnDataAvailable = [&](TCustomNetSocket& s, uint16_t) { reply += s.ReceiveStr(); };
    sender.Connect();
    // A datagram socket is connected before Connect returns, and bound to a port of its own.
    EXPECT_EQ(events, std::vector<std::string>{"connected 0"});
    EXPECT_EQ(sender.State(), wsConnected);
    EXPECT_NE(sender.LocalPort(), "0");

    EXPECT_EQ(sender.SendStr("ping"), 4);
    ASSERT_TRUE(PumpUntil([&] { return reply == "pong"; }));
    EXPECT_EQ(got, "ping");
    // sin_port is held in network byte order, so its two bytes are swapped to get the host value.
    // For example, port 50000 (0xC350) reads as 0x50C3 and swaps back to 50000. The result must
    // equal the sender's local port text.
    EXPECT_EQ(std::to_string((from.sin_port & 0xFF) << 8 | from.sin_port >> 8), sender.LocalPort());
    // ReadCount counts the bytes the receiver has read, which is 4 for "ping".
    EXPECT_EQ(receiver.ReadCount(), 4);
}

TEST(Datagram, OnlyTheBroadcastAddressSwitchesBroadcastOn) {
    using GetSockOpt = int(WINAPI*)(SOCKET, int, int, char*, int*);
    for (const char* to : {"127.0.0.1", "255.255.255.255"}) {
        SCOPED_TRACE(to);
        TNetSocket s;
        s.SetProto("udp");
        s.SetAddr(to);
        s.SetPort("9");  // nothing is sent: the option is looked at right after Connect
        s.Connect();
        auto getsockopt = reinterpret_cast<GetSockOpt>(reinterpret_cast<void*>(LoadWinsock("getsockopt")));
        int on = 0, len = sizeof on;
        ASSERT_EQ(getsockopt(s.SocketHandle(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<char*>(&on), &len), 0);
        EXPECT_EQ(on != 0, std::string(to) == "255.255.255.255");
        s.Close();
    }
}

}  // namespace
