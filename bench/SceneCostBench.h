#pragma once

namespace bench {

// Registers the scene-cost benchmarks (destroys with routines, a frame under a UI).
void RegisterSceneCostBenchmarks();

}  // namespace bench
