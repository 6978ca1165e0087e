// Number and address tests and error texts of the socket layer.
#include "net/socket_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(IsDottedIP, AcceptsFourGroupsWithBlanksAroundOnly) {
    struct Case {
        const char* text;
        bool dotted;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"  10.1.2.3", true},
        {"10.1.2.3   ", true},
        {"255.255.255.255", true},
        {"0.0.0.0", true},
        {"1.2.3", false},            // three groups
        {"1.2.3.4.5", false},        // five groups
        {"1..3.4", false},           // empty group
        {"1.2.3.", false},           // dot last
        {".1.2.3", false},           // dot first
        {"256.1.1.1", false},        // group above 255 before a dot
        {"1.1.1.256", false},        // last group above 255
        {"1.2.3.4x", false},         // letter after the last group
        {"1.2.3.4 x", false},        // blanks must reach the end
        {"1.2 .3.4", false},         // no blanks inside
        {"", false},
        {"   ", false},
        {"localhost", false},
        {"99999999999999999999.1.1.1", false},  // a long group must not overflow into a small one
        {"1.1.1.42949672960001", false},
        {"4294967296.0.0.1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsDottedIP(c.text), c.dotted) << '"' << c.text << '"';
}

TEST(DigitsToInt, ReadsLeadingDigitsAndSaturates) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"80", 80},          {"  8245", 8245},   {"12ab", 12}, {"abc", 0}, {"", 0},
        {"65536", 65536},    {"2147483647", INT_MAX}, {"99999999999999999999", INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(DigitsToInt(c.text), c.value) << c.text;
}

TEST(TrimText, DropsBlanksAndControlsAtBothEnds) {
    EXPECT_EQ(TrimText("  tcp\t\r\n"), "tcp");
    EXPECT_EQ(TrimText("a b"), "a b");
    EXPECT_EQ(TrimText(" \t "), "");
}

TEST(WinsockErrorDesc, KnownCodesAndTheRest) {
    EXPECT_EQ(WinsockErrorDesc(0), "No Error");
    EXPECT_EQ(WinsockErrorDesc(10061), "Connection refused");
    EXPECT_EQ(WinsockErrorDesc(10054), "Connection reset by peer");
    EXPECT_EQ(WinsockErrorDesc(10035), "Operation would block");
    EXPECT_EQ(WinsockErrorDesc(10093), "WinSock not initialized");
    EXPECT_EQ(WinsockErrorDesc(11001), "Host not found");
    EXPECT_EQ(WinsockErrorDesc(11004), "No Data");
    for (int code : {1, 10000, 10072, 10090, 11000, 11005, -1})
        EXPECT_EQ(WinsockErrorDesc(code), "Not a WinSock error") << code;
}

}  // namespace
