// The clock and the user's locale texts for the date-time formatting library.
#include <windows.h>

#include "ui/date_time.h"

namespace ui {

namespace {

std::string LocaleText(LCTYPE type, const std::string& fallback) {
    char buffer[128];
    int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
    return n > 1 ? std::string(buffer, n - 1) : fallback;
}

FormatSettings ReadLocale() {
    FormatSettings s;
    for (int i = 0; i < 12; ++i) {
        s.ShortMonthNames[i] = LocaleText(LOCALE_SABBREVMONTHNAME1 + i, s.ShortMonthNames[i]);
        s.LongMonthNames[i] = LocaleText(LOCALE_SMONTHNAME1 + i, s.LongMonthNames[i]);
    }
    // The locale counts from Monday, our day names from Sunday.
    for (int i = 0; i < 7; ++i) {
        int locale = (i + 6) % 7;
        s.ShortDayNames[i] = LocaleText(LOCALE_SABBREVDAYNAME1 + locale, s.ShortDayNames[i]);
        s.LongDayNames[i] = LocaleText(LOCALE_SDAYNAME1 + locale, s.LongDayNames[i]);
    }
    std::string date = LocaleText(LOCALE_SDATE, "/");
    std::string time = LocaleText(LOCALE_STIME, ":");
    s.DateSeparator = date.empty() ? '/' : date[0];
    s.TimeSeparator = time.empty() ? ':' : time[0];
    s.ShortDateFormat = LocaleText(LOCALE_SSHORTDATE, s.ShortDateFormat);
    s.LongDateFormat = LocaleText(LOCALE_SLONGDATE, s.LongDateFormat);
    s.TimeAMString = LocaleText(LOCALE_S1159, s.TimeAMString);
    s.TimePMString = LocaleText(LOCALE_S2359, s.TimePMString);
    // The time formats, built from the locale's clock settings (leading zero, 12 or 24 hours).
    std::string hour = LocaleText(LOCALE_ITLZERO, "0") == "1" ? "hh" : "h";
    std::string marker = LocaleText(LOCALE_ITIME, "0") == "0" ? " AMPM" : "";
    s.ShortTimeFormat = hour + ":mm" + marker;
    s.LongTimeFormat = hour + ":mm:ss" + marker;
    return s;
}

}  // namespace

const FormatSettings& LocaleFormatSettings() {
    static const FormatSettings settings = ReadLocale();
    return settings;
}

TDateTime Now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return EncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

}  // namespace ui
