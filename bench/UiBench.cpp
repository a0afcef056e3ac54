// The UI toolkit's cost per frame on a 1080 x 2340 phone: a shop-like screen of 60 sliced
// buttons with labels in a masked, scrolled grid, a header, gauges and a radial fill; arranged,
// given the pointer and drawn off-screen each frame ("fps"). Also the hit test the drawing code
// asks before every line ("pointer over UI").
#include <benchmark/benchmark.h>

#include "bench/UiBenchScene.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;
using bench::HEIGHT;
using bench::ShopScreen;
using bench::WIDTH;

namespace {

void BM_UiFrame(benchmark::State& state) {
    ShopScreen screen;
    auto target = SdlRenderer::CreateOffscreen(WIDTH, HEIGHT);
    screen.render.SetTarget(target.get());
    int frames = 0;
    for (auto _ : state) {
        screen.radial->fillAmount = static_cast<float>(frames % 60) / 60.0f;
        screen.list->SetNormalizedPosition({0, static_cast<float>(frames % 120) / 120.0f});
        screen.scene.RunFrame(1.0 / 60.0);
        ++frames;
    }
    screen.render.SetTarget(nullptr);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PointerOverUi(benchmark::State& state) {
    ShopScreen screen;
    screen.scene.RunFrame(1.0 / 60.0);
    int i = 0;
    for (auto _ : state) {
        Vector2 p{static_cast<float>((i * 37) % WIDTH), static_cast<float>((i * 91) % HEIGHT)};
        benchmark::DoNotOptimize(Input::IsPointerOverUI(p));
        ++i;
    }
}
BENCHMARK(BM_PointerOverUi)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
