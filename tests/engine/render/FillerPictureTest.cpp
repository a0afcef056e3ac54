#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "bench/RenderBenchScene.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;

namespace {

Image DrawBenchFrame(SdlRenderer::Filler filler, double time) {
    auto target = SdlRenderer::CreateOffscreen(bench::RenderBenchScene::WIDTH,
                                               bench::RenderBenchScene::HEIGHT);
    EXPECT_TRUE(target);
    if (!target)
        return {};
    target->SetFiller(filler);
    bench::RenderBenchScene scene(target.get());
    scene.Draw(time);
    return target->ReadPixels();
}

}  // namespace

// The render benchmark's frame (turned and mirrored sprites, thin gradient lines, labels) drawn
// by our triangle filler and by the first, pixel-by-pixel one it replaced. Coverage is exact
// integer arithmetic in both, so every pixel is covered alike; the new filler works colours and
// texture coordinates out at each pixel where the old one summed steps along the row, so an
// interpolated colour may land one step of rounding away. Anything more is a fault.
TEST(FillerPicture, BenchmarkFrameMatchesTheFirstFillerWithinOneStep) {
    for (double time : {1.0 / 60.0, 0.75, 3.2}) {
        Image ours = DrawBenchFrame(SdlRenderer::Filler::Own, time);
        Image first = DrawBenchFrame(SdlRenderer::Filler::Reference, time);
        ASSERT_EQ(ours.width, first.width);
        ASSERT_EQ(ours.height, first.height);
        ASSERT_EQ(ours.pixels.size(), first.pixels.size());
        int worst = 0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
            int d = std::abs(int{ours.pixels[i]} - int{first.pixels[i]});
            worst = std::max(worst, d);
            differing += d != 0;
        }
        EXPECT_LE(worst, 1) << "time " << time;
        // Off by a step only now and then: a handful of channels in a frame of 5.8 million
        // (about ten when this was written).
        EXPECT_LT(differing, 200u) << "time " << time;
        // The frame is not blank: the comparison saw something drawn.
        std::size_t lit = 0;
        for (std::size_t i = 0; i < ours.pixels.size(); i += 4)
            lit += ours.pixels[i] > 40;
        EXPECT_GT(lit, 50000u) << "time " << time;
    }
}
