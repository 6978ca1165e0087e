// The HTTP client against real peers on loopback: the scripted server of tools/http_fixture.py
// (PELLAR_HTTP_PORT) and a real tinyproxy behind a recording relay (PELLAR_PROXY_TAP_PORT), driven
// from this thread's message loop.
#include "net/http_client.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "base/stream.h"
#include "net/net_socket.h"
#include "tests/net_test_support.h"
#include "ui/application.h"

namespace {

using net_test::Env;
using net_test::PumpUntil;
using net_test::Settle;

constexpr uint16_t kAnyError = 0xffff;  // expected: some non-zero error

std::string Server() { return "http://127.0.0.1:" + Env("PELLAR_HTTP_PORT"); }

std::string Escape(const std::string& s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A scripted reply: the server sends it, then closes, holds or resets the connection.
std::string Raw(const std::string& reply, const std::string& then = "close", const std::string& extra = "") {
    return Server() + "/raw?reply=" + Escape(reply) + "&then=" + then + extra;
}

// The server's test pattern: byte i is (7 * i + 3) mod 256.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((7 * i + 3) % 256);
    return s;
}

struct Result {
    int done = 0;
    THttpRequest kind = THttpRequest::None;
    uint16_t error = 0;
    std::string body;
    DWORD ms = 0;  // from the start to OnRequestDone
};

// Starts a request on the client and pumps until OnRequestDone, and on until every message
// already queued has been handled, so that a second report would be counted too.
Result Fetch(THttpClient& client, const std::string& url, THttpRequest kind = THttpRequest::Get) {
    Result r;
    MemoryStream body;
    client.URL = url;
    client.ReceiveStream = &body;
    client.OnRequestDone = [&r](THttpClient&, THttpRequest k, uint16_t e) {
        ++r.done;
        r.kind = k;
        r.error = e;
    };
    const DWORD start = GetTickCount();
    client.StartRequest(kind);
    EXPECT_TRUE(PumpUntil([&] { return r.done > 0; })) << url;
    r.ms = GetTickCount() - start;
    Settle();
    client.ReceiveStream = nullptr;
    client.OnRequestDone = nullptr;
    r.body = body.Data();
    EXPECT_EQ(client.State(), hcsIdle);
    return r;
}

// A control page of the server, fetched with a client of its own.
std::string Control(const std::string& page) {
    THttpClient client;
    Result r = Fetch(client, Server() + page);
    EXPECT_EQ(r.error, 0) << page;
    return r.body;
}

void ExpectRefused(const std::function<void()>& start, int code, const char* text) {
    try {
        start();
        ADD_FAILURE() << "started: " << text;
    } catch (const EHttpException& e) {
        EXPECT_EQ(e.ErrorCode, code);
        EXPECT_STREQ(e.what(), text);
    }
}

const std::string kAccept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n";

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Env("PELLAR_HTTP_PORT").empty()) << "run through tools/with_http_fixture.sh";
        Control("/_reset");
    }
};

// ---- The request on the wire ----

TEST_F(HttpClientTest, DirectRequestsAreByteExact) {
    const std::string port = Env("PELLAR_HTTP_PORT");
    struct Case {
        const char* name;
        std::function<void(THttpClient&)> setup;
        std::string url;
        std::string expected;
    };
    const Case cases[] = {
        {"defaults", [](THttpClient&) {}, Server() + "/chain?n=0",
         "GET /chain?n=0 HTTP/1.0\r\n" + kAccept +
             "User-Agent: Mozilla/3.0 (compatible)\r\nHost: 127.0.0.1\r\n\r\n"},
        {"as the engine sends", [](THttpClient& c) { c.Agent = "Orvane Pellar v2.1.3"; c.NoCache = true; },
         Server() + "/chain?n=0&request=YWJj%2B%2F",
         "GET /chain?n=0&request=YWJj%2B%2F HTTP/1.0\r\n" + kAccept +
             "User-Agent: Orvane Pellar v2.1.3\r\nHost: 127.0.0.1\r\nPragma: no-cache\r\n\r\n"},
        {"credentials in the URL", [](THttpClient&) {},
         "http://joe:s3cret@127.0.0.1:" + port + "/chain?n=0",
         "GET /chain?n=0 HTTP/1.0\r\n" + kAccept +
             "User-Agent: Mozilla/3.0 (compatible)\r\nHost: 127.0.0.1\r\n"
             "Authorization: Basic am9lOnMzY3JldA==\r\n\r\n"},
        {"every optional line in order",
         [](THttpClient& c) {
             c.Sender = "me@example.test";
             c.Reference = "http://ref.test/";
             c.NoCache = true;
             c.ModifiedSince = 36892.5;
             c.Username = "u";
             c.Password = "p";
             c.ProxyUsername = "not sent without a proxy";
             c.Cookie = "a=1";
             c.ContentRangeBegin = "10";
         },
         Server() + "/chain?n=0",
         "GET /chain?n=0 HTTP/1.0\r\nFrom: me@example.test\r\n" + kAccept +
             "Referer: http://ref.test/\r\nUser-Agent: Mozilla/3.0 (compatible)\r\n"
             "Host: 127.0.0.1\r\nPragma: no-cache\r\n"
             "If-Modified-Since: Mon, 01 Jan 2001 12:00:00 GMT\r\nAuthorization: Basic dTpw\r\n"
             "Cookie: a=1\r\nRange: bytes=10-\r\n\r\n"},
        {"no accept, no agent",
         [](THttpClient& c) {
             c.Accept.clear();
             c.Agent.clear();
         },
         Server() + "/chain?n=0", "GET /chain?n=0 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"},
        {"a command handler rewrites and drops lines",
         [](THttpClient& c) {
             c.OnCommand = [](THttpClient&, std::string& s) {
                 if (s.rfind("Accept:", 0) == 0) s.clear();
                 if (s.rfind("User-Agent:", 0) == 0) s = "User-Agent: rewritten";
             };
         },
         Server() + "/chain?n=0",
         "GET /chain?n=0 HTTP/1.0\r\nUser-Agent: rewritten\r\nHost: 127.0.0.1\r\n\r\n"},
        {"a query straight after the host", [](THttpClient&) {}, Server() + "?x=1",
         "GET /?x=1 HTTP/1.0\r\n" + kAccept +
             "User-Agent: Mozilla/3.0 (compatible)\r\nHost: 127.0.0.1\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THttpClient client;
        c.setup(client);
        Result r = Fetch(client, c.url);
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(Control("/_last"), c.expected);
        EXPECT_TRUE(client.ContentRangeBegin.empty());  // cleared once sent
    }
}

TEST_F(HttpClientTest, PostSendsItsBodyAndARelocationTurnsItIntoAGet) {
    THttpClient client;
    MemoryStream post;
    post.Write("a=1&b=2", 7);
    post.Seek(0, Stream::Origin::Beginning);
    client.PostStream = &post;
    Result r = Fetch(client, Server() + "/chain?n=1", THttpRequest::Post);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.kind, THttpRequest::Get);
    EXPECT_EQ(r.body, "arrived");
    EXPECT_EQ(Control("/_count"), "2");

    Control("/_reset");
    post.Seek(0, Stream::Origin::Beginning);
    r = Fetch(client, Server() + "/chain?n=0", THttpRequest::Post);
    EXPECT_EQ(r.kind, THttpRequest::Post);
    EXPECT_EQ(Control("/_last"), "POST /chain?n=0 HTTP/1.0\r\n" + kAccept +
                                     "Content-Type: application/x-www-form-urlencoded\r\n"
                                     "User-Agent: Mozilla/3.0 (compatible)\r\nHost: 127.0.0.1\r\n"
                                     "Content-Length: 7\r\n\r\na=1&b=2");

    client.PostStream = nullptr;
    ExpectRefused([&] { client.StartPost(); }, 2, "HTTP component has nothing to post");
    EXPECT_EQ(client.State(), hcsIdle);
}

// The scripted server stands in for the proxy here, so it records exactly what a proxy receives.
TEST_F(HttpClientTest, ProxiedRequestsCarryTheFullUrlAndProxyCredentials) {
    const std::string port = Env("PELLAR_HTTP_PORT");
    struct Case {
        const char* name;
        std::string proxy, proxyPort, user, pass, url;
        std::string expected;
    };
    const std::string tail = kAccept + "User-Agent: Mozilla/3.0 (compatible)\r\n";
    const Case cases[] = {
        {"proxy port apart, no account", "127.0.0.1", port, "", "", Server() + "/chain?n=0",
         "GET http://127.0.0.1:" + port + "/chain?n=0 HTTP/1.0\r\n" + tail + "Host: 127.0.0.1\r\n\r\n"},
        {"proxy account", "127.0.0.1:" + port, "80", "pu", "pp", Server() + "/chain?n=0",
         "GET http://127.0.0.1:" + port + "/chain?n=0 HTTP/1.0\r\n" + tail +
             "Host: 127.0.0.1\r\nProxy-Authorization: Basic cHU6cHA=\r\n\r\n"},
        {"a password without a user sends no account", "127.0.0.1:" + port, "80", "", "pp",
         Server() + "/chain?n=0",
         "GET http://127.0.0.1:" + port + "/chain?n=0 HTTP/1.0\r\n" + tail + "Host: 127.0.0.1\r\n\r\n"},
        {"a server name that only the proxy resolves", "http://127.0.0.1:" + port, "80", "", "",
         "http://update.example.invalid/nic/update?h[]=x",
         "GET http://update.example.invalid/nic/update?h[]=x HTTP/1.0\r\n" + tail +
             "Host: update.example.invalid\r\n\r\n"},
        {"no protocol in the URL, port 8245", "127.0.0.1:" + port, "80", "", "",
         "members.example.invalid:8245/ip.php",
         "GET http://members.example.invalid:8245/ip.php HTTP/1.0\r\n" + tail +
             "Host: members.example.invalid\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THttpClient client;
        client.Proxy = c.proxy;
        client.ProxyPort = c.proxyPort;
        client.ProxyUsername = c.user;
        client.ProxyPassword = c.pass;
        Result r = Fetch(client, c.url);
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(Control("/_last"), c.expected);
    }
}

TEST_F(HttpClientTest, RealProxyWithBasicAuthentication) {
    const std::string tap = Env("PELLAR_PROXY_TAP_PORT");
    ASSERT_FALSE(tap.empty()) << "run through tools/with_tinyproxy.sh";
    const std::string user = Env("PELLAR_PROXY_USER"), pass = Env("PELLAR_PROXY_PASS");

    THttpClient client;
    client.Proxy = "127.0.0.1";
    client.ProxyPort = tap;
    client.ProxyUsername = user;
    client.ProxyPassword = pass;
    client.NoCache = true;
    Result r = Fetch(client, Server() + "/chain?n=0");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(client.StatusCode(), 200);
    EXPECT_EQ(r.body, "arrived");
    const std::string basic = "Proxy-Authorization: Basic " + HttpBase64Encode(user + ":" + pass);
    EXPECT_EQ(Control("/_tap"), "GET " + Server() + "/chain?n=0 HTTP/1.0\r\n" + kAccept +
                                    "User-Agent: Mozilla/3.0 (compatible)\r\nHost: 127.0.0.1\r\n"
                                    "Pragma: no-cache\r\n" + basic + "\r\n\r\n");
    // The proxy passed the request on and kept the account to itself.
    const std::string forwarded = Control("/_last");
    EXPECT_EQ(forwarded.rfind("GET /chain?n=0 HTTP/1.", 0), 0u) << forwarded;
    EXPECT_EQ(forwarded.find("Proxy-Authorization"), std::string::npos);

    // Relocations stay with the proxy.
    r = Fetch(client, Server() + "/chain?n=2");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.body, "arrived");
    EXPECT_EQ(Control("/_tap").rfind("GET " + Server() + "/chain?n=0 HTTP/1.0\r\n", 0), 0u);

    // Refused by the proxy: a reply all the same, with the proxy's status (tinyproxy answers a
    // wrong account with 401).
    struct Refused {
        const char* name;
        std::string user, pass;
        int status;
    };
    for (const Refused& c : {Refused{"no account", "", "", 407}, Refused{"wrong password", user, pass + "x", 401}}) {
        SCOPED_TRACE(c.name);
        client.ProxyUsername = c.user;
        client.ProxyPassword = c.pass;
        r = Fetch(client, Server() + "/chain?n=0");
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(client.StatusCode(), c.status);
    }
}

// ---- Replies ----

TEST_F(HttpClientTest, BodiesReachTheStreamByteForByte) {
    struct Case {
        const char* name;
        std::string url;
        std::string body;
        int contentLength;
        std::string contentType;
    };
    const std::string big = Pattern(70000);
    const Case cases[] = {
        {"with a length", Raw("HTTP/1.0 200 OK\r\nContent-Length: 70000\r\n\r\n{bytes:70000}"), big, 70000, ""},
        {"until the server closes", Raw("HTTP/1.0 200 OK\r\nContent-Type: Text/Plain\r\n\r\n{bytes:70000}"),
         big, -1, "text/plain"},
        {"HTTP/1.1 kept open after its length",
         Raw("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: keep-alive\r\n\r\nhello", "hold"), "hello",
         5, ""},
        {"more bytes than announced", Raw("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"), "abc", 3, ""},
        {"bare line feeds", Raw("HTTP/1.0 200 OK\ncontent-LENGTH:2\n\nok"), "ok", 2, ""},
        {"trickled in pieces of 3 bytes",
         Raw("HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n0:1\r\n2\n3\r\n45", "close", "&chunk=3&gap=20"),
         "0:1\r\n2\n3\r\n45", 12, ""},
        {"without status line and headers", Raw("<html>\r\n<body>x</body>\n</HTML>"),
         "<html>\r\n<body>x</body>\n</HTML>", -1, "text/html"},
        {"slow to answer", Raw("HTTP/1.0 200 OK\r\n\r\nlate", "close", "&delay=1500"), "late", -1, ""},
        {"a header line of 8190 bytes before CR LF",
         Raw("HTTP/1.0 200 OK\r\nX: {pad:8187}\r\nContent-Length: 2\r\n\r\nok"), "ok", 2, ""},
    };
    THttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Fetch(client, c.url);
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(r.error, 0);
        EXPECT_TRUE(r.body == c.body) << r.body.size() << " bytes instead of " << c.body.size();
        EXPECT_EQ(client.ContentLength(), c.contentLength);
        EXPECT_EQ(client.ContentType(), c.contentType);
    }
}

TEST_F(HttpClientTest, HeaderEventsAndReplyProperties) {
    THttpClient client;
    std::string events;
    client.OnHeaderBegin = [&](THttpClient&) { events += "["; };
    client.OnHeaderData = [&](THttpClient&) { events += "h"; };
    client.OnHeaderEnd = [&](THttpClient&) { events += "]"; };
    client.OnDocBegin = [&](THttpClient&) { events += "{"; };
    client.OnDocEnd = [&](THttpClient&) { events += "}"; };
    std::string cookie;
    client.OnCookie = [&](THttpClient&, const std::string& value, bool& accept) {
        EXPECT_TRUE(accept);
        cookie = value;
    };
    Result r = Fetch(client, Raw("HTTP/1.0 200 Fine thanks\r\nContent-Length: 4\r\nSet-Cookie: id=7\r\n"
                                 "Content-Range: bytes 5-8/20\r\nAccept-Ranges: bytes\r\n"
                                 "WWW-Authenticate: Basic realm=\"x\"\r\nno colon here\r\n"
                                 "Content-Type : ignored\r\n\r\nbody"));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(events, "[hhhhhhhh]{}");
    EXPECT_EQ(client.StatusCode(), 200);
    EXPECT_EQ(client.ReasonPhrase(), "Fine thanks");
    EXPECT_EQ(cookie, "id=7");
    EXPECT_EQ(client.ContentRangeBegin, "5");
    EXPECT_EQ(client.ContentRangeEnd, "8");
    EXPECT_EQ(client.AcceptRanges(), "bytes");
    ASSERT_EQ(client.AuthenticateList().size(), 1u);
    EXPECT_EQ(client.AuthenticateList()[0], "Basic realm=\"x\"");
    EXPECT_EQ(client.ContentType(), "");  // a blank before the colon hides the name
    ASSERT_EQ(client.ReceivedHeader().size(), 8u);
    EXPECT_EQ(client.ReceivedHeader()[0], "HTTP/1.0 200 Fine thanks");

    // Content-Length 0 ends the request at the blank line, without a body.
    events.clear();
    r = Fetch(client, Raw("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "hold"));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(events, "[hh]");
    // Nothing of the last reply is left in the next one.
    EXPECT_EQ(client.ReceivedHeader().size(), 2u);
    EXPECT_EQ(client.AcceptRanges(), "");
}

TEST_F(HttpClientTest, DocNameComesFromThePath) {
    struct Case {
        const char* path;
        const char* contentType;
        const char* docName;
    };
    const Case cases[] = {
        {"/", "text/plain", "document.htm"},
        {"/files/", "text/plain", "files"},
        {"/dl/setup.exe?x=/y", "application/octet-stream", "setup.exe"},
        {"/dl/setup.exe?x=1", "text/html", "setup.htm"},
    };
    THttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        client.OnCommand = [&c](THttpClient&, std::string& s) {
            // The scripted reply is asked for in the request line while the URL keeps the path.
            if (s.rfind("GET ", 0) == 0)
                s = "GET /raw?reply=" +
                    Escape(std::string("HTTP/1.0 200 OK\r\nContent-Type: ") + c.contentType + "\r\n\r\nx") +
                    " HTTP/1.0";
        };
        Result r = Fetch(client, Server() + c.path);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(client.DocName(), c.docName);
    }
}

// Every hostile reply ends in exactly one OnRequestDone with its error, and the same client then
// fetches a plain page.
TEST_F(HttpClientTest, HostileRepliesEndOnceWithTheirError) {
    struct Case {
        const char* name;
        std::string url;
        uint16_t error;
        int status;  // -1: not checked
    };
    const Case cases[] = {
        {"status that is no number", Raw("HTTP/1.0 2x0 OK\r\nContent-Length: 2\r\n\r\nok", "hold"),
         kHttpErrBadReply, 404},
        {"length that is no number", Raw("HTTP/1.0 200 OK\r\nContent-Length: ten\r\n\r\nok", "hold"),
         kHttpErrBadReply, 404},
        {"negative length", Raw("HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\nok", "hold"), kHttpErrBadReply,
         404},
        {"header line over 8192 bytes", Raw("HTTP/1.0 200 OK\r\nX: {pad:9000}\r\n\r\nok", "hold"),
         kHttpErrLineTooLong, 404},
        {"header line of 8191 bytes before CR LF",
         Raw("HTTP/1.0 200 OK\r\nX: {pad:8188}\r\nContent-Length: 2\r\n\r\nok", "hold"), kHttpErrLineTooLong, 404},
        {"header without end", Raw("HTTP/1.0 200 OK\r\n{lines:100000}", "hold"), kHttpErrLineTooLong, 404},
        {"nothing at all", Raw(""), kHttpErrIncomplete, 404},
        {"closed inside the header", Raw("HTTP/1.0 200 OK\r\nContent-Ty"), kHttpErrIncomplete, 404},
        {"closed before the blank line", Raw("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n"), kHttpErrIncomplete, 404},
        {"closed before Content-Length bytes", Raw("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n{bytes:10}"),
         kHttpErrIncomplete, 404},
        {"reset inside the header", Raw("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n", "reset"), kAnyError, -1},
        {"reset inside a body", Raw("HTTP/1.0 200 OK\r\nContent-Length: 9000\r\n\r\n{bytes:5000}", "reset"),
         kAnyError, -1},
        {"status 404 with a body", Raw("HTTP/1.0 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"), 0, 404},
        {"status 500 held open", Raw("HTTP/1.0 500 Oops\r\n\r\n", "hold"), 0, 500},
        {"HTTP/1.1 without a length held open", Raw("HTTP/1.1 200 OK\r\n\r\nforever", "hold", "&delay=0"), kHttpErrAborted,
         404},
    };
    THttpClient client;
    client.Timeout = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Fetch(client, c.url);
        EXPECT_EQ(r.done, 1);
        if (c.error == kAnyError)
            EXPECT_NE(r.error, 0);
        else
            EXPECT_EQ(r.error, c.error);
        if (c.status >= 0) {
            EXPECT_EQ(client.StatusCode(), c.status);
        }

        Result again = Fetch(client, Server() + "/chain?n=0");
        EXPECT_EQ(again.done, 1);
        EXPECT_EQ(again.error, 0);
        EXPECT_EQ(again.body, "arrived");
    }
}

// A body may hold 1 MiB at the most: a bigger one ends the request with its own error, whether its
// length was announced or not, without waiting for the server to close; and the same client then
// fetches a plain page.
TEST_F(HttpClientTest, BodiesOverOneMebibyteAreRefused) {
    constexpr size_t kBound = 1 << 20;
    struct Case {
        const char* name;
        size_t size;      // bytes the server sends
        bool announced;   // with a Content-Length of that size
        const char* then;
        uint16_t error;
    };
    const Case cases[] = {
        {"just under, announced", kBound - 1, true, "close", 0},
        {"at the bound, announced", kBound, true, "close", 0},
        {"just over, announced", kBound + 1, true, "close", kHttpErrBodyTooLarge},
        {"just under, until the close", kBound - 1, false, "close", 0},
        {"at the bound, until the close", kBound, false, "close", 0},
        {"just over, held open", kBound + 1, false, "hold", kHttpErrBodyTooLarge},
    };
    THttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string size = std::to_string(c.size);
        const std::string length = c.announced ? "Content-Length: " + size + "\r\n" : "";
        Result r = Fetch(client, Raw("HTTP/1.0 200 OK\r\n" + length + "\r\n{bytes:" + size + "}", c.then));
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(r.error, c.error);
        if (c.error == 0)
            EXPECT_TRUE(r.body == Pattern(c.size)) << r.body.size() << " bytes instead of " << c.size;
        else
            EXPECT_EQ(client.StatusCode(), 404);

        Result again = Fetch(client, Server() + "/chain?n=0");
        EXPECT_EQ(again.error, 0);
        EXPECT_EQ(again.body, "arrived");
    }

    // A length far over the bound is refused at the end of the header.
    Result r = Fetch(client, Raw("HTTP/1.0 200 OK\r\nContent-Length: 2000000000\r\n\r\nabc", "hold"));
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(r.error, kHttpErrBodyTooLarge);
    EXPECT_EQ(r.body, "");
}

// ---- Relocation ----

TEST_F(HttpClientTest, RelocationsAreFollowedUpToTen) {
    struct Case {
        const char* name;
        std::string path;
        uint16_t error;
        const char* requests;  // that reached the server
    };
    const Case cases[] = {
        {"ten relative", "/chain?n=10", 0, "11"},
        {"ten absolute", "/chain?n=10&abs=1", 0, "11"},
        {"eleven", "/chain?n=11", kHttpErrTooManyRelocations, "11"},
        {"endless", "/loop", kHttpErrTooManyRelocations, "11"},
    };
    THttpClient client;
    int moves = 0;
    client.OnLocationChange = [&](THttpClient&) { ++moves; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control("/_reset");
        moves = 0;
        Result r = Fetch(client, Server() + c.path);
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(Control("/_count"), c.requests);
        EXPECT_EQ(moves, 10);
        if (c.error == 0) {
            EXPECT_EQ(r.body, "arrived");
            EXPECT_EQ(client.Location(), Server() + "/chain?n=0");
        }
    }
}

TEST_F(HttpClientTest, RelocationTargets) {
    struct Case {
        const char* name;
        std::string reply;
        uint16_t error;
        const char* requests;
        std::string body;
    };
    const Case cases[] = {
        {"to https is refused", "HTTP/1.0 302 Found\r\nLocation: https://127.0.0.1:{port}/chain?n=0\r\n\r\n",
         kHttpErrNotHttp, "1", ""},
        {"to ftp is refused", "HTTP/1.0 301 Moved\r\nLocation: ftp://127.0.0.1:{port}/x\r\n\r\n", kHttpErrNotHttp,
         "1", ""},
        {"a control character is refused", "HTTP/1.0 302 Found\r\nLocation: /chain?n=0\rX: y\r\n\r\n",
         kHttpErrBadReply, "1", ""},
        {"HTTP in capitals is followed", "HTTP/1.0 302 Found\r\nLocation: HTTP://127.0.0.1:{port}/chain?n=0\r\n\r\n",
         0, "2", "arrived"},
        {"relative, on the same port", "HTTP/1.0 302 Found\r\nLocation: ./chain?n=0\r\n\r\n", 0, "2", "arrived"},
        {"with a body of its own", "HTTP/1.0 302 Found\r\nContent-Length: 5\r\nLocation: /chain?n=0\r\n\r\nmoved",
         0, "2", "arrived"},
        {"with Content-Length 0 it is not followed",
         "HTTP/1.0 302 Found\r\nLocation: /chain?n=0\r\nContent-Length: 0\r\n\r\n", 0, "1", ""},
    };
    THttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Control("/_reset");
        Result r = Fetch(client, Raw(c.reply));
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(Control("/_count"), c.requests);
    }
}

// ---- Ending a request from outside ----

TEST_F(HttpClientTest, AbortReportsOnce) {
    THttpClient client;
    int done = 0;
    uint16_t error = 0;
    client.OnRequestDone = [&](THttpClient&, THttpRequest, uint16_t e) {
        ++done;
        error = e;
    };

    // While connected and waiting for the reply.
    client.URL = Server() + "/hang";
    client.StartGet();
    ASSERT_TRUE(PumpUntil([&] { return client.State() == hcsAwaitingHeader; }));
    client.Abort();
    EXPECT_EQ(client.State(), hcsIdle);
    EXPECT_EQ(done, 0);  // from the message loop, never from inside Abort
    ASSERT_TRUE(PumpUntil([&] { return done > 0; }));
    Settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(error, kHttpErrAborted);
    EXPECT_EQ(client.ReasonPhrase(), "Connection aborted on request");

    // During the name lookup.
    done = 0;
    client.URL = "http://localhost:" + Env("PELLAR_HTTP_PORT") + "/hang";
    client.StartGet();
    EXPECT_EQ(client.State(), hcsResolving);
    client.Abort();
    ASSERT_TRUE(PumpUntil([&] { return done > 0; }));
    Settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(error, kHttpErrAborted);

    // On an idle client nothing is reported.
    done = 0;
    client.Abort();
    Settle();
    EXPECT_EQ(done, 0);

    // Aborted and started again at once: each request reports, in order.
    std::vector<uint16_t> errors;
    client.OnRequestDone = [&](THttpClient&, THttpRequest, uint16_t e) { errors.push_back(e); };
    client.URL = Server() + "/hang";
    client.StartGet();
    client.Abort();
    client.URL = Server() + "/chain?n=0";
    client.StartGet();
    ASSERT_TRUE(PumpUntil([&] { return errors.size() >= 2; }));
    Settle();
    EXPECT_EQ(errors, (std::vector<uint16_t>{kHttpErrAborted, 0}));
}

TEST_F(HttpClientTest, TimeoutAbortsAHungRequest) {
    THttpClient client;
    EXPECT_EQ(client.Timeout, 120);
    client.Timeout = 1;
    Result r = Fetch(client, Server() + "/hang");
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(r.error, kHttpErrAborted);
    EXPECT_GE(r.ms, 900u);  // not before its time

    // The time-out counts for the whole request, not for each answer.
    r = Fetch(client, Raw("HTTP/1.0 200 OK\r\n\r\n{pad:40}", "close", "&chunk=1&gap=50"));
    EXPECT_EQ(r.error, kHttpErrAborted);
    client.Timeout = 10;
    r = Fetch(client, Raw("HTTP/1.0 200 OK\r\n\r\n{pad:40}", "close", "&chunk=1&gap=20"));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.body, std::string(40, 'a'));
}

TEST_F(HttpClientTest, BusyClientRaisesAndKeepsItsRequest) {
    THttpClient client;
    int done = 0;
    uint16_t error = 1;
    MemoryStream body;
    client.ReceiveStream = &body;
    client.OnRequestDone = [&](THttpClient&, THttpRequest, uint16_t e) {
        ++done;
        error = e;
    };
    client.URL = Raw("HTTP/1.0 200 OK\r\n\r\nfirst", "close", "&delay=500");
    client.StartGet();
    client.URL = Server() + "/chain?n=0";
    ExpectRefused([&] { client.StartGet(); }, 1, "HTTP component is busy");
    ASSERT_TRUE(PumpUntil([&] { return done > 0; }));
    Settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(body.Data(), "first");
}

// ---- The local address ----

TEST_F(HttpClientTest, LocalAddrBindsTheConnection) {
    THttpClient client;
    client.LocalAddr = "127.0.0.2";
    Result r = Fetch(client, Server() + "/chain?n=0");
    EXPECT_EQ(r.error, 0);
    const std::string peer = Control("/_peer");
    EXPECT_EQ(peer.rfind("127.0.0.2:", 0), 0u) << peer;

    // An address that is not this computer's is refused by the bind, and reported.
    client.LocalAddr = "192.0.2.1";
    Control("/_reset");
    r = Fetch(client, Server() + "/chain?n=0");
    EXPECT_EQ(r.done, 1);
    EXPECT_NE(r.error, 0);
    EXPECT_EQ(client.StatusCode(), 404);
    EXPECT_EQ(Control("/_count"), "0");

    // Not an address at all: the start itself is refused and the client stays usable.
    client.LocalAddr = "not an address";
    EXPECT_ANY_THROW(client.StartGet());
    EXPECT_EQ(client.State(), hcsIdle);
    client.LocalAddr = "0.0.0.0";
    r = Fetch(client, Server() + "/chain?n=0");
    EXPECT_EQ(r.error, 0);
}

TEST_F(HttpClientTest, LookupAndConnectFailures) {
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {
        {"no server listens", "http://127.0.0.1:1/"},
        {"no host at all", "http:///x"},
        {"a port that is no number", "http://127.0.0.1:http-alt-nonexistent/"},
        {"another protocol", "https://127.0.0.1:" + Env("PELLAR_HTTP_PORT") + "/chain?n=0"},
    };
    THttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = Fetch(client, c.url);
        EXPECT_EQ(r.done, 1);
        EXPECT_NE(r.error, 0);
        EXPECT_EQ(client.StatusCode(), 404);
        EXPECT_FALSE(client.ReasonPhrase().empty());
    }
    EXPECT_EQ(Control("/_count"), "0");
}

// ---- What a request-done handler may do ----

TEST_F(HttpClientTest, RequestDoneMayFreeOrRestartTheClient) {
    auto* doomed = new THttpClient;
    bool freed = false;
    doomed->OnRequestDone = [&](THttpClient& sender, THttpRequest, uint16_t) {
        delete &sender;
        freed = true;
    };
    doomed->URL = Server() + "/chain?n=0";
    doomed->StartGet();
    ASSERT_TRUE(PumpUntil([&] { return freed; }));
    Settle();

    THttpClient client;
    std::vector<std::string> bodies;
    MemoryStream* body = new MemoryStream;
    client.ReceiveStream = body;
    client.OnRequestDone = [&](THttpClient& sender, THttpRequest, uint16_t e) {
        EXPECT_EQ(e, 0);
        bodies.push_back(body->Data());
        delete body;
        body = nullptr;
        sender.ReceiveStream = nullptr;
        if (bodies.size() < 3) {
            body = new MemoryStream;
            sender.ReceiveStream = body;
            sender.URL = Server() + "/chain?n=" + std::to_string(bodies.size());
            sender.StartGet();
        }
    };
    client.URL = Server() + "/chain?n=0";
    client.StartGet();
    ASSERT_TRUE(PumpUntil([&] { return bodies.size() == 3; }));
    Settle();
    EXPECT_EQ(bodies, (std::vector<std::string>{"arrived", "arrived", "arrived"}));
}

std::vector<HWND> HiddenWindows() {
    std::vector<HWND> windows;
    for (HWND w = nullptr; (w = FindWindowExA(HWND_MESSAGE, w, "PellarHiddenWindow", nullptr)) != nullptr;) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId()) windows.push_back(w);
    }
    return windows;
}

// A client freed in the middle of a request reports nothing afterwards and leaves no window.
TEST_F(HttpClientTest, FreedWhileBusy) {
    struct Case {
        const char* name;
        std::string url;
        THttpClientState freeIn;
    };
    const Case cases[] = {
        {"during the name lookup", "http://localhost:" + Env("PELLAR_HTTP_PORT") + "/hang", hcsResolving},
        {"waiting for the reply", Server() + "/hang", hcsAwaitingHeader},
        {"inside the body", Raw("HTTP/1.0 200 OK\r\n\r\n{pad:100}", "close", "&chunk=1&gap=30"), hcsAwaitingBody},
    };
    const size_t before = HiddenWindows().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int done = 0;
        auto client = std::make_unique<THttpClient>();
        client->OnRequestDone = [&](THttpClient&, THttpRequest, uint16_t) { ++done; };
        client->URL = c.url;
        client->StartGet();
        EXPECT_TRUE(PumpUntil([&] { return client->State() == c.freeIn; }));
        client.reset();
        Settle();
        EXPECT_EQ(done, 0);
    }
    EXPECT_EQ(HiddenWindows().size(), before);
}

// Notices posted to the client's window by anyone else change nothing.
TEST_F(HttpClientTest, ForeignNoticesAreIgnored) {
    THttpClient client;
    int done = 0;
    client.OnRequestDone = [&](THttpClient&, THttpRequest, uint16_t) { ++done; };
    client.URL = Server() + "/hang";
    client.StartGet();
    ASSERT_TRUE(PumpUntil([&] { return client.State() == hcsAwaitingHeader; }));

    // Every hidden window of this process, with this client named and not.
    const std::vector<HWND> windows = HiddenWindows();
    ASSERT_FALSE(windows.empty());
    for (HWND w : windows)
        for (UINT msg = WM_USER + 1; msg <= WM_USER + 3; ++msg)
            for (LPARAM token = 0; token < 40; ++token) {
                PostMessageA(w, msg, reinterpret_cast<WPARAM>(&client), token);
                PostMessageA(w, msg, 0, token);
            }
    Settle();
    EXPECT_EQ(done, 0);
    EXPECT_EQ(client.State(), hcsAwaitingHeader);
    client.Abort();
    ASSERT_TRUE(PumpUntil([&] { return done > 0; }));
    Settle();
    EXPECT_EQ(done, 1);
}

}  // namespace
