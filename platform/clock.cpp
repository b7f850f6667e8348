/*
 * Runs a simulated clock whose only state is one lazily built object: the time as milliseconds
 * from 1970-01-01, the general date format and a map of periodic timers. toMs and fromMs convert
 * between that count and DateTime. advance moves the count toward a target, stops at each timer's
 * due time to fire it, then settles on the target. Formatting reads the shared format string, and
 * resetClock restores the defaults.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <map>

namespace platform {

namespace {

using namespace std::chrono;

struct Timer {
    int64_t interval;
    // Absolute time, in the same milliseconds as nowMs, when the timer fires next.
    int64_t due;
    std::function<void()> callback;
};

struct ClockState {
    int64_t nowMs = 0; // milliseconds since the epoch, UTC-free local time
    std::string format = "yyyy-MM-dd HH:mm:ss";
    // Keyed by id, and ids only grow, so a walk over the map meets older timers first.
    std::map<TimerId, Timer> timers;
    TimerId lastId = 0;
};

int64_t toMs(const DateTime &t) {
    auto days = sys_days(year_month_day(year(t.year), month(static_cast<unsigned>(t.month)),
                                        day(static_cast<unsigned>(t.day))));
    return duration_cast<milliseconds>(days.time_since_epoch()).count() +
           ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

DateTime fromMs(int64_t ms) {
    // floor rather than truncation puts a time before 1970 on the earlier day and keeps rest
    // non-negative: -1 ms becomes 1969-12-31 23:59:59.999.
    auto days = floor<std::chrono::days>(milliseconds(ms));
    year_month_day ymd{sys_days(days)};
    int64_t rest = ms - duration_cast<milliseconds>(days).count();
    DateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(rest / 3600000);
    t.minute = static_cast<int>(rest / 60000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

ClockState &state() {
    static ClockState s = [] {
        ClockState c;
        c.nowMs = toMs(DateTime{});
        return c;
    }();
    return s;
}

} // namespace

DateTime now() {
    return fromMs(state().nowMs);
}

void setNow(const DateTime &t) {
    state().nowMs = toMs(t);
}

double secondsSinceMidnight() {
    DateTime t = now();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

void advance(int64_t ms) {
    auto &s = state();
    // A negative ms counts as zero, so advance never moves the clock back.
    int64_t target = s.nowMs + (ms > 0 ? ms : 0);
    for (;;) {
        // The earliest timer due by the target; ties go to the older timer.
        TimerId next = 0;
        // Starting one past the target takes in timers due exactly at the target; the strict
        // comparison keeps the first id among equal due times.
        int64_t due = target + 1;
        for (auto &[id, timer] : s.timers) {
            if (timer.due < due) {
                due = timer.due;
                next = id;
            }
        }
        if (next == 0)
            break;
        // The clock stands at the due time while the callback runs, so now() inside the callback
        // reads that time.
        s.nowMs = due;
        auto it = s.timers.find(next);
        // The timer is rescheduled before its call, so it can fire again within this advance; for
        // example, interval 100 added at 0 and advance(250) fire at 100 and 200. A non-positive
        // interval still steps by 1, so the loop cannot stall.
        it->second.due += it->second.interval > 0 ? it->second.interval : 1;
        // The callback is copied so that it can remove its own timer, which erases the stored
        // function, while it is still running.
        auto callback = it->second.callback;
        callback();
    }
    s.nowMs = target;
}

void sleepMs(int64_t ms) {
    advance(ms);
}

void setGeneralDateFormat(const std::string &format) {
    state().format = format;
}

namespace {

std::string formatWith(const std::string &f, const DateTime &t) {
    std::string out;
    char buf[8];
    for (std::size_t i = 0; i < f.size();) {
        // Matches tok at i; near the end of the string the shorter substring never equals tok.
        auto token = [&](const char *tok) {
            return f.compare(i, std::char_traits<char>::length(tok), tok) == 0;
        };
        // Tokens are case-sensitive: MM is the month and mm the minute, and a lone y or M is
        // copied literally.
        if (token("yyyy")) {
            std::snprintf(buf, sizeof buf, "%04d", t.year);
            out += buf;
            i += 4;
        } else if (token("MM") || token("dd") || token("HH") || token("mm") || token("ss")) {
            int v = token("MM")   ? t.month
                    : token("dd") ? t.day
                    : token("HH") ? t.hour
                    : token("mm") ? t.minute
                                  : t.second;
            std::snprintf(buf, sizeof buf, "%02d", v);
            out += buf;
            i += 2;
        } else {
            out += f[i++];
        }
    }
    return out;
}

} // namespace

std::string formatDateTime(const DateTime &t) {
    return formatWith(state().format, t);
}

std::string nowText() {
    return formatDateTime(now());
}

std::string timeOfDayText() {
    const std::string &general = state().format;
    // The time runs from the first HH to the end of the format, so "dd.MM.yyyy HH:mm" gives
    // "HH:mm"; a format with no HH falls back to HH:mm:ss.
    const std::size_t hours = general.find("HH");
    return formatWith(hours == std::string::npos ? "HH:mm:ss" : general.substr(hours), now());
}

TimerId addTimer(int64_t intervalMs, std::function<void()> callback) {
    auto &s = state();
    TimerId id = ++s.lastId;
    // The first firing is one interval from now, not at once.
    s.timers[id] = Timer{intervalMs, s.nowMs + intervalMs, std::move(callback)};
    return id;
}

void removeTimer(TimerId id) {
    state().timers.erase(id);
}

void resetClock() {
    auto &s = state();
    // lastId is kept, so an id handed out before the reset never names a later timer.
    s.nowMs = toMs(DateTime{});
    s.format = "yyyy-MM-dd HH:mm:ss";
    s.timers.clear();
}

} // namespace platform
