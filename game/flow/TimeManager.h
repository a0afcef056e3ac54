#pragma once

#include "game/core/SceneSingleton.h"

// Answers questions about the device's calendar clock (engine::Clock::Current(), the local wall
// clock) in whole seconds counted from a fixed epoch, so that differences between readings are
// exact. The reminders are timed from its next local midnight.
class TimeManager : public SceneSingleton<TimeManager> {
  public:
    static constexpr int SECONDS_PER_DAY = 86400;

    // The creation hook does not register the component: it becomes the instance when a lookup
    // first finds it in the scene (or creates it).
    void Awake() override {}

    // Whole seconds from 1 January 2019, 00:00 local time, to now, truncated toward zero (and
    // held inside the 32-bit range on a clock far outside the game's years).
    int GetCurrentTime() const;
    // Whole seconds from now until the next local midnight: 1 to 86400.
    int GetNextDayRemainTime() const;
};
