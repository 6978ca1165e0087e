// Interval settings held as text.
#include "engine/intervals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

}  // namespace
