#pragma once
// The machine's clock. Time only moves when somebody sleeps or advances it, so nothing waits for
// real and every run sees the same times. Timers fire while the clock advances.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct DateTime {
    int year = 2026, month = 1, day = 1;
    int hour = 8, minute = 0, second = 0, millisecond = 0;
};

DateTime now();
void setNow(const DateTime &t);

// Seconds since midnight, with the milliseconds as fraction.
double secondsSinceMidnight();

// Moves the clock on by ms milliseconds, firing every timer that falls due on the way, in order.
void advance(int64_t ms);
void sleepMs(int64_t ms);

// The user's general date format: tokens yyyy, MM, dd, HH, mm, ss; everything else is literal.
void setGeneralDateFormat(const std::string &format);
std::string formatDateTime(const DateTime &t);
std::string nowText();
// The time of day in the user's format: the time part of the general date format (from its hours
// on).
std::string timeOfDayText();

// Periodic timers driven by advance(); a callback may add or remove timers.
using TimerId = uint64_t;
TimerId addTimer(int64_t intervalMs, std::function<void()> callback);
void removeTimer(TimerId id);

// A fresh clock: the default time and format, no timers.
void resetClock();

} // namespace platform
