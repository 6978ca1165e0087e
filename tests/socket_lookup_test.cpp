// A socket's asynchronous name lookups against Wine's resolver: answers, failures, cancels, and
// replies that are not the socket's own. Names that must fail are refused by the resolver
// without asking a name server.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "net/net_socket.h"
#include "ui/application.h"
#include "tests/net_test_support.h"

namespace {

using namespace net_test;

const std::string kUnresolvable = std::string(70, 'a') + ".invalid";

// A socket that counts the lookup replies reaching its window, also those of lookups it no
// longer waits for (Wine delivers the reply of a cancelled lookup all the same).
struct CountingSocket : TNetSocket {
    int replies = 0;

protected:
    void WndProc(SocketMessage& msg) override {
        if (msg.Msg == WM_SOCKET_HOST_RESOLVED) ++replies;
        TNetSocket::WndProc(msg);
    }
};

// A socket that records each OnDnsLookupDone.
struct Looker {
    CountingSocket socket;
    std::vector<int> done;
    Looker() {
        socket.OnDnsLookupDone = [this](TCustomNetSocket&, uint16_t error) { done.push_back(error); };
    }
    bool Answered() { return PumpUntil([&] { return !done.empty(); }); }
    // Waits until the socket's window has handled n replies since the socket was made.
    bool Replied(int n) { return PumpUntil([&] { return socket.replies >= n; }); }
};

TEST(DnsLookup, ADottedAddressAnswersBeforeReturning) {
    Looker l;
    l.socket.DnsLookup("127.0.0.1");
    EXPECT_EQ(l.done, std::vector<int>{0});
    EXPECT_EQ(l.socket.DnsResult(), "127.0.0.1");
    EXPECT_TRUE(l.socket.DnsResultList().empty());
}

TEST(DnsLookup, ANameAnswersFromTheMessageLoop) {
    for (const char* name : {"localhost", "255.255.255.255"}) {
        SCOPED_TRACE(name);
        Looker l;
        l.socket.DnsLookup(name);
        EXPECT_TRUE(l.done.empty());  // "255.255.255.255" is no address to inet_addr: a name
        ASSERT_TRUE(l.Answered());
        EXPECT_EQ(l.done, std::vector<int>{0});
        std::string expected = std::string(name) == "localhost" ? "127.0.0.1" : name;
        EXPECT_EQ(l.socket.DnsResult(), expected);
        ASSERT_FALSE(l.socket.DnsResultList().empty());
        EXPECT_EQ(l.socket.DnsResultList().front(), expected);
    }
}

TEST(DnsLookup, AnUnknownNameReportsItsError) {
    Looker l;
    l.socket.DnsLookup("localhost");
    ASSERT_TRUE(l.Answered());
    l.done.clear();
    l.socket.DnsLookup(kUnresolvable);
    ASSERT_TRUE(l.Answered());
    EXPECT_EQ(l.done, std::vector<int>{11001});
    EXPECT_EQ(l.socket.DnsResult(), "");  // nothing of the earlier answer stays
    EXPECT_TRUE(l.socket.DnsResultList().empty());
}

TEST(DnsLookup, AnEmptyNameRaisesOrReportsThenAnswers) {
    Looker l;
    try {
        l.socket.DnsLookup("");
        ADD_FAILURE() << "no exception";
    } catch (const ESocketException& e) {
        EXPECT_STREQ(e.what(), "DNS lookup: invalid host name.");
    }
    EXPECT_TRUE(l.done.empty());
    std::vector<std::string> order;
    l.socket.OnError = [&](TCustomNetSocket&) { order.push_back("error"); };
    l.socket.OnDnsLookupDone = [&](TCustomNetSocket&, uint16_t e) { order.push_back("done " + std::to_string(e)); };
    l.socket.DnsLookup("");
    EXPECT_EQ(order, (std::vector<std::string>{"error", "done 10022"}));
}

TEST(DnsLookup, ASecondLookupReplacesTheFirstSilently) {
    Looker l;
    l.socket.DnsLookup("localhost");
    l.socket.DnsLookup(kUnresolvable);
    ASSERT_TRUE(l.Answered());
    ASSERT_TRUE(l.Replied(2));  // the first one's reply is not the socket's any more
    EXPECT_EQ(l.done, std::vector<int>{11001});

    l.done.clear();
    l.socket.DnsLookup(kUnresolvable);
    l.socket.DnsLookup("localhost");
    ASSERT_TRUE(l.Answered());
    ASSERT_TRUE(l.Replied(4));
    EXPECT_EQ(l.done, std::vector<int>{0});
    EXPECT_EQ(l.socket.DnsResult(), "127.0.0.1");
}

TEST(DnsLookup, CancelAndAbortEndTheLookupOnce) {
    for (bool abort : {false, true}) {
        SCOPED_TRACE(abort);
        Looker l;
        l.socket.DnsLookup("localhost");
        if (abort)
            l.socket.Abort();
        else
            l.socket.CancelDnsLookup();
        EXPECT_EQ(l.done, std::vector<int>{10004});
        ASSERT_TRUE(l.Replied(1));  // the cancelled lookup's reply, taken for nothing
        EXPECT_EQ(l.done, std::vector<int>{10004});
        l.socket.CancelDnsLookup();  // nothing runs: nothing to tell
        EXPECT_EQ(l.done.size(), 1u);
        // The socket looks up again as before.
        l.done.clear();
        l.socket.DnsLookup("localhost");
        ASSERT_TRUE(l.Answered());
        EXPECT_EQ(l.socket.DnsResult(), "127.0.0.1");
    }
}

TEST(DnsLookup, AReplyNamingAnotherLookupIsIgnored) {
    Looker l;
    l.socket.DnsLookup("localhost");
    for (WPARAM stranger : {WPARAM(1), WPARAM(0xFFFF), WPARAM(12345678)})
        PostMessageA(l.socket.Handle(), WM_SOCKET_HOST_RESOLVED, stranger, MAKELONG(0, 11001));
    ASSERT_TRUE(l.Answered());
    ASSERT_TRUE(l.Replied(4));  // the three strangers and the lookup's own
    EXPECT_EQ(l.done, std::vector<int>{0});
    EXPECT_EQ(l.socket.DnsResult(), "127.0.0.1");
    // With no lookup running, a stray reply is kept aside and never taken for the next lookup's.
    PostMessageA(l.socket.Handle(), WM_SOCKET_HOST_RESOLVED, 77, MAKELONG(0, 11001));
    ASSERT_TRUE(l.Replied(5));
    l.done.clear();
    l.socket.DnsLookup("localhost");
    ASSERT_TRUE(l.Answered());
    ASSERT_TRUE(l.Replied(6));
    EXPECT_EQ(l.done, std::vector<int>{0});
}

TEST(ReverseDnsLookup, AnAddressGivesItsName) {
    Looker l;
    l.socket.ReverseDnsLookup("127.0.0.1");
    ASSERT_TRUE(l.Answered());
    EXPECT_EQ(l.done, std::vector<int>{0});
    EXPECT_EQ(l.socket.DnsResult(), "localhost");
    EXPECT_EQ(l.socket.DnsResultList(), std::vector<std::string>{"localhost"});
}

TEST(ReverseDnsLookup, RefusesEmptyAndOverlongTexts) {
    for (const std::string& text : {std::string(), std::string(257, '1')}) {
        Looker l;
        std::vector<std::string> order;
        l.socket.OnError = [&](TCustomNetSocket&) { order.push_back("error"); };
        l.socket.OnDnsLookupDone = [&](TCustomNetSocket&, uint16_t e) { order.push_back("done " + std::to_string(e)); };
        l.socket.ReverseDnsLookup(text);
        EXPECT_EQ(order, (std::vector<std::string>{"error", "done 10022"}));
        l.socket.OnError = nullptr;
        try {
            l.socket.ReverseDnsLookup(text);
            ADD_FAILURE() << "no exception";
        } catch (const ESocketException& e) {
            EXPECT_STREQ(e.what(), "ReverseDnsLookup: Invalid host name.");
        }
    }
}

// A lookup runs on a thread of the library's own, which may still be inside the library after its
// reply has come: the socket that asked may go at once, again and again, as the last one.
TEST(LookupOwnership, TheLastSocketMayGoRightAfterItsAnswer) {
    for (int round = 0; round < 200; ++round) {
        Looker l;
        l.socket.DnsLookup("localhost");
        ASSERT_TRUE(l.Answered()) << round;
    }
    // Stopped, and still mapped for a lookup thread that may not have left it yet.
    EXPECT_FALSE(WinsockLoaded());
    EXPECT_NE(GetModuleHandleA("wsock32.dll"), nullptr);
}

// Runs last (it leaves a lookup without an owner for the rest of the process).
TEST(LookupOwnership, ZzTheLibraryStaysWhileALookupMayStillWrite) {
    {
        // A cancelled lookup whose reply has come back leaves nothing behind.
        Looker l;
        l.socket.DnsLookup("localhost");
        l.socket.CancelDnsLookup();
        ASSERT_TRUE(l.Replied(1));
    }
    EXPECT_FALSE(WinsockLoaded());
    {
        // A socket that goes with its lookup still running tells nothing and cannot see the
        // reply: its buffer is kept, and so is the library, started, that may write into it.
        TNetSocket s;
        s.OnDnsLookupDone = [&](TCustomNetSocket&, uint16_t) { ADD_FAILURE() << "told while going"; };
        s.DnsLookup("localhost");
    }
    EXPECT_TRUE(WinsockLoaded());
    EXPECT_EQ(SocketInstanceCount, 0);
    // A later lookup, answered: the one left without an owner has had as long to write into its
    // kept buffer, and nothing of it reached the socket that went.
    Looker later;
    later.socket.DnsLookup("localhost");
    EXPECT_TRUE(later.Answered());
}

}  // namespace
