#pragma once

#include <chrono>

#include "engine/services/Clock.h"

namespace clock_test {

// A local wall time, written out as the calendar shows it.
inline engine::LocalTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return engine::LocalTime(local_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) +
                             seconds(s));
}

}  // namespace clock_test
