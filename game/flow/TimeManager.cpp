#include "game/flow/TimeManager.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/services/Clock.h"

namespace {

using namespace std::chrono;

// The epoch is a local midnight, so a reading's remainder by a day is its second of the day.
constexpr local_days EPOCH = local_days(year(2019) / January / 1);

int SecondsSinceEpoch(engine::LocalTime time) {
    const double s = duration<double>(time - EPOCH).count();
    const double t = std::trunc(s);
    if (t >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (t <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

}  // namespace

int TimeManager::GetCurrentTime() const {
    return SecondsSinceEpoch(engine::Clock::Current().Now());
}

int TimeManager::GetNextDayRemainTime() const {
    engine::Clock& clock = engine::Clock::Current();
    const std::int64_t s1 = SecondsSinceEpoch(clock.Now());
    // The clock is read again: if it ticks in between, the second reading's time of day decides.
    const std::int64_t s2 = SecondsSinceEpoch(clock.Now() + days(1));
    // A floored remainder, so that a clock set before the epoch still answers 1 to 86400.
    std::int64_t secondOfDay = s2 % SECONDS_PER_DAY;
    if (secondOfDay < 0)
        secondOfDay += SECONDS_PER_DAY;
    return static_cast<int>((s2 - s1) - secondOfDay);
}
