/*
 * Turns real frame lengths into capped, scaled time and the number of fixed steps due. BeginFrame
 * must run before TakeFixedSteps, as it feeds the accumulator.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double rawDelta) {
    rawDelta = std::max(0.0, rawDelta);
    ++frameCount;
    rawDeltaTime = rawDelta;
    realtimeSinceStartup += rawDelta;
    // With timeScale 0.5, a raw 0.5 s gives an unscaled 0.333 and a deltaTime of 0.167.
    unscaledDeltaTime = static_cast<float>(std::min<double>(rawDelta, MAX_DELTA_TIME));
    deltaTime = unscaledDeltaTime * std::max(0.0f, timeScale);
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;
    accumulator_ += deltaTime;
}

int Time::TakeFixedSteps() {
    // A step of zero would never drain the accumulator, and the loop would not end.
    if (fixedDeltaTime <= 0.0f)
        return 0;
    // A tiny epsilon keeps 0.02 + 0.02 + ... from missing a step through rounding.
    int steps = 0;
    while (accumulator_ + 1e-9 >= fixedDeltaTime) {
        accumulator_ -= fixedDeltaTime;
        ++steps;
    }
    if (accumulator_ < 0.0)
        accumulator_ = 0.0;
    return steps;
}

}  // namespace engine
