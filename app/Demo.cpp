/*
 * Builds a random field of runners, steps it without a window and prints one line of JSON. The
 * layout draws on the global random source, whose seed is reported with the result. Bounces,
 * positions and speeds are read from the runners after the last frame, while the scene still
 * exists.
 */
#include "app/Demo.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/RunnerField.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody2D.h"

namespace app {

int RunDemo(const DemoOptions& options) {
    engine::Random& random = engine::Random::Global();
    RunnerFieldSettings settings;
    settings.runners = options.runners;
    RunnerFieldLayout layout = MakeRunnerFieldLayout(settings, random);
    engine::log::Info("demo: {} runners, {} lines, {} frames, seed {}", settings.runners,
                      settings.lines, options.frames, random.seed());

    engine::Scene scene;
    std::vector<Runner*> runners = BuildRunnerField(scene, layout);
    // Times the frames alone, not the building of the field; a steady clock is unaffected by
    // changes of the system time.
    auto start = std::chrono::steady_clock::now();
    engine::HeadlessRunner(scene).RunFrames(options.frames);
    double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // Positions are checked once, at the end, so a runner that went out and came back is not
    // counted.
    long lineHits = 0;
    long runnerHits = 0;
    int left = 0;
    double speedSum = 0.0;
    for (Runner* r : runners) {
        lineHits += r->lineHits;
        runnerHits += r->runnerHits;
        // A runner is allowed to sink into a wall by its radius, not to pass it.
        if (!InsideField(r->transform().position().XY(), settings, settings.runnerRadius))
            ++left;
        speedSum += r->body().velocity().Magnitude();
    }
    // Leaving the field does not change the exit code; a script has to look at leftField.
    if (left > 0)
        engine::log::Warn("demo: {} runners left the field", left);

    nlohmann::ordered_json out;
    out["seed"] = random.seed();
    out["runners"] = settings.runners;
    out["lines"] = settings.lines;
    out["frames"] = options.frames;
    out["simulatedSeconds"] = scene.time.time;
    out["wallClockMs"] = wallMs;
    out["bounces"] = lineHits + runnerHits;
    out["lineBounces"] = lineHits;
    out["runnerBounces"] = runnerHits;
    out["leftField"] = left;
    // Without runners the division would be 0 / 0, and the JSON library writes NaN as null.
    out["meanSpeed"] = runners.empty() ? 0.0 : speedSum / static_cast<double>(runners.size());
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

}  // namespace app
