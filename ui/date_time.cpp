/*
 * Converts between calendar dates and day counts, splits a date-time value into calendar and clock
 * parts, and writes them out by a format string made of letter runs. EncodeDateTime counts days
 * from the epoch through DaysFromCivil. FormatDateTime clamps the value, decodes it into Parts and
 * hands the format to Formatter. Formatter's Append walks runs of like letters and recurses into
 * the format strings of FormatSettings. Formatter keeps references to the Parts and the settings,
 * so both must outlive it, and it builds its output in its public result.
 */
#include "ui/date_time.h"

#include <cmath>
#include <cstdio>

#include "base/ascii_text.h"

namespace ui {

namespace {

// Days between 1 March of year 0 and a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, int m, int d) {
    // Moves January and February to the end of the year before, so the year starts in March and a
    // leap day comes last. For example, 1 February 2000 counts in March-year 1999.
    y -= m <= 2;
    // Floor division, so that negative years fall into the right 400-year cycle: y = -1 gives era
    // -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // The day within the March-based year. 1 March gives (153*0+2)/5 = 0, and 1 February gives
    // (153*11+2)/5 = 337.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant offset cancels, because CivilFromDays adds it back and callers subtract kEpoch,
    // so only differences between day numbers matter.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Removes the leap days so that a plain division by 365 gives the year of the cycle, 0 to 399.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The March-based month, 0 for March to 11 for February; it inverts the day-of-year formula in
    // DaysFromCivil.
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Adds back the year that DaysFromCivil took away for January and February.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The day number of value 0, so a whole-day count plus kEpoch is a civil date; value 2.0 is 1
// January 1900.
const long long kEpoch = DaysFromCivil(1899, 12, 30);

struct Parts {
    int year, month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
    int hour, minute, second, millisecond;
    bool hasTime;
};

Parts Decode(TDateTime value) {
    Parts p{};
    // Uses floor, not truncation: -0.25 gives day -1 and fraction 0.75, which is 18:00 on 29
    // December 1899.
    double days = std::floor(value);
    long long ms = std::llround((value - days) * 86400000.0);
    // Rounding a fraction just below 1 can reach a full day; clamping to 23:59:59.999 keeps the
    // hour below 24 and the date where it is.
    if (ms >= 86400000) ms = 86399999;
    long long d = static_cast<long long>(days);
    CivilFromDays(d + kEpoch, p.year, p.month, p.day);
    // The double modulo keeps negative days in 0 to 6; d = -7 gives 6, also a Saturday.
    p.dayOfWeek = static_cast<int>(((d + 6) % 7 + 7) % 7);  // 30 December 1899 was a Saturday
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    // Midnight counts as no time, so "c" then writes the date alone.
    p.hasTime = ms != 0;
    return p;
}

bool StartsWithText(std::string_view s, size_t i, std::string_view prefix) {
    // The bounds check comes first because substr throws for an index past the end.
    return i <= s.size() && ::StartsWithText(s.substr(i), prefix);
}

std::string Number(int value, int digits) {
    char buffer[16];
    // Pads with zeros to the given width, so (7, 2) gives "07"; a number with more digits than the
    // width is written in full.
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
    return buffer;
}

class Formatter {
public:
    Formatter(const Parts& parts, const FormatSettings& settings) : p_(parts), s_(settings) {}
    void Append(std::string_view format, int depth);
    std::string result;

private:
    bool Twelve(std::string_view format, size_t from) const;
    size_t AmPm(std::string_view format, size_t i);

    const Parts& p_;
    const FormatSettings& s_;
};

// An hour is on the 12-hour clock when a morning/afternoon marker follows it in the format.
bool Formatter::Twelve(std::string_view format, size_t from) const {
    for (size_t i = from; i < format.size(); ++i) {
        if (format[i] == '"' || format[i] == '\'') {
            // Quoted text is skipped so that a marker inside quotes does not switch the hour; an
            // unclosed quote ends the search with false.
            size_t close = format.find(format[i], i + 1);
            if (close == std::string_view::npos) break;
            i = close;
        } else if (StartsWithText(format, i, "AM/PM") || StartsWithText(format, i, "A/P") ||
                   StartsWithText(format, i, "AMPM")) {
            return true;
        }
    }
    return false;
}

size_t Formatter::AmPm(std::string_view format, size_t i) {
    const bool pm = p_.hour >= 12;
    if (StartsWithText(format, i, "AM/PM")) {
        // Copies the format's own letters, the first pair before noon and the pair after the slash
        // from noon on, so their case is kept.
        std::string_view word = format.substr(i + (pm ? 3 : 0), 2);
        result += word;
        return i + 5;
    }
    if (StartsWithText(format, i, "A/P")) {
        result += format[i + (pm ? 2 : 0)];
        return i + 3;
    }
    if (StartsWithText(format, i, "AMPM")) {
        result += pm ? s_.TimePMString : s_.TimeAMString;
        return i + 4;
    }
    // An 'A' that starts no marker is written as it stands.
    result += format[i];
    return i + 1;
}

void Formatter::Append(std::string_view format, int depth) {
    if (depth > 2) return;  // a locale format that names itself goes no deeper
    // Set after an hour so that the next "m" run means minutes. Separators, quoted text and other
    // literals leave it set, so "h:mm" works.
    bool afterHour = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        const char u = AsciiUpper(c);
        size_t count = 1;
        while (i + count < format.size() && AsciiUpper(format[i + count]) == u) ++count;
        switch (u) {
        case '"':
        case '\'': {
            size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos) close = format.size();
            result += format.substr(i + 1, close - i - 1);
            // An unclosed quote takes the rest of the format; i then passes the end and the loop
            // stops.
            i = close + 1;
            continue;
        }
        case 'A':
            // AmPm returns the index after the marker, and continue skips the run step below.
            i = AmPm(format, i);
            continue;
        case 'C':
            Append(s_.ShortDateFormat, depth + 1);
            if (p_.hasTime) {
                result += ' ';
                Append(s_.LongTimeFormat, depth + 1);
            }
            afterHour = false;
            break;
        case 'D':
            if (count == 1 || count == 2)
                result += Number(p_.day, static_cast<int>(count));
            else if (count == 3)
                result += s_.ShortDayNames[p_.dayOfWeek];
            else if (count == 4)
                result += s_.LongDayNames[p_.dayOfWeek];
            else
                Append(count == 5 ? s_.ShortDateFormat : s_.LongDateFormat, depth + 1);
            afterHour = false;
            break;
        case 'Y':
            // "yy" gives the last two digits; three or more letters give four digits.
            result += count <= 2 ? Number(p_.year % 100, 2) : Number(p_.year, 4);
            afterHour = false;
            break;
        case 'M':
            if (afterHour)
                result += Number(p_.minute, count >= 2 ? 2 : 1);
            else if (count <= 2)
                result += Number(p_.month, static_cast<int>(count));
            else
                result += count == 3 ? s_.ShortMonthNames[p_.month - 1] : s_.LongMonthNames[p_.month - 1];
            afterHour = false;
            break;
        case 'H': {
            int hour = p_.hour;
            if (Twelve(format, i + count)) {
                hour %= 12;
                // On the 12-hour clock, 0 and 12 both show as 12: 00:30 gives "12:30" and 13:00
                // gives "1:00".
                if (hour == 0) hour = 12;
            }
            result += Number(hour, count >= 2 ? 2 : 1);
            afterHour = true;
            break;
        }
        case 'N':
            result += Number(p_.minute, count >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'S':
            result += Number(p_.second, count >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'Z':
            result += Number(p_.millisecond, count >= 2 ? 3 : 1);
            afterHour = false;
            break;
        case 'T':
            Append(count == 1 ? s_.ShortTimeFormat : s_.LongTimeFormat, depth + 1);
            afterHour = false;
            break;
        case '/':
            // Each '/' or ':' in the run becomes the locale's separator character.
            result.append(count, s_.DateSeparator);
            break;
        case ':':
            result.append(count, s_.TimeSeparator);
            break;
        default:
            // Any other run, letters included, is copied as it stands.
            result.append(format.substr(i, count));
            break;
        }
        i += count;
    }
}

}  // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    double days = static_cast<double>(DaysFromCivil(year, month, day) - kEpoch);
    double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    // Hours are not wrapped, so hour 24 gives a fraction of 1.0, which is the next day's midnight.
    return days + ms / 86400000.0;
}

std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& settings) {
    // Such values format as the epoch, 30 December 1899 at midnight.
    if (!std::isfinite(value) || std::fabs(value) > 2958465.0) value = 0;  // beyond 31 December 9999
    Parts parts = Decode(value);
    Formatter formatter(parts, settings);
    formatter.Append(format.empty() ? std::string_view("c") : format, 0);
    return formatter.result;
}

}  // namespace ui
