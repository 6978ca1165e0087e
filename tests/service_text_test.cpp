// The service's Windows-free readings: the re-check interval and the keep-alive pages.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "service/keep_alive.h"
#include "service/service_timing.h"

namespace {

// Accepted input is only a plain run of decimal digits whose value lies from 1 to 2147483647, with
// leading zeros allowed ("007" gives 7). Zero, a sign, a space, trailing letters or any larger
// value gives 1800000 ms instead.
TEST(ExternalUpdateInterval, PositiveNumbersOnlyElseThirtyMinutes) {
    const struct {
        const char* text;
        int interval;
    } cases[] = {
        {"1800000", 1800000}, {"2000", 2000}, {"1", 1}, {"007", 7}, {"2147483647", 2147483647},
        {"0", 1800000},       {"", 1800000},  {"-5", 1800000},     {"abc", 1800000},
        {"12a", 1800000},     {" 2000", 1800000}, {"+2000", 1800000}, {"2147483648", 1800000},
        {"99999999999999999999999", 1800000},  // would overflow any integer type
    };
    for (const auto& c : cases) EXPECT_EQ(ExternalUpdateInterval(c.text), c.interval) << "'" << c.text << "'";
}

TEST(KeepAlive, TwentyFiveDistinctHomePagesAndOneEmptySlot) {
    std::set<std::string> urls;
    for (int slot = 0; slot < kKeepAliveSlots; ++slot) {
        std::string url = KeepAliveUrl(slot, "http://previous.example/");
        if (slot == kKeepAliveEmptySlot) {
            EXPECT_EQ(url, "http://previous.example/");
            continue;
        }
        std::string site = KeepAliveSite(slot);
        ASSERT_FALSE(site.empty()) << slot;
        EXPECT_EQ(site.find_first_of("/: "), std::string::npos) << site;
        EXPECT_EQ(url, "http://" + site + "/");
        urls.insert(url);
    }
    EXPECT_EQ(urls.size(), 25u);
    EXPECT_EQ(KeepAliveUrl(kKeepAliveEmptySlot, ""), "");  // before any site was drawn
    EXPECT_EQ(KeepAliveUrl(26, "x"), "x");
    EXPECT_EQ(KeepAliveUrl(-1, "x"), "x");
}

}  // namespace
