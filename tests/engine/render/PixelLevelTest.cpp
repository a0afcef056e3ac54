/*
 * Draws the same scenes at the Base and V3 pixel levels, requires identical bytes, and checks how
 * a level is chosen or refused. The frame helpers switch the active level, render offscreen and
 * return the pixels, which Compare reduces to a count and a worst step. They leave their level
 * active, so each test holds a LevelGuard while it switches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "bench/RenderBenchScene.h"
#include "bench/UiBenchScene.h"
#include "engine/render/PixelLevel.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;

namespace {

// Notes the active level when built and puts it back when the scope ends, even if the test returns
// early.
struct LevelGuard {
    PixelLevel saved = ActivePixelLevel();
    ~LevelGuard() { UsePixelLevel(saved); }
};

Image RenderFrame(PixelLevel level, double time) {
    EXPECT_TRUE(UsePixelLevel(level));
    auto target = SdlRenderer::CreateOffscreen(bench::RenderBenchScene::WIDTH,
                                               bench::RenderBenchScene::HEIGHT);
    EXPECT_TRUE(target);
    if (!target)
        return {};
    bench::RenderBenchScene scene(target.get());
    scene.Draw(time);
    return target->ReadPixels();
}

Image UiFrame(PixelLevel level, float scroll) {
    EXPECT_TRUE(UsePixelLevel(level));
    bench::ShopScreen screen;
    auto target = SdlRenderer::CreateOffscreen(bench::WIDTH, bench::HEIGHT);
    EXPECT_TRUE(target);
    if (!target)
        return {};
    screen.render.SetTarget(target.get());
    screen.radial->fillAmount = 0.4f;
    screen.scene.RunFrame(1.0 / 60.0);  // lays the list out
    screen.list->SetNormalizedPosition({0, scroll});
    screen.scene.RunFrame(1.0 / 60.0);
    // target is declared after screen and so is destroyed first; detaching it keeps screen.render
    // from holding a dead pointer.
    screen.render.SetTarget(nullptr);
    return target->ReadPixels();
}

// Channels that differ, and by how much at worst.
struct Difference {
    std::size_t channels = 0;
    int worst = 0;
};
Difference Compare(const Image& a, const Image& b) {
    Difference d;
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    // EXPECT_EQ does not stop on a size mismatch, so the loop ends with the shorter image.
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        // Widened to int so the difference can be negative: 10 against 13 gives a step of 3.
        const int step = std::abs(int{a.pixels[i]} - int{b.pixels[i]});
        d.channels += step != 0;
        d.worst = std::max(d.worst, step);
    }
    return d;
}

}  // namespace

// The wider copy of the pixel code is the same source compiled for more instructions: the
// benchmark frames (sprites, lines, labels, sliced panels, pictures scaled smooth and nearest)
// come out the same at both levels.
TEST(PixelLevel, BothLevelsDrawTheSamePictures) {
    if (!PixelLevelAvailable(PixelLevel::V3))
        GTEST_SKIP() << "this CPU cannot run the x86-64-v3 pixel code";
    LevelGuard guard;
    for (double time : {1.0 / 60.0, 0.75, 3.2}) {
        const Difference d =
            Compare(RenderFrame(PixelLevel::Base, time), RenderFrame(PixelLevel::V3, time));
        EXPECT_EQ(d.channels, 0u) << "render frame at " << time << ": worst step " << d.worst;
    }
    for (float scroll : {0.0f, 0.5f}) {
        const Difference d =
            Compare(UiFrame(PixelLevel::Base, scroll), UiFrame(PixelLevel::V3, scroll));
        EXPECT_EQ(d.channels, 0u) << "UI frame at " << scroll << ": worst step " << d.worst;
    }
}

TEST(PixelLevel, BaseIsAlwaysThereAndTheChoiceSticks) {
    LevelGuard guard;
    EXPECT_TRUE(PixelLevelAvailable(PixelLevel::Base));
    EXPECT_TRUE(UsePixelLevel(PixelLevel::Base));
    EXPECT_EQ(ActivePixelLevel(), PixelLevel::Base);
    if (PixelLevelAvailable(PixelLevel::V3)) {
        EXPECT_TRUE(UsePixelLevel(PixelLevel::V3));
        EXPECT_EQ(ActivePixelLevel(), PixelLevel::V3);
    } else {
        EXPECT_FALSE(UsePixelLevel(PixelLevel::V3));
        // Base was chosen above, so it must still be active after the refusal.
        EXPECT_EQ(ActivePixelLevel(), PixelLevel::Base) << "a refused level changes nothing";
    }
}
