#pragma once
// Date-time values and their formatting. A date-time is a count of days
// since 30 December 1899, the time of day as the fraction. Formatting is Windows-free; the
// user's locale texts and the clock come from the Windows part (date_time_locale.cpp).
#include <string>
#include <string_view>

namespace ui {

using TDateTime = double;

struct FormatSettings {
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "M/d/yyyy";
    std::string LongDateFormat = "dddd, MMMM dd, yyyy";
    std::string ShortTimeFormat = "h:mm AMPM";
    std::string LongTimeFormat = "h:mm:ss AMPM";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
    // Sunday first: day numbers count from Sunday.
    std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
};

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);

// FormatDateTime, in the format letters log time stamps are written in: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after
// an hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, "/" and ":" for the
// separators, quoted text as it stands. An empty format is "c".
std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& settings);

// The user's locale (Windows part).
const FormatSettings& LocaleFormatSettings();
// The local time now (Windows part).
TDateTime Now();

}  // namespace ui
