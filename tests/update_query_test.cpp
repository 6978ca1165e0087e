// The update query, the batch bound and the address-echo check.
#include "engine/update_query.h"

#include <gtest/gtest.h>

#include "engine/request_codec.h"

namespace {

TEST(UpdateQuery, HeadAndRows) {
    std::string url = UpdateQueryHead("127.0.0.1", "me%40x", "p%25w");
    EXPECT_EQ(url, "http://127.0.0.1:8245/pellarupdate.php?username=me%40x&pass=p%25w");
    EXPECT_EQ(RowParameter(false, "pc1"), "&h[]=pc1");
    EXPECT_EQ(RowParameter(true, "office"), "&g[]=office");
    EXPECT_EQ(EchoPageUrl("127.0.0.1"), "http://127.0.0.1:8245/ip.php");
}

TEST(UpdateQuery, BatchBoundMatchesTheBase64Measure) {
    std::string head = UpdateQueryHead("127.0.0.1", "user", "pass");
    // Grow a name until the measure crosses the bound, and compare with the real encoder.
    for (size_t n = 1; n < 1600; ++n) {
        std::string name(n, 'a');
        bool fits = EncodeBase64Safe(head + "&h[]=" + name).size() <= 1999;
        ASSERT_EQ(RowFitsBatch(head, name), fits) << n;
    }
    EXPECT_TRUE(RowFitsBatch(head, std::string(1400, 'a')));
    EXPECT_FALSE(RowFitsBatch(head, std::string(1500, 'a')));
}

TEST(UpdateQuery, DottedAddresses) {
    struct Case {
        const char* text;
        bool dotted;
    } cases[] = {
        {"10.0.0.2", true},    {"255.255.255.255", true}, {"0.0.0.0", true},    {"127.0.0.1", true},
        {"256.1.1.1", false},  {"1.2.3", false},          {"1.2.3.4.5", false}, {"1.2.3.4 ", false},
        {"a.b.c.d", false},    {"1..2.3", false},         {"", false},          {"1.2.3.0004", false},
        {"<b>1.2.3.4", false}, {"1.2.3.4\n", false},      {"01.2.3.4", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDottedIPv4(c.text), c.dotted) << c.text;
}

TEST(UpdateQuery, EchoReplyCountsOnlyAsAnAddressWith200) {
    EXPECT_EQ(EchoedAddress(200, "10.0.0.2"), "10.0.0.2");
    EXPECT_EQ(EchoedAddress(200, " 10.0.0.2\r\n"), "10.0.0.2");
    EXPECT_EQ(EchoedAddress(404, "10.0.0.2"), std::nullopt);
    EXPECT_EQ(EchoedAddress(200, "<html>error</html>"), std::nullopt);
    EXPECT_EQ(EchoedAddress(200, "1.2.3.4 & x"), std::nullopt);
    EXPECT_EQ(EchoedAddress(200, ""), std::nullopt);
}

}  // namespace
