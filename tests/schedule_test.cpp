// Schedule bytes and the wait until 30 seconds past the next full hour.
#include "engine/schedule.h"

#include <gtest/gtest.h>

namespace {

// The stored schedule that allows every hour: 200 bytes of 1, the heads' row and column included
// (the options grid shows them marked). Written out here, not taken from the code under test.
const std::string kEveryHourAllowed(200, '\x01');

TEST(Schedule, DefaultAllowsEveryHourInTheStoredForm) {
    EXPECT_EQ(DefaultSchedule(), kEveryHourAllowed);
}

TEST(Schedule, ByteOfDayAndHour) {
    struct Case {
        int day, hour;
        size_t index;
    } cases[] = {
        {1, 0, 26},    // Monday 00:30 is byte 26
        {1, 23, 49},
        {7, 23, 199},  // Sunday 23:10: the last byte
        {7, 0, 176},
    };
    for (const Case& c : cases) EXPECT_EQ(ScheduleIndex(c.day, c.hour), c.index) << c.day << " " << c.hour;
}

TEST(Schedule, ZeroByteBlocksOnlyItsHour) {
    std::string schedule = kEveryHourAllowed;
    schedule[26] = 0;
    EXPECT_FALSE(ScheduleAllows(schedule, 1, 0));
    EXPECT_TRUE(ScheduleAllows(schedule, 1, 1));
    EXPECT_TRUE(ScheduleAllows(schedule, 2, 0));
    // Row 0 and column 0 hold the grid's headings and are never consulted.
    std::string headings = kEveryHourAllowed;
    for (size_t i = 0; i < 25; ++i) headings[i] = 0;
    for (size_t d = 1; d < 8; ++d) headings[d * 25] = 0;
    for (int d = 1; d <= 7; ++d)
        for (int h = 0; h < 24; ++h) EXPECT_TRUE(ScheduleAllows(headings, d, h)) << d << " " << h;
}

TEST(Schedule, StoredValueOfAnotherLengthAllowsEverything) {
    EXPECT_EQ(ScheduleFromStored(std::string(150, '\0')), kEveryHourAllowed);
    EXPECT_EQ(ScheduleFromStored(""), kEveryHourAllowed);
    std::string stored(200, '\0');
    EXPECT_EQ(ScheduleFromStored(stored), stored);
}

TEST(Schedule, MondayFirstDays) {
    EXPECT_EQ(MondayFirstDay(0), 7);  // Sunday
    EXPECT_EQ(MondayFirstDay(1), 1);
    EXPECT_EQ(MondayFirstDay(6), 6);
}

TEST(Schedule, MsToTopOfHour) {
    struct Case {
        int h, m, s, ms;
        int expected;
    } cases[] = {
        {10, 0, 0, 0, 3630000},
        {23, 59, 59, 900, 30000},
        {23, 0, 0, 0, 3630000},    // to midnight of the next day
        {0, 0, 0, 0, 3630000},
        {9, 59, 0, 500, 89000},    // 59.5 s to the hour: whole seconds only
        {12, 30, 0, 0, 1830000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MsToTopOfHour(c.h, c.m, c.s, c.ms), c.expected) << c.h << ":" << c.m << ":" << c.s << "." << c.ms;
}

}  // namespace
