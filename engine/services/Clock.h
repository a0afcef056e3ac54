#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// A reading of the device's calendar clock as the wall shows it: a local date and time with no
// time zone attached, to the microsecond.
using LocalTime = std::chrono::local_time<std::chrono::microseconds>;

// The device's local wall clock. The local implementation is SystemClock; tests set the time with
// FixedClock, and the command line (--now) starts a RunningClock at the time it is given.
class Clock {
  public:
    virtual ~Clock() = default;

    virtual LocalTime Now() = 0;

    // The service the game uses: the one set with SetCurrent, else a SystemClock made on first
    // use.
    static Clock& Current();
    // Replaces the service (tests, tools); none makes the next Current() a fresh SystemClock.
    static void SetCurrent(std::unique_ptr<Clock> clock);

    // The earliest and latest times the command line accepts: the game counts whole seconds from
    // the first in a 32-bit number, which the last (and a day after it) still fits.
    static LocalTime Earliest();
    static LocalTime Latest();
    // "YYYY-MM-DDTHH:MM:SS" exactly (2026-12-23T21:00:00): a real day of the calendar, hours 0
    // to 23, minutes and seconds 0 to 59, and (unless anyYear) between Earliest and Latest. The
    // error is one sentence.
    static Result<LocalTime> Parse(std::string_view text, bool anyYear = false);
    // The same form, seconds truncated.
    static std::string Format(LocalTime time);
};

// The machine's own clock, turned into local wall time with the machine's time zone.
class SystemClock : public Clock {
  public:
    LocalTime Now() override;
};

// A clock that shows what it is told (tests).
class FixedClock : public Clock {
  public:
    explicit FixedClock(LocalTime now) : now_(now) {}
    LocalTime Now() override { return now_; }
    void Set(LocalTime now) { now_ = now; }
    void Advance(std::chrono::microseconds by) { now_ += by; }

  private:
    LocalTime now_;
};

// A clock set to a given time when it is made that then runs on with the machine's steady clock
// (--now): a game started "at 21:00" sees the minutes pass from there.
class RunningClock : public Clock {
  public:
    explicit RunningClock(LocalTime start);
    LocalTime Now() override;

  private:
    LocalTime start_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace engine
