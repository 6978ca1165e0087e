// The log file's line and its size limit.
#include "engine/log_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(LogText, LineKeepsMarkup) {
    // The timestamp is put in square brackets, the message keeps its markup as it is, and the line
    // ends with CR LF.
    EXPECT_EQ(LogFileLine("01.02.2024 10:00:00", "<img index=3> a: DNS update successful."),
              "[01.02.2024 10:00:00] <img index=3> a: DNS update successful.\r\n");
}

TEST(LogText, LimitInSixtyFourBits) {
    // The limit is given in kilobytes and worked out in 64 bits. 100 gives 102400, a negative
    // value falls back to the same 102400, and 0 stays 0. INT_MAX times 1024 would overflow 32
    // bits, and 3*1024*1024 kilobytes gives 3<<30 bytes.
    EXPECT_EQ(LogLimitBytes(100), 102400);
    EXPECT_EQ(LogLimitBytes(0), 0);
    EXPECT_EQ(LogLimitBytes(-5), 102400);
    EXPECT_EQ(LogLimitBytes(INT_MAX), static_cast<int64_t>(INT_MAX) * 1024);
    EXPECT_EQ(LogLimitBytes(3 * 1024 * 1024), int64_t{3} << 30);
}

}  // namespace
