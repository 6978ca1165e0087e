#pragma once
// The update schedule and the retry time after a blocked hour: plain arithmetic on the local
// clock's fields, with no Windows header.
#include <cstddef>
#include <string>
#include <string_view>

// The stored schedule: 8 rows of 25 bytes; row 0 and column 0 hold the options grid's headings.
constexpr size_t kScheduleSize = 200;

// 200 bytes of 1: every hour allowed.
std::string DefaultSchedule();
// A stored value of another length than 200 bytes reads as the default.
std::string ScheduleFromStored(std::string_view stored);
// Monday 1 to Sunday 7, from the system's 0 (Sunday) to 6 (Saturday).
int MondayFirstDay(int sundayFirstDay);
// The byte of day 1..7 and hour 0..23.
size_t ScheduleIndex(int day, int hour);
// False when that byte is 0: requests that obey the schedule wait.
bool ScheduleAllows(std::string_view schedule, int day, int hour);

// Milliseconds from the given time of day until 30 seconds past the next full hour, counting the
// time to that hour in whole seconds: 30000 at 23:59:59.900, 3630000 at 10:00:00.000.
int MsToTopOfHour(int hour, int minute, int second, int millisecond);
