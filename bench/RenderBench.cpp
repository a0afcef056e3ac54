// Off-screen software rendering of a busy 900 x 1600 frame: 500 moving sprites, 50 lines of 50
// points with width curves and gradients, 20 text labels (RenderBenchScene.h). Reports frames
// per second ("fps"), for our own triangle filler and for the same frames with the triangles
// left to SDL's software renderer, and then their ratio ("ours/sdl", more is better). The two
// run in turns, several times each, and the fastest run of each counts.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BestRunReporter.h"
#include "bench/RenderBenchScene.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;

namespace {

void RenderFrames(benchmark::State& state, SdlRenderer::Filler filler) {
    auto target = SdlRenderer::CreateOffscreen(bench::RenderBenchScene::WIDTH,
                                               bench::RenderBenchScene::HEIGHT);
    if (!target) {
        state.SkipWithError("no off-screen target");
        return;
    }
    target->SetFiller(filler);
    bench::RenderBenchScene scene(target.get());
    double time = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        time += 1.0 / 60.0;
        scene.Draw(time);
        ++frames;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_RenderFrame(benchmark::State& state) {
    RenderFrames(state, SdlRenderer::Filler::Own);
}
void BM_RenderFrameSdl(benchmark::State& state) {
    RenderFrames(state, SdlRenderer::Filler::Sdl);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int round = 0; round < 3; ++round) {
        benchmark::RegisterBenchmark("BM_RenderFrame", BM_RenderFrame)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_RenderFrameSdl", BM_RenderFrameSdl)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    bench::BestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.best.find("BM_RenderFrame");
    auto sdl = reporter.best.find("BM_RenderFrameSdl");
    if (ours != reporter.best.end() && sdl != reporter.best.end() && ours->second > 0.0)
        std::printf("best: ours %.1f fps, sdl %.1f fps, ours/sdl %.2f\n", 1.0 / ours->second,
                    1.0 / sdl->second, sdl->second / ours->second);
    benchmark::Shutdown();
    return 0;
}
