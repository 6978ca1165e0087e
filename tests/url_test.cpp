// URL splitting, relocation targets, Basic credentials and the If-Modified-Since date.
#include "net/url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UrlCase {
    const char* url;
    const char* currentPath;
    const char* proto;
    const char* user;
    const char* pass;
    const char* host;
    const char* port;
    const char* path;
};

const UrlCase kUrlCases[] = {
    // Full URL: every part, the query stays in the path.
    {"http://joe:secret@example.test:8245/nic/update.php?h[]=a&b=c", "", "http", "joe", "secret",
     "example.test", "8245", "/nic/update.php?h[]=a&b=c"},
    {"http://example.test", "", "http", "", "", "example.test", "", ""},
    {"http://example.test/", "", "http", "", "", "example.test", "", "/"},
    {"HTTPS://Example.test/a", "", "HTTPS", "", "", "Example.test", "", "/a"},
    // A query straight after the host.
    {"http://example.test?x=1/2", "", "http", "", "", "example.test", "", "?x=1/2"},
    // An IPv4 host with a port splits at the last colon.
    {"127.0.0.1:8080/ip.php", "", "", "", "", "127.0.0.1", "8080", "/ip.php"},
    {"http://10.0.0.1:80", "", "http", "", "", "10.0.0.1", "80", ""},
    // Credentials: a user alone, a password holding ":", an "@" after the last ":".
    {"http://joe@host/p", "", "http", "joe", "", "host", "", "/p"},
    {"http://joe:a:b@host:81/", "", "http", "joe", "a:b", "host", "81", "/"},
    {"http://joe:pw@host/", "", "http", "joe", "pw", "host", "", "/"},
    {"http://a@b@host:1/", "", "http", "a@b", "", "host", "1", "/"},
    // mailto: the user and the host.
    {"mailto:support@example.test", "", "mailto", "support", "", "example.test", "", ""},
    {"MAILTO:x@y", "", "mailto", "x", "", "y", "", ""},
    // A bare host: no protocol.
    {"proxy.lan:3128", "", "", "", "", "proxy.lan", "3128", ""},
    {"proxy.lan", "", "", "", "", "proxy.lan", "", ""},
    // Paths on the current server.
    {"/y", "/a/b", "http", "", "", "", "", "/y"},
    {"/", "", "http", "", "", "", "", ""},
    {"http:/z", "", "http", "", "", "", "", "/z"},
    // Relative to the current path.
    {"./x", "/a/b/c", "", "", "", "", "", "/a/b/x"},
    {"../x", "/a/b/c", "", "", "", "", "", "/a/x"},
    {"../../x", "/a/b/c", "", "", "", "", "", "/x"},
    {"../../../../x", "/a/b/c", "", "", "", "", "", "/x"},
    {"./x", "", "", "", "", "", "", "/x"},
    {"../x", "", "", "", "", "", "", "/x"},
    {"./", "/a/", "", "", "", "", "", "/a/"},
    // Nothing at all.
    {"", "/a", "", "", "", "", "", ""},
    {"://h/p", "", "", "", "", "h", "", "/p"},
};

TEST(ParseURL, SplitsEveryForm) {
    for (const UrlCase& c : kUrlCases) {
        std::string proto = "old", user = "old", pass = "old", host = "old", port = "old";
        std::string path = c.currentPath;
        ParseURL(c.url, proto, user, pass, host, port, path);
        SCOPED_TRACE(c.url);
        EXPECT_EQ(proto, c.proto);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(pass, c.pass);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(path, c.path);
    }
}

TEST(PosOfNth, CountsFromEitherEnd) {
    struct Case {
        const char* sub;
        const char* s;
        int n;
        int expected;
    };
    const Case cases[] = {
        {"/", "/a/b/c", 1, 1},   {"/", "/a/b/c", 3, 5},  {"/", "/a/b/c", -1, 5},
        {"/", "/a/b/c", -3, 1},  {"/", "/a/b/c", -4, 0}, {"/", "abc", -1, 0},
        {"/", "abc", 1, 4},      {"/", "a/c", 2, 4},     {"/", "a/c", 3, 5},
        {"aa", "aaaa", 2, 2},    {"aa", "aaaa", 3, 3},   {"aa", "aaaa", -1, 3},
        {"aa", "aaaa", -3, 1},   {"/", "", -1, 0},       {"/", "", 1, 1},
        {"x", "abc", 0, 0},      {"abcd", "abc", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sub) + " in " + c.s + " #" + std::to_string(c.n));
        EXPECT_EQ(PosOfNth(c.sub, c.s, c.n), c.expected);
    }
}

TEST(ReplaceFileExt, ReplacesAfterTheLastDot) {
    const char* cases[][3] = {
        {"setup.exe", "htm", "setup.htm"},
        {"a.b.exe", "htm", "a.b.htm"},
        {"document", "htm", "document.htm"},
        {"dot.", "htm", "dot.htm"},
    };
    for (auto& c : cases) {
        std::string name = c[0];
        ReplaceFileExt(name, c[1]);
        EXPECT_EQ(name, c[2]);
    }
}

TEST(HttpBase64, EncodesBasicCredentials) {
    EXPECT_EQ(HttpBase64Encode("abc"), "YWJj");
    EXPECT_EQ(HttpBase64Encode("a"), "YQ==");
    EXPECT_EQ(HttpBase64Encode("ab"), "YWI=");
    EXPECT_EQ(HttpBase64Encode(":"), "Og==");
    EXPECT_EQ(HttpBase64Encode("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    const unsigned char bytes[] = {0xff, 0x00, 0xfe, 0x3e};
    EXPECT_EQ(HttpBase64EncodeBuffer(bytes, sizeof(bytes)), "/wD+Pg==");
}

TEST(RFC1123Date, FormatsDayMonthAndTime) {
    struct Case {
        TDateTime d;
        const char* text;
    };
    const Case cases[] = {
        {36892.5, "Mon, 01 Jan 2001 12:00:00"},   // noon, 1 January 2001
        {2.0, "Mon, 01 Jan 1900 00:00:00"},
        {0.0, "Sat, 30 Dec 1899 00:00:00"},
        {-1.0, "Fri, 29 Dec 1899 00:00:00"},
        {36951.0, "Thu, 01 Mar 2001 00:00:00"},
        {36951.0 - 1.0 / 86400, "Wed, 28 Feb 2001 23:59:59"},
        {36951.0 - 0.0004 / 86400, "Thu, 01 Mar 2001 00:00:00"},  // rounds to the millisecond
        {36585.0, "Tue, 29 Feb 2000 00:00:00"},
        {51544.0 + 0.75, "Tue, 12 Feb 2041 18:00:00"},
        {2958465.0, "Fri, 31 Dec 9999 00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(RFC1123Date(c.d), c.text) << c.d;
}

TEST(ResolveLocation, KeepsOrChangesTheServer) {
    struct Case {
        const char* current;
        const char* location;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h:8245/a/b?q=1", "/y?z", "http://h:8245/y?z"},
        {"http://h/a/b", "http://other:81/x", "http://other:81/x"},
        {"http://h/a/b", "http://other", "http://other/"},
        {"http://h/a/b", "https://other/x", "https://other/x"},
        {"http://h/a/b", "ftp://h/x", "ftp://h/x"},
        {"http://h/a/b", "HTTP://other/x", "HTTP://other/x"},
        {"http://h:8245/a/b/c", "./x", "http://h:8245/a/b/x"},
        {"http://h:8245/a/b/c", "../x", "http://h:8245/a/x"},
        {"http://h:8245/a/b/c", "../../../x", "http://h:8245/x"},
        {"http://h:8245/a/b", "page.htm", "http://h:8245/page.htm"},
        {"http://h:8245/a/b?old", "?new", "http://h:8245/a/b?new"},
        {"http://h/a", "other/x", "http://other/x"},
        {"http://joe:pw@h:1/a", "/b", "http://h:1/b"},
        {"http://h/a", "http://joe:pw@o/b", "http://o/b"},
        {"h:99", "/b", "http://h:99/b"},
        {"http://h/a", "mailto:x@y", "mailto://y/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.location);
        EXPECT_EQ(ResolveLocation(c.current, c.location), c.expected);
    }
}

}  // namespace
