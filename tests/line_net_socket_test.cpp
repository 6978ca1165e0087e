// Line mode (line ends, limits, echo, editing, switching it off) and the synchronous waits, on
// loopback: against tools/socket_peer.py, and between sockets of our own where echo matters.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "net/net_socket.h"
#include "tests/net_test_support.h"

namespace {

using namespace net_test;

// Percent-encoded pieces for the peer's CHUNKS request: each arrives on its own.
const char* const kCrLf = "%0D%0A";

// A line-mode socket that asks the peer for pieces and records each line it is handed.
struct LineSession {
    std::vector<std::string> events;  // "line <text>" per data event, "closed <e>"
    bool read = true;
    TNetSocket s;

    LineSession() {
        s.OnDataAvailable = [this](TCustomNetSocket& sender, uint16_t) {
            events.push_back("line " + (read ? sender.ReceiveStr() : std::string("(unread)")));
        };
        s.OnSessionClosed = [this](TCustomNetSocket&, uint16_t e) { events.push_back("closed " + std::to_string(e)); };
    }
    ~LineSession() { s.OnDataAvailable = s.OnSessionClosed = nullptr; }
    // Sends the request unterminated by the line end in use, and waits for the peer to close.
    bool Run(const std::string& chunks) {
        s.SetAddr("127.0.0.1");
        s.SetPort(Env("PELLAR_PEER_PORT"));
        s.Connect();
        if (!PumpUntil([&] { return s.State() == wsConnected; })) return false;
        s.SendStr("CHUNKS " + chunks + "\n");
        s.SetLineMode(true);
        return PumpUntil([&] { return s.State() == wsClosed; });
    }
};

class LineModeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(Env("PELLAR_PEER_PORT").empty()) << "run through tools/socket_peer.py"; }
};

TEST_F(LineModeTest, OneLinePerEventWhateverTheReadsBring) {
    struct Case {
        const char* name;
        std::string lineEnd, chunks;
        std::vector<std::string> events;
    };
    const std::string crlf = kCrLf;
    const Case cases[] = {
        {"line end split over two reads", "\r\n", "one%0D|%0Atwo" + crlf,
         {"line one\r\n", "line two\r\n", "closed 0"}},
        {"two lines in one read", "\r\n", "a" + crlf + "b" + crlf, {"line a\r\n", "line b\r\n", "closed 0"}},
        {"the tail without an end comes last", "\r\n", "x" + crlf + "ta|il",
         {"line x\r\n", "line tail", "closed 0"}},
        {"another line end, case-sensitive", "END", "1END2end3E|ND|tail",
         {"line 1END", "line 2end3END", "line tail", "closed 0"}},
        {"a lone LF is no CR LF", "\r\n", "a%0Ab" + crlf, {"line a\nb\r\n", "closed 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineSession x;
        x.s.LineEnd = c.lineEnd;
        ASSERT_TRUE(x.Run(c.chunks));
        EXPECT_EQ(x.events, c.events);
    }
}

TEST_F(LineModeTest, TheLimitDiscardsUnlessTheHandlerKeeps) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        LineSession x;
        std::vector<std::string> limits;
        x.s.LineLimit = 10;
        x.s.OnLineLimitExceeded = [&](TCustomNetSocket&, int length, bool& clear) {
            limits.push_back(std::to_string(length) + (clear ? " clear" : " keep"));
            clear = !keep;
        };
        ASSERT_TRUE(x.Run("01234567890|ab" + std::string(kCrLf)));
        EXPECT_EQ(limits.front(), "11 clear");
        std::vector<std::string> expected = {keep ? "line 01234567890ab\r\n" : "line ab\r\n", "closed 0"};
        EXPECT_EQ(x.events, expected);
    }
}

TEST_F(LineModeTest, AHandlerThatDoesNotReadLosesTheLineButNotTheSocket) {
    LineSession x;
    x.read = false;
    ASSERT_TRUE(x.Run("a%0D%0Ab%0D%0A|c%0D%0A"));
    EXPECT_EQ(x.events, (std::vector<std::string>{"line (unread)", "line (unread)", "line (unread)", "closed 0"}));
}

TEST_F(LineModeTest, SwitchedOffMidwayTheRestComesOnceAndInOrder) {
    struct Case {
        const char* name;
        int firstRead;  // how much of its first line the handler takes before switching (0: all)
        std::string chunks, read;
    };
    const Case cases[] = {
        {"after a whole line", 0, "first%0D%0Asecond%0D%0Athird|fourth", "first\r\nsecond\r\nthirdfourth"},
        {"in the middle of a line", 3, "abcdef%0D%0Aghi", "abcdef\r\nghi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineSession x;
        std::string read;
        int lineEvents = 0;
        x.s.OnDataAvailable = [&](TCustomNetSocket& s, uint16_t) {
            auto& socket = static_cast<TNetSocket&>(s);
            if (!socket.LineMode()) {
                read += s.ReceiveStr();
                return;
            }
            ++lineEvents;
            if (c.firstRead == 0) {
                read += s.ReceiveStr();
            } else {
                std::string part(c.firstRead, '\0');
                read.append(part.data(), socket.Receive(part.data(), c.firstRead));
            }
            socket.SetLineMode(false);
        };
        ASSERT_TRUE(x.Run(c.chunks));
        EXPECT_EQ(lineEvents, 1);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(x.events, std::vector<std::string>{"closed 0"});
    }
}

// Echo and editing, between a client and a line-mode socket of our own.
TEST(LineEdit, EchoAndEditing) {
    struct Case {
        const char* name;
        bool edit;
        std::vector<std::string> pieces;
        std::string line, echo;
    };
    const Case cases[] = {
        {"backspaces", true, {"abc\b\bd\r\n"}, "ad\r\n", "abc\b \b\b \bd\r\n"},
        {"backspace on nothing", true, {"\b\bx\r\n"}, "x\r\n", "x\r\n"},
        {"tab to the next column of eight", true, {"ab\tc\r\n"}, "ab      c\r\n", "ab      c\r\n"},
        {"tab at a column of eight", true, {"\tx\r\n"}, "        x\r\n", "        x\r\n"},
        {"backspace into an earlier read", true, {"abc", "\b\r\n"}, "ab\r\n", "abc\b \b\r\n"},
        {"backspace over half a line end", true, {"ab\r", "\b\r\n"}, "ab\r\n", "ab\r\b \b\r\n"},
        {"echo without editing", false, {"a\tb\bc\r\n"}, "a\tb\bc\r\n", "a\tb\bc\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        ASSERT_TRUE(p.Up());
        TNetSocket& server = p.Server();
        std::vector<std::string> lines;
        server.OnDataAvailable = [&](TCustomNetSocket& s, uint16_t) { lines.push_back(s.ReceiveStr()); };
        server.LineEcho = true;
        server.LineEdit = c.edit;
        server.SetLineMode(true);
        // Each piece reaches the server in a read of its own.
        int sent = 0;
        for (const auto& piece : c.pieces) {
            p.client.SendStr(piece);
            sent += static_cast<int>(piece.size());
            ASSERT_TRUE(PumpUntil([&] { return server.ReadCount() >= sent; }));
        }
        ASSERT_TRUE(PumpUntil([&] { return !lines.empty() && p.clientReads.received.size() >= c.echo.size(); }));
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_EQ(p.clientReads.received, c.echo);
        server.OnDataAvailable = nullptr;
    }
}

// --- Synchronous waits -------------------------------------------------------------------------

TEST(WaitReady, RunAndWaitReturnsOnceTheFlagIsSet) {
    Listener listener;
    TNetSocket s;
    bool connected = true;  // cleared by RunAndWait before the connect starts
    s.OnSessionConnected = [&](TCustomNetSocket&, uint16_t) { connected = true; };
    int result = s.RunAndWait(connected, [&] {
        EXPECT_FALSE(connected);
        s.SetAddr("127.0.0.1");
        s.SetPort(listener.Port());
        s.Connect();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(s.State(), wsConnected);
    s.OnSessionConnected = nullptr;
}

TEST(WaitReady, GivesUpAfterTheTimeOut) {
    TNetSocket s;
    s.Timeout = 300;
    bool never = false;
    DWORD start = GetTickCount();
    EXPECT_EQ(s.WaitReady(never), 12001);
    EXPECT_GE(GetTickCount() - start, 290u);  // not before its time
}

// A socket whose clock starts just before the tick count wraps and moves 10 ms per reading.
struct WrappingClock : TNetSocket {
    mutable DWORD now = 0xFFFFFF00u;
    mutable int readings = 0;
    DWORD Ticks() const override {
        ++readings;
        return now += 10;
    }
};

TEST(WaitReady, TheTickCountsWrapChangesNothing) {
    WrappingClock s;
    s.Timeout = 1000;
    bool never = false;
    DWORD first = s.now + 10;
    EXPECT_EQ(s.WaitReady(never), 12001);
    DWORD elapsed = s.now - first;
    // Neither early (a deadline past the wrap looks already reached) nor never.
    EXPECT_GT(elapsed, 1000u);
    EXPECT_LE(elapsed, 1020u);
    EXPECT_LT(s.now, 0x1000u);  // the clock did wrap on the way
}

TEST(WaitReady, EndsWhenTheProgramIsEnding) {
    TNetSocket s;
    s.MultiThreaded = true;  // its own pump meets the quit message
    bool never = false;
    PostQuitMessage(0);
    EXPECT_EQ(s.WaitReady(never), 12001);
    EXPECT_FALSE(ui::Application::Get().Terminated());
}

}  // namespace
