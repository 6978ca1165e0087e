// The host list's rows as the window builds them from the stored text, the ticked names as they
// are stored and read back, and the news id of the server's reply.
#include "client/host_rows.h"

#include <gtest/gtest.h>

#include "engine/stored_hosts.h"

namespace {

TEST(HostRows, GroupsComeFirstThenStandAloneHostsWithShownNames) {
    struct Case {
        const char* text;
        std::vector<HostRow> rows;
    } cases[] = {
        {"office,pc1|office,pc2|#,home-.example|",
         {{true, "office", "office", {"pc1", "pc2"}}, {false, "homeexample", "home-.example", {"home-.example"}}}},
        // A group's members are shown names; its own caption keeps every character.
        {"a-.b,x-.y|#,h|a-.b,z|", {{true, "a-.b", "a-.b", {"xy", "z"}}, {false, "h", "h", {"h"}}}},
        // Hosts keep their text order around the groups; a host listed twice is two rows.
        {"#,h1|g,m|#,h2|#,h1|",
         {{true, "g", "g", {"m"}}, {false, "h1", "h1", {"h1"}}, {false, "h2", "h2", {"h2"}}, {false, "h1", "h1", {"h1"}}}},
        // Only the first "-." goes, and only an exact one.
        {"#,a-.b-.c|#,a.-b|", {{false, "ab-.c", "a-.b-.c", {"a-.b-.c"}}, {false, "a.-b", "a.-b", {"a.-b"}}}},
        // No group token, and an unfinished last record.
        {"pc1|#,pc2", {{false, "pc1", "pc1", {"pc1"}}, {false, "pc2", "pc2", {"pc2"}}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(HostRows(c.text), c.rows) << c.text;
}

TEST(CheckedText, RoundTripsThroughTheStoredForm) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"office"}, {"office", "home-.example", "pc,3"}, {"a b", "x=y&z"}};
    for (const auto& names : cases) {
        std::string text = CheckedText(names);
        EXPECT_EQ(SplitCheckedNames(text), names) << text;
        EXPECT_TRUE(text.empty() || text.back() == '|');
    }
    EXPECT_EQ(CheckedText({"office", "pc3"}), "office|pc3|");
}

TEST(NewsIdFrom, TakesATrimmedRunOfDigitsThatFitsThirtyTwoBits) {
    struct Case {
        const char* reply;
        std::optional<std::int32_t> id;
    } cases[] = {
        {"12", 12},           {" 12 \r\n", 12},     {"007", 7},          {"0", 0},
        {"2147483647", 2147483647},                 {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},     {"", std::nullopt},  {"  ", std::nullopt},
        {"-3", std::nullopt}, {"1 2", std::nullopt}, {"12abc", std::nullopt}, {"<html>", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NewsIdFrom(c.reply), c.id) << c.reply;
}

}  // namespace
