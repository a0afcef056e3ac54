/*
 * Checks keyframe animation at three levels: clips sampled directly at a given time, a player that
 * advances clips frame by frame, and a colour fade driven from code. Clips come from the shipped
 * asset files or from JSON written in the test, and their values land on an object's transform or
 * on a fake colour target. Time is moved by running headless frames of 1/60 s, so frame counts in
 * the tests translate directly into seconds. Completion callbacks are counted to show that they
 * fire once, or not at all after an interruption.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationTargets.h"
#include "engine/anim/ColorProperty.h"
#include "engine/assets/Resources.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Lets colour tracks and fades write through the ColorTarget interface without a real renderer,
// and leaves the result in a public field for the tests to read.
class FakeTint : public Component, public ColorTarget {
  public:
    Color color = Color::White();
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
};

void ExpectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-3f);
    EXPECT_NEAR(got.g, want.g, 1e-3f);
    EXPECT_NEAR(got.b, want.b, 1e-3f);
    EXPECT_NEAR(got.a, want.a, 1e-3f);
}

// The shipped assets: the clips the game's screens use.
struct ShippedAssets : ::testing::Test {
    ShippedAssets() {
        Resources::SetRoot(std::string(LL_TEST_FIXTURES) + "/../assets");
        // Clips cached under another root would otherwise be served here. The destructor clears
        // the cache again for the same reason, so these clips do not reach later tests.
        AnimationClip::ClearCache();
    }
    ~ShippedAssets() override {
        Resources::ResetRoot();
        AnimationClip::ClearCache();
    }
};

TEST_F(ShippedAssets, GoalCountPulseGrowsToOneThirtyAndBack) {
    auto clip = AnimationClip::Load("Animation/UI_Play_GoalCount_01");
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ((*clip)->name, "UI_Play_GoalCount_01");
    EXPECT_FLOAT_EQ((*clip)->length, 0.3f);
    EXPECT_FALSE((*clip)->loop);

    Scene scene;
    Object* counter = scene.CreateObject("GoalCount");
    // The pulse rises by 0.3 until 0.15 s and falls back by 0.3 s. At 0.075 and 0.225 s it is
    // halfway, at 1 + 0.15 = 1.15.
    const struct {
        float time;
        float scale;
    } samples[] = {{0.0f, 1.0f}, {0.075f, 1.15f}, {0.15f, 1.3f}, {0.225f, 1.15f}, {0.3f, 1.0f}};
    for (auto s : samples) {
        (*clip)->Sample(*counter, s.time);
        Vector3 got = counter->transform().localScale();
        EXPECT_NEAR(got.x, s.scale, 1e-4f) << "at " << s.time;
        EXPECT_NEAR(got.y, s.scale, 1e-4f) << "at " << s.time;
    }
}

TEST_F(ShippedAssets, PlayerRunsThePulseOnceAndReportsCompletion) {
    Scene scene;
    HeadlessRunner runner{scene};
    auto detached = scene.CreateDetached("GoalCount");
    auto* player = detached->AddComponent<AnimationPlayer>();
    // Filled in while the object is still detached, so the list is in place when Attach brings the
    // player into the scene.
    player->clips = {"Animation/UI_Play_GoalCount_01"};
    // The handle is moved from here and must not be used again; the test goes on with the returned
    // pointer and with player, which stays valid.
    Object* counter = scene.Attach(std::move(detached));
    std::vector<std::string> done;
    player->onComplete = [&](const std::string& clip) { done.push_back(clip); };

    // A scale the clip never produces, so reading 1.0 straight after Play proves that Play itself
    // wrote the first key.
    counter->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    ASSERT_TRUE(player->Play("UI_Play_GoalCount_01"));
    EXPECT_NEAR(counter->transform().localScale().x, 1.0f, 1e-4f);  // first values at once

    runner.RunFrames(9);  // 0.15 s
    EXPECT_NEAR(counter->transform().localScale().x, 1.3f, 1e-3f);
    EXPECT_TRUE(player->IsPlaying());
    // 17 frames make 0.283 s, just short of the end, and 19 make 0.317 s, just past it. Frame 18
    // falls on 0.3 s, where rounding could decide either way, so the test does not look there.
    runner.RunFrames(8);
    EXPECT_TRUE(done.empty());
    runner.RunFrames(2);  // past 0.3 s
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(done, (std::vector<std::string>{"UI_Play_GoalCount_01"}));
    EXPECT_NEAR(counter->transform().localScale().x, 1.0f, 1e-4f);
    // Half a second more, to catch a completion raised again after the clip has ended.
    runner.RunFrames(30);
    EXPECT_EQ(done.size(), 1u);
}

// The members initialise one another in declaration order: the runner needs the scene, the
// components need their objects. Moving a line up would read a member before it is set. The icon
// sits two levels down so that the clip has to resolve the path "Body/Icon".
struct PlayerFixture : ::testing::Test {
    Scene scene;
    HeadlessRunner runner{scene};
    Object* root = scene.CreateObject("Panel");
    Object* icon = scene.CreateObject("Icon", scene.CreateObject("Body", root));
    FakeTint* tint = icon->AddComponent<FakeTint>();
    AnimationPlayer* player = root->AddComponent<AnimationPlayer>();

    PlayerFixture() {
        auto clip = AnimationClip::Parse(R"({
            "name": "Blink", "loop": true,
            "tracks": [
              {"property": "color", "path": "Body/Icon", "keys": [[0, "#FF000000"], [1, "#FF0000FF"]]},
              {"property": "position", "keys": [[0, [0, 0]], [1, [10, -4]]]}
            ]})",
                                         "test");
        // A fatal ASSERT cannot be used in a constructor, so the check is non-fatal and the if
        // below keeps a failed parse from being read.
        EXPECT_TRUE(clip) << clip.error();
        if (clip)
            player->AddClip(clip.value());
        // Gives z a value other than zero, so a clip that wrote the missing third channel would
        // show.
        root->transform().SetLocalPosition({0.0f, 0.0f, 5.0f});
    }
};

TEST_F(PlayerFixture, ColourOnAChildByPathAndPositionLoop) {
    ASSERT_TRUE(player->Play("Blink"));
    runner.RunFrames(30);  // 0.5 s
    // Half of the one-second clip: alpha is midway between 00 and FF, and the position midway
    // between (0, 0) and (10, -4).
    ExpectColor(tint->color, {1.0f, 0.0f, 0.0f, 0.5f});
    Vector3 p = root->transform().localPosition();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.y, -2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);  // a channel the clip does not name is left alone

    // 30 + 45 = 75 frames are 1.25 s. Less the clip length of 1 s that leaves 0.25 s, where alpha
    // is 0.25 too.
    runner.RunFrames(45);  // 1.25 s: wrapped
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(tint->color.a, 0.25f, 1e-2f);
    EXPECT_NEAR(player->time(), 0.25f, 1e-2f);
}

TEST_F(PlayerFixture, StopHoldsTheValuesAndRaisesNothing) {
    bool completed = false;
    player->onComplete = [&](const std::string&) { completed = true; };
    player->Play("Blink");
    runner.RunFrames(30);
    player->Stop();
    Color held = tint->color;
    // Another half second, in which a clip still running would have moved the colour away from the
    // held value.
    runner.RunFrames(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(tint->color, held);
    EXPECT_FALSE(completed);

    log::Capture capture;
    EXPECT_FALSE(player->Play("Nope"));
    EXPECT_EQ(capture.Count("no clip \"Nope\""), 1);
}

TEST(AnimationClipTest, CurvesPerChannelAndUniformCurve) {
    auto clip = AnimationClip::Parse(R"({
        "name": "Grow",
        "tracks": [
          {"property": "scale", "curve": [[0, 0], [2, 2, 1, 1]]},
          {"property": "position", "curves": {"y": [[0, 0, 3, 3], [1, 3, 3, 3]]}}
        ]})",
                                     "test");
    ASSERT_TRUE(clip) << clip.error();
    // The scale track ends at 2 s and the position track at 1 s; the later of the two sets the
    // length.
    EXPECT_FLOAT_EQ(clip->length, 2.0f);  // the last key when no length is given
    Scene scene;
    Object* o = scene.CreateObject("O");
    o->transform().SetLocalPosition({7.0f, 0.0f});
    // At 1 s the y curve is on its last key, with the value 3. The single "curve" drives the scale
    // channels alike, while "curves" names y alone and leaves x at 7.
    clip->Sample(*o, 1.0f);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, o->transform().localScale().z);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 7.0f);
    EXPECT_NEAR(o->transform().localPosition().y, 3.0f, 1e-4f);
}

TEST(AnimationClipTest, RefusesBadDocumentsNamingTheProblem) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each text has one mistake, and the fragment beside it must appear in the error. For example,
    // a single number is accepted as a scale but not as a position, and key times of 1 then 0 run
    // backwards.
    const Case cases[] = {
        {"[", "not valid JSON"},
        {R"({"tracks": []})", "needs a \"name\""},
        {R"({"name": "A", "length": -1, "tracks": []})", "negative"},
        {R"({"name": "A", "tracks": [{"keys": [[0, 1]]}]})", "needs a \"property\""},
        {R"({"name": "A", "tracks": [{"property": "rotation", "keys": [[0, 1]]}]})",
         "unknown property"},
        {R"({"name": "A", "tracks": [{"property": "scale"}]})", "either \"keys\""},
        {R"({"name": "A", "tracks": [{"property": "position", "keys": [[0, 1]]}]})",
         "uniform scale"},
        {R"({"name": "A", "tracks": [{"property": "scale", "keys": [[0, 1], [1, [1, 2]]]}]})",
         "channels"},
        {R"({"name": "A", "tracks": [{"property": "scale", "keys": [[1, 1], [0, 2]]}]})",
         "must not go back"},
        {R"({"name": "A", "tracks": [{"property": "color", "keys": [[0, "#12"]]}]})", "#RRGGBB"},
        {R"({"name": "A", "tracks": [{"property": "color", "curves": {"x": [[0, 1]]}}]})",
         "no channel \"x\""},
        {R"({"name": "A", "tracks": [{"property": "scale", "curves": {"x": 3}}]})", "curves.x"},
        {R"({"name": "A", "speed": 2, "tracks": []})", "unknown field \"speed\""},
    };
    for (const Case& c : cases) {
        auto clip = AnimationClip::Parse(c.json, "Animation/Bad.json");
        ASSERT_FALSE(clip) << c.json;
        // The second argument of Parse is the source name, and the error has to carry it so that a
        // reader can tell which asset is at fault.
        EXPECT_NE(clip.error().find("Animation/Bad.json"), std::string::npos) << clip.error();
        EXPECT_NE(clip.error().find(c.message), std::string::npos) << clip.error();
    }
}

struct FadeFixture : ::testing::Test {
    Scene scene;
    HeadlessRunner runner{scene};
    Object* obj = scene.CreateObject("Curtain");
    FakeTint* tint = obj->AddComponent<FakeTint>();
    ColorProperty* color = obj->AddComponent<ColorProperty>();
};

TEST_F(FadeFixture, FadesOverTimeThenCallsBackOnce) {
    int done = 0;
    color->FadeAlpha(0.0f, 0.5f, [&] { ++done; });
    runner.RunFrames(15);  // 0.25 s
    EXPECT_NEAR(tint->color.a, 0.5f, 1e-3f);
    EXPECT_TRUE(color->isFading());
    // 15 + 16 = 31 frames are 0.517 s, one frame beyond the fade's 0.5 s, so rounding cannot leave
    // it unfinished.
    runner.RunFrames(16);
    EXPECT_FLOAT_EQ(tint->color.a, 0.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(color->isFading());
    runner.RunFrames(10);
    EXPECT_EQ(done, 1);
}

TEST_F(FadeFixture, SetColorEndsAFadeWithoutItsCallbackAndZeroDurationIsImmediate) {
    int done = 0;
    color->FadeTo(Color::Black(), 1.0f, [&] { ++done; });
    runner.RunFrames(10);
    color->SetColor(Color::Red());
    // Two seconds, well past the end of the replaced one-second fade. If that were still alive, it
    // would change the colour or raise the callback by now.
    runner.RunFrames(120);
    EXPECT_EQ(tint->color, Color::Red());
    EXPECT_EQ(done, 0);

    color->FadeTo(Color::Blue(), 0.0f, [&] { ++done; });
    // No frame has run since the call, so both the colour and the callback must have been handled
    // inside FadeTo.
    EXPECT_EQ(tint->color, Color::Blue());
    EXPECT_EQ(done, 1);
}

TEST_F(FadeFixture, UnscaledFadeRunsWhileThePauseHoldsAScaledOne) {
    scene.time.timeScale = 0.0f;
    color->FadeAlpha(0.0f, 0.5f);
    runner.RunFrames(40);
    EXPECT_FLOAT_EQ(tint->color.a, 1.0f);
    // Switches the clock of the fade already under way. The 40 frames before it added no scaled
    // time, so the next 40, or 0.667 s, must cover the whole 0.5 s by themselves.
    color->unscaledTime = true;
    runner.RunFrames(40);
    EXPECT_FLOAT_EQ(tint->color.a, 0.0f);
}

}  // namespace
