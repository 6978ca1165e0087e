/*
 * Maps the stored 200-byte schedule to days and hours, and computes the wait until the next
 * allowed-hour check.
 */
#include "engine/schedule.h"

#include <cstdint>

std::string DefaultSchedule() { return std::string(kScheduleSize, '\1'); }

std::string ScheduleFromStored(std::string_view stored) {
    return stored.size() == kScheduleSize ? std::string(stored) : DefaultSchedule();
}

int MondayFirstDay(int sundayFirstDay) { return sundayFirstDay == 0 ? 7 : sundayFirstDay; }

// Rows are 25 bytes wide and the +1 skips the heading column: Monday 0:00 is byte 26, Sunday 23:00
// is byte 199.
size_t ScheduleIndex(int day, int hour) { return static_cast<size_t>(day) * 25 + static_cast<size_t>(hour) + 1; }

bool ScheduleAllows(std::string_view schedule, int day, int hour) {
    size_t index = ScheduleIndex(day, hour);
    // An index past the end of a short schedule allows the hour.
    return index >= schedule.size() || schedule[index] != 0;
}

int MsToTopOfHour(int hour, int minute, int second, int millisecond) {
    const int64_t kHourMs = 3600000;
    int64_t now = hour * kHourMs + minute * 60000 + second * 1000 + millisecond;
    int next = hour + 1;
    if (next > 23) next = 0;
    int64_t target = next == 0 ? 24 * kHourMs : next * kHourMs;
    // The remainder is cut to whole seconds and 30 seconds are added: at 10:59:59.500, 500 ms
    // become 0 and the result is 30000.
    return static_cast<int>((target - now) / 1000 * 1000 + 30000);
}
