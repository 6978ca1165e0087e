// The framework's date-time formatting, with fixed (English) texts.
#include "ui/date_time.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, FormatSpecifiers) {
    ui::FormatSettings fs;
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.LongTimeFormat = "hh:nn:ss";
    // Sunday 5 March 2006, 14:07:09.045.
    const double t = ui::EncodeDateTime(2006, 3, 5, 14, 7, 9, 45);
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"[ddd hh:nn] ", "[Sun 14:07] "},  // the main window's time stamps
        {"d dd ddd dddd", "5 05 Sun Sunday"},
        {"m mm mmm mmmm", "3 03 Mar March"},
        {"h:m", "14:7"},     // m right after an hour is the minute
        {"hh:mm:ss", "14:07:09"},
        {"yy yyyy y", "06 2006 06"},
        {"z zzz", "45 045"},
        {"h AM/PM", "2 PM"},
        {"h am/pm", "2 pm"},
        {"h a/p", "2 p"},
        {"hh AMPM", "02 PM"},
        {"'ddd' \"hh\" x", "ddd hh x"},  // quoted text stands as it is
        {"ddddd", "05/03/2006"},
        {"tt", "14:07:09"},
        {"c", "05/03/2006 14:07:09"},
        {"", "05/03/2006 14:07:09"},  // empty is "c"
        {"dd/mm", "05/03"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::FormatDateTime(c.format, t, fs), c.text) << c.format;
    // "c" leaves the time out at midnight.
    EXPECT_EQ(ui::FormatDateTime("c", ui::EncodeDateTime(2006, 3, 5, 0, 0, 0, 0), fs), "05/03/2006");
    // Separators come from the settings.
    fs.DateSeparator = '.';
    fs.TimeSeparator = '-';
    EXPECT_EQ(ui::FormatDateTime("dd/mm hh:nn", t, fs), "05.03 14-07");
}

TEST(DateTime, CalendarAndDaysOfTheWeek) {
    ui::FormatSettings fs;
    const struct {
        int y, m, d;
        double days;
        const char* day;
    } cases[] = {
        {1899, 12, 30, 0, "Sat"},  // day 0
        {1899, 12, 31, 1, "Sun"},
        {1900, 3, 1, 61, "Thu"},
        {2000, 2, 29, 36585, "Tue"},
        {2024, 12, 31, 45657, "Tue"},
    };
    for (const auto& c : cases) {
        double value = ui::EncodeDateTime(c.y, c.m, c.d, 0, 0, 0, 0);
        EXPECT_EQ(value, c.days);
        EXPECT_EQ(ui::FormatDateTime("ddd", value, fs), c.day);
        EXPECT_EQ(ui::FormatDateTime("yyyy-mm-dd", value, fs),
                  std::to_string(c.y) + "-" + (c.m < 10 ? "0" : "") + std::to_string(c.m) + "-" +
                      (c.d < 10 ? "0" : "") + std::to_string(c.d));
    }
    // The last millisecond of a day stays on that day.
    EXPECT_EQ(ui::FormatDateTime("hh:nn:ss.zzz", ui::EncodeDateTime(2006, 3, 5, 23, 59, 59, 999), fs), "23:59:59.999");
}

}  // namespace
