/*
 * Runs the tint fade on a bare sprite in a headless scene and checks its colour and its completion
 * callback as scaled time passes. Each test builds its own fixture, starts a fade with a wait, a
 * blend time, a target and a callback, then steps whole frames and reads the sprite. The callbacks
 * store the scene time at which they ran, so a test can tell both whether and when a fade
 * completed. Restart, reset, a zero blend time and a stopped clock are covered as well as the
 * plain fade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "game/characters/ChangeColor.h"

using engine::Color;

namespace {

struct Fader {
    engine::Scene scene;
    engine::SpriteRenderer* sprite = nullptr;
    ChangeColor* fader = nullptr;
    std::vector<double> completions;  // scaled times at which completions ran

    Fader() {
        engine::Object* o = scene.CreateObject("Runner");
        sprite = o->AddComponent<engine::SpriteRenderer>();
        sprite->color = Color{1, 1, 1, 1};
        fader = o->AddComponent<ChangeColor>();
        fader->sprite = sprite;
    }
    // The callback keeps a pointer to this fixture, so the fixture must outlive the fade and stay
    // at the same address.
    std::function<void()> Done() {
        return [this] { completions.push_back(scene.time.time); };
    }
    void RunSeconds(double s) {
        // Adding 0.5 rounds to the nearest frame, as the cast alone truncates: 0.45 s gives 27
        // frames and 0.75 s gives 45.
        engine::HeadlessRunner(scene).RunFrames(static_cast<int>(s * 60.0 + 0.5));
    }
};

const Color GREEN{0, 1, 0, 1};
const Color RED{1, 0, 0, 1};

}  // namespace

// 0.5 s of waiting, 0.5 s of blending, and the completion on the first frame after the blend
// landed on the target.
TEST(ChangeColor, WaitsThenBlendsThenCompletes) {
    Fader f;
    f.fader->StartChangeColor(0.5f, 0.5f, GREEN, f.Done());
    f.RunSeconds(0.45);
    EXPECT_EQ(f.sprite->color, (Color{1, 1, 1, 1})) << "still waiting";
    f.RunSeconds(0.3);  // 0.75 s: about half way through the blend
    EXPECT_NEAR(f.sprite->color.r, 0.5f, 0.06f);
    EXPECT_FLOAT_EQ(f.sprite->color.g, 1.0f);
    EXPECT_TRUE(f.completions.empty());
    f.RunSeconds(0.5);
    EXPECT_EQ(f.sprite->color, GREEN) << "the last step lands exactly on the target";
    ASSERT_EQ(f.completions.size(), 1u);
    EXPECT_NEAR(f.completions[0], 1.0, 2.5 / 60.0);
    EXPECT_FALSE(f.fader->fadeHandle);
}

// Two bumps 0.3 s apart: the second fade starts from the tint the first left, the first
// completion never runs, and the turn completes 1 s after the second bump.
TEST(ChangeColor, ARestartDropsTheEarlierFadeAndItsCompletion) {
    Fader f;
    std::vector<std::string> done;
    f.fader->StartChangeColor(0.5f, 0.5f, GREEN, [&] { done.push_back("first"); });
    f.RunSeconds(0.3);
    double second = f.scene.time.time;
    f.fader->StartChangeColor(0.5f, 0.5f, RED, [&] {
        done.push_back("second");
        f.completions.push_back(f.scene.time.time);
    });
    EXPECT_EQ(f.fader->startColor, (Color{1, 1, 1, 1})) << "the first was still waiting";
    // This runs to about 1.8 s, well past the 1.0 s at which the first fade would have completed,
    // so a surviving first callback would show up in the list.
    f.RunSeconds(1.5);
    EXPECT_EQ(done, (std::vector<std::string>{"second"}));
    EXPECT_EQ(f.sprite->color, RED);
    ASSERT_EQ(f.completions.size(), 1u);
    EXPECT_NEAR(f.completions[0] - second, 1.0, 2.5 / 60.0);
}

TEST(ChangeColor, ResetZeroTimeAndPause) {
    struct Case {
        std::string name;
        float time;
        bool reset;
        bool paused;
        Color expected;
        int completions;
    };
    const std::vector<Case> cases = {
        {"no blend time: the tint stays, the completion runs after the wait", 0.0f, false, false,
         Color{1, 1, 1, 1}, 1},
        {"reset half way: the tint stays where it was, no completion", 0.5f, true, false,
         Color{0.5f, 1, 0.5f, 1}, 0},
        {"paused: the fade stands still", 0.5f, false, true, Color{1, 1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fader f;
        // Frames still run at scale 0, but scaled time does not advance, so even the wait never
        // ends.
        if (c.paused)
            f.scene.time.timeScale = 0.0f;
        f.fader->StartChangeColor(0.5f, c.time, GREEN, f.Done());
        f.RunSeconds(0.75);
        if (c.reset)
            f.fader->Reset();
        // Without the reset the fade would complete about 0.25 s into this stretch, which is what
        // gives the zero completions their meaning.
        f.RunSeconds(1.0);
        // Only red and blue are compared, because green is 1 in both the white start and the
        // target.
        EXPECT_NEAR(f.sprite->color.r, c.expected.r, 0.06f);
        EXPECT_NEAR(f.sprite->color.b, c.expected.b, 0.06f);
        EXPECT_EQ(static_cast<int>(f.completions.size()), c.completions);
    }
}
