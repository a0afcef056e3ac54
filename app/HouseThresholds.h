#pragma once

#include <optional>
#include <string_view>

namespace app {

// What a stage must measure under `lifelines balance` to ship; docs/stage-format.md
// ("Thresholds") lists the same table. `balance --strict` exits 1 when a stage misses one.
struct HouseThreshold {
    std::string_view figure;  // the key of the figure in balance's JSON line
    std::string_view rule;    // the rule, as the table and --strict say it
    double limit;
    bool atLeast;  // the figure must be at least the limit; else at most
    // An absent figure (a solution that never clears has no clear time) misses the threshold.
    bool Met(std::optional<double> value) const {
        return value && (atLeast ? *value >= limit : *value <= limit);
    }
};

// A play that has not ended after this long (game time) does not resolve.
inline constexpr int RESOLVE_SECONDS = 120;
// Jitter of the house's jittered check, in pixels at 1080 pixels wide.
inline constexpr float HOUSE_JITTER_PIXELS = 12.0f;
// Seeds of the house's checks.
inline constexpr int HOUSE_SEEDS = 10;

inline constexpr HouseThreshold HOUSE_THRESHOLDS[] = {
    {"solutionRate", "the solution clears at 9 seeds in 10 or more", 0.9, true},
    {"jitteredRate", "the solution drawn off by up to 12 px clears at 7 seeds in 10 or more", 0.7,
     true},
    {"noInputRate", "with no input the stage never clears", 0.0, false},
    {"unresolved", "every play ends (clear or fail) within 120 s of game time", 0.0, false},
    {"worstClearSeconds", "the solution clears in 60 s of game time or less", 60.0, false},
};

}  // namespace app
