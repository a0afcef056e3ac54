/*
 * Supplies local wall time from the machine or from a chosen start, and converts it to and from
 * one fixed text form. Parse checks in stages, first the shape, then the calendar day, the time of
 * day and the range, so its error names the first thing that failed.
 */
#include "engine/services/Clock.h"

#include <fmt/format.h>

#include <array>
#include <ctime>

namespace engine {

namespace {

using namespace std::chrono;

std::unique_ptr<Clock>& Slot() {
    static std::unique_ptr<Clock> current;
    return current;
}

// The digits at [at, at + count) as a number, or -1 when one is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    // The caller guarantees that the range lies inside the text; Parse checks the length first.
    // For "2026" the value goes 2, 20, 202, 2026.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

Clock& Clock::Current() {
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<SystemClock>();
    return *slot;
}

void Clock::SetCurrent(std::unique_ptr<Clock> clock) {
    Slot() = std::move(clock);
}

LocalTime Clock::Earliest() {
    return LocalTime(local_days(year(2019) / January / 1));
}

// From Earliest to here is 24837 days less one second, or 2145916799 seconds. One more day gives
// 2146003199, still below the signed 32-bit limit of 2147483647.
LocalTime Clock::Latest() {
    return LocalTime(local_days(year(2086) / December / 31) + hours(23) + minutes(59) +
                     seconds(59));
}

Result<LocalTime> Clock::Parse(std::string_view text, bool anyYear) {
    const std::string shown = fmt::format("\"{}\"", text);
    auto bad = [&] {
        return Result<LocalTime>::Fail(
            fmt::format("{} is not a local date and time of the form YYYY-MM-DDTHH:MM:SS (such as "
                        "2026-12-23T21:00:00)",
                        shown));
    };
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return bad();
    // Signs and spaces are not digits, so "+1" or " 1" gives -1 and is refused as bad form.
    const std::array<int, 6> parts{Digits(text, 0, 4),  Digits(text, 5, 2),  Digits(text, 8, 2),
                                   Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
    for (int p : parts)
        if (p < 0)
            return bad();
    const year_month_day day{year(parts[0]), month(static_cast<unsigned>(parts[1])),
                             std::chrono::day(static_cast<unsigned>(parts[2]))};
    // Catches month 13 as well as 2026-02-30, which is well formed but not a day.
    if (!day.ok())
        return Result<LocalTime>::Fail(
            fmt::format("{}: {} is not a day of the calendar", shown, text.substr(0, 10)));
    if (parts[3] > 23 || parts[4] > 59 || parts[5] > 59)
        return Result<LocalTime>::Fail(fmt::format(
            "{}: {} is not a time of day (00:00:00 to 23:59:59)", shown, text.substr(11)));
    const LocalTime t(local_days(day) + hours(parts[3]) + minutes(parts[4]) + seconds(parts[5]));
    if (!anyYear && (t < Earliest() || t > Latest()))
        return Result<LocalTime>::Fail(fmt::format("{} is outside the clock's range, {} to {}",
                                                   shown, Format(Earliest()), Format(Latest())));
    return Result<LocalTime>::Ok(t);
}

std::string Clock::Format(LocalTime time) {
    // Rounds down rather than towards zero, so a time before 1970 still gets its own day and a
    // time of day that is not negative.
    const local_days days = floor<std::chrono::days>(time);
    const year_month_day ymd{days};
    const hh_mm_ss<seconds> hms{floor<seconds>(time - days)};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

LocalTime SystemClock::Now() {
    const auto now = time_point_cast<microseconds>(system_clock::now());
    const std::time_t whole = system_clock::to_time_t(now);
    std::tm parts{};
    // Stays 0 if the conversion fails, and the reading is then UTC.
    long offset = 0;
    if (localtime_r(&whole, &parts))
        offset = parts.tm_gmtoff;
    // With an offset of 3600 seconds, 20:00 UTC is returned as local 21:00.
    return LocalTime(now.time_since_epoch() + seconds(offset));
}

RunningClock::RunningClock(LocalTime start) : start_(start), started_(steady_clock::now()) {}

// Only the elapsed steady time is added, so changing the machine's date or time zone does not move
// this clock.
LocalTime RunningClock::Now() {
    return start_ + duration_cast<microseconds>(steady_clock::now() - started_);
}

}  // namespace engine
