#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/RenderBenchScene.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TriangleFill.h"
#include "tests/engine/render/PixelLevelKit.h"

using namespace engine;

// Each test runs at every level of the pixel code.
class FillerPicture : public AtEveryPixelLevel {};
LL_AT_EVERY_PIXEL_LEVEL(FillerPicture);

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
TEST_P(FillerPicture, BenchmarkFrameMatchesTheFirstFillerWithinOneStep) {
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

// Thousands of triangles of every kind the filler tells apart, each drawn by both fillers over
// the same noisy background: one colour (opaque and see-through), interpolated colours, a
// texture with see-through and empty texels under one colour and under interpolated ones;
// large and sliver-thin, partly off the target, inside and across a clip rectangle. Every
// channel of every pixel agrees within one step of rounding, as in the frame above.
TEST_P(FillerPicture, EveryKindOfTriangleMatchesTheFirstFillerWithinOneStep) {
    constexpr int SIZE = 160;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> pos(-20.0f, SIZE + 20.0f);
    engine::Image texture(37, 23);
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x)
            texture.SetPixel(x, y,
                             Color{unit(rng), unit(rng), unit(rng),
                                   (x * y) % 5 == 0 ? 0.0f : (x % 3 == 0 ? 1.0f : unit(rng))});
    std::vector<std::uint32_t> background(SIZE * SIZE);
    for (std::uint32_t& p : background)
        p = static_cast<std::uint32_t>(rng());
    std::vector<std::uint32_t> ours = background;
    std::vector<std::uint32_t> first = background;
    for (int k = 0; k < 6000; ++k) {
        FillTarget target{nullptr, SIZE, 0, 0, SIZE, SIZE};
        if (k % 3 == 0)
            target = FillTarget{nullptr, SIZE, 13, 7, SIZE - 19, SIZE - 30};
        Vertex v[3];
        for (Vertex& corner : v) {
            corner.position = {pos(rng), pos(rng)};
            if (k % 7 == 0)  // a sliver: squeezed towards a vertical line
                corner.position.x = 80.0f + (corner.position.x - 80.0f) * 0.03f;
            corner.color = Color{unit(rng), unit(rng), unit(rng), k % 8 < 4 ? 1.0f : unit(rng)};
            corner.uv = {unit(rng) * 1.4f - 0.2f, unit(rng) * 1.4f - 0.2f};
        }
        const int kind = k % 4;  // 0 colours, 1 one colour, 2 texture, 3 texture and one colour
        if (kind == 1 || kind == 3)
            v[1].color = v[2].color = v[0].color;
        const engine::Image* image = kind >= 2 ? &texture : nullptr;
        target.pixels = ours.data();
        FillTriangles(target, image, v, {});
        target.pixels = first.data();
        FillTrianglesReference(target, image, v, {});
    }
    int worst = 0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        changed += ours[i] != background[i];
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((ours[i] >> shift) & 0xFFu);
            const int b = static_cast<int>((first[i] >> shift) & 0xFFu);
            worst = std::max(worst, std::abs(a - b));
        }
    }
    EXPECT_LE(worst, 1);
    EXPECT_GT(changed, ours.size() * 9 / 10);  // the triangles covered the target
}
