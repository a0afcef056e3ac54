#pragma once

#include <cstdint>

namespace engine {

// Frame timing of one scene. The frame loop advances it; components read it.
class Time {
  public:
    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;
    static constexpr float DEFAULT_FIXED_DELTA_TIME = 0.02f;

    // Scaled by timeScale and capped; inside FixedUpdate it reads as fixedDeltaTime.
    float deltaTime = 0.0f;
    // Capped, not scaled.
    float unscaledDeltaTime = 0.0f;
    // The frame's real length as the loop was given it: neither capped nor scaled (a frame
    // that follows an ad or a return from the background reads long here).
    double rawDeltaTime = 0.0;
    // 0 freezes scaled time, scaled waits and fixed steps. Negative values are treated as 0.
    float timeScale = 1.0f;
    float fixedDeltaTime = DEFAULT_FIXED_DELTA_TIME;
    // Scaled time since start (sum of deltaTime).
    double time = 0.0;
    // Unscaled time since start (sum of unscaledDeltaTime).
    double unscaledTime = 0.0;
    // Wall-clock time since start: the sum of the uncapped frame deltas the loop was given.
    double realtimeSinceStartup = 0.0;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;

    // Starts a frame that took rawDelta seconds of real time.
    void BeginFrame(double rawDelta);
    // Fixed steps due in this frame; consumes them from the accumulator.
    int TakeFixedSteps();

  private:
    double accumulator_ = 0.0;
};

}  // namespace engine
