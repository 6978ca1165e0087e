// Reply codes as log lines and icons; batch replies as lines and names.
#include "engine/reply_table.h"

#include <gtest/gtest.h>

namespace {

// The shared tail of the lines for codes 2, 9 and 10: a link named refreshhosts.
const char kRefresh[] = "<a name=\"refreshhosts\" hint=\"Click here to refresh the host list\">here</a> to refresh host list.";

// Each code maps to an icon index and to a line that starts with an img tag of that index,
// followed by the host name and a colon; codes 3 and 4 give the same line, and 13 and 98 give icon
// -1 and a line with no img tag.
TEST(ReplyTable, EveryCode) {
    struct Case {
        int code;
        int icon;
        std::string line;
    } cases[] = {
        {0, 4, "<img index=4> pc1: DNS is current, no update needed."},
        {1, 3, "<img index=3> pc1: DNS update successful."},
        {2, 7, std::string("<img index=7> pc1: No such host, click ") + kRefresh},
        {3, 14, "<img index=14> pc1: Invalid Username/Password, please <a name=\"editpassword\" hint=\"Click here to edit your username and password options\">click here</a> to edit."},
        {4, 14, "<img index=14> pc1: Invalid Username/Password, please <a name=\"editpassword\" hint=\"Click here to edit your username and password options\">click here</a> to edit."},
        {5, 12, "<img index=12> pc1: Too many updates for today."},
        {6, 10, "<img index=10> pc1: Account banned, see <a name=\"tos\" hint=\"Click here to view the Orvane Terms of Service\">TOS</a>."},
        {7, 7, "<img index=7> pc1: Invalid IP specified, please check <a name=\"options\" hint=\"Click here to edit Pellar options\">Options</a> to make sure you are posting a valid IP."},
        {8, 10, "<img index=10> pc1: Host disabled."},
        {9, 6, std::string("<img index=6> pc1: Host is a web direct, not DNS entry, click ") + kRefresh},
        {10, 7, std::string("<img index=7> pc1: Invalid group, click ") + kRefresh},
        {11, 3, "<img index=3> pc1: Group DNS update successful."},
        {12, 4, "<img index=4> pc1: Group DNS is current, no update needed."},
        {-1, 2, "<img index=2> pc1: Server unavailable, will retry in 60 seconds."},
        {13, -1, "pc1: Unsupported reply, client upgrade needed!"},
        {98, -1, "pc1: Unsupported reply, client upgrade needed!"},
    };
    // Every case passes host "pc1" and 60 seconds, and of these lines only the one for -1 shows
    // the seconds.
    for (const Case& c : cases) {
        ReplyText text = ReplyTextFor(c.code, "pc1", 60);
        EXPECT_TRUE(text.Logged) << c.code;
        EXPECT_EQ(text.Icon, c.icon) << c.code;
        EXPECT_EQ(text.Line, c.line) << c.code;
    }
    // Code 99 gives no log line at all, unlike 13 and 98.
    EXPECT_FALSE(ReplyTextFor(99, "pc1", 60).Logged);
    // The retry delay is written out as given: 3600 stays 3600 seconds.
    EXPECT_EQ(ReplyTextFor(-1, "a", 3600).Line, "<img index=2> a: Server unavailable, will retry in 3600 seconds.");
}

// The host name is escaped, so its "<" becomes &lt; and its "&" becomes &amp; while ">" stays;
// only the table's own img tag remains markup, and this also holds for an unknown code such as 50.
TEST(ReplyTable, NamesFromTheServerCannotAddMarkup) {
    EXPECT_EQ(ReplyTextFor(1, "<img index=9>&x", 60).Line, "<img index=3> &lt;img index=9>&amp;x: DNS update successful.");
    EXPECT_EQ(ReplyTextFor(50, "<b>", 60).Line, "&lt;b>: Unsupported reply, client upgrade needed!");
}

// CRLF, a lone LF and a lone CR each end a line, and a final terminator adds no empty line. An
// empty line between two terminators is kept, and empty input gives no lines.
TEST(ReplyTable, SplitLines) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitReplyLines("a:1\r\nb:0\r\n"), (V{"a:1", "b:0"}));
    EXPECT_EQ(SplitReplyLines("a:1\nb:0"), (V{"a:1", "b:0"}));
    EXPECT_EQ(SplitReplyLines("a:1\rb:0\r"), (V{"a:1", "b:0"}));
    EXPECT_EQ(SplitReplyLines("a:1\n\nb:0"), (V{"a:1", "", "b:0"}));
    EXPECT_EQ(SplitReplyLines(""), V{});
}

// The name is the text before the colon, so "a=1:2" gives "a=1" and "=" does not split here; no
// colon, or nothing before it, gives "".
TEST(ReplyTable, LineNames) {
    EXPECT_EQ(ReplyLineName("pc1:1"), "pc1");
    EXPECT_EQ(ReplyLineName("a.b-.c: 7"), "a.b-.c");
    EXPECT_EQ(ReplyLineName("noseparator"), "");
    EXPECT_EQ(ReplyLineName(":3"), "");
    EXPECT_EQ(ReplyLineName("a=1:2"), "a=1");
}

}  // namespace
