#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "game/characters/Zombie.h"
#include "game/obstacles/Fall.h"
#include "tests/game/obstacles/HazardKit.h"

// Pits and rivers from their shipped templates, runners dropping into them under gravity.

using namespace hazard_test;
using runner_test::Clip;

namespace {

// Borders close by, so that the fallen leave the field within seconds.
struct FallScene : HazardScene {
    FallScene() {
        Global::BorderLine01 = {-2.0f, -1.5f};
        Global::BorderLine02 = {2.0f, 2.0f};
    }
};

}  // namespace

// A pit drops every runner under gravity at its layer: humans are lost at once; zombies lose
// their infection and, in a plain pit, escape at the border, while a counting pit reports them
// killed at once and the border does not count them again.
TEST(Falls, PitsDropRunnersAndTheCountingPitKillsZombiesAtOnce) {
    struct Case {
        const char* pit;
        CharacterType type;
    };
    const Case cases[] = {{"Pit", CharacterType::human},
                          {"Pit", CharacterType::zombie},
                          {"Pit_Zombie", CharacterType::human},
                          {"Pit_Zombie", CharacterType::zombie}};
    for (const Case& c : cases) {
        const bool counting = std::string(c.pit) == "Pit_Zombie";
        const bool zombie = c.type == CharacterType::zombie;
        SCOPED_TRACE(std::string(c.pit) + " " + std::string(EnumName(c.type)));
        FallScene s;
        ObjectRoot* pit = s.PlaceAs<ObjectRoot>(c.pit, {0, 0});
        pit->Reset();
        AI* runner = s.Launch(c.type, {0.1f, 0.6f}, {0, -1});
        s.Seconds(0.8);
        ASSERT_EQ(runner->currentState, AI::State::fall);
        EXPECT_FALSE(runner->GetComponent<engine::Collider2D>()->enabled());
        EXPECT_EQ(runner->sprite->sortingOrder, 3);
        EXPECT_FLOAT_EQ(runner->rb->gravityScale, 0.75f);
        EXPECT_TRUE(Clip(*runner).starts_with("Fall_")) << Clip(*runner);
        EXPECT_EQ(s.Lost(runner), !zombie) << "a human is lost at the pit, not at the border";
        EXPECT_EQ(s.Killed(runner), zombie && counting);
        if (zombie) {
            EXPECT_FALSE(runner->GetComponent<Zombie>()->enableInfection);
        }
        if (counting) {
            EXPECT_EQ(Text(dynamic_cast<Fall_Zombie*>(pit)->label.get()), zombie ? "1/3" : "0/3");
        }

        s.Seconds(1.5);
        EXPECT_FALSE(runner->object().activeSelf()) << "gone at the border";
        EXPECT_EQ(s.Escaped(runner), zombie && !counting);
        EXPECT_EQ(s.Killed(runner), zombie && counting);
    }
}

// With fallHeight 1 and width 0.5, every runner lands after dropping between 0.5 and 1.5 from
// where it touched, each by its own spread, and then drifts with the current.
TEST(Falls, RiverRunnersLandWithinTheSpreadAndDrift) {
    FallScene s;
    Global::BorderLine01 = {-3.0f, -4.0f};
    Global::BorderLine02 = {5.0f, 2.0f};
    auto* river = s.PlaceAs<FallRiver>("River", {0, 0});
    river->fallHeight = 1.0f;
    river->width = 0.5f;
    river->flowDirection = {1.0f, 0.0f};
    river->Reset();
    std::vector<AI*> runners;
    for (int i = 0; i < 16; ++i)
        runners.push_back(s.Launch(i % 2 ? CharacterType::zombie : CharacterType::human,
                                   {-1.8f + 0.24f * static_cast<float>(i), 0.7f}, {0, -1}));
    struct Track {
        Vector2 touched;
        float spread = 0.0f;
        float landedAfter = -1.0f;
    };
    std::map<AI*, Track> tracks;
    for (int f = 0; f < 120; ++f) {
        s.Frames(1);
        for (std::size_t k = 0; k < river->humans.size(); ++k)
            tracks[river->humans[k].get()] =
                Track{river->humanInitPositions[k], river->widths[k], -1.0f};
        for (AI* r : runners) {
            auto t = tracks.find(r);
            if (t != tracks.end() && t->second.landedAfter < 0 && Clip(*r) == "InRiver")
                t->second.landedAfter =
                    (r->transform().position().XY() - t->second.touched).Magnitude();
        }
    }
    ASSERT_EQ(tracks.size(), runners.size());
    float least = 2.0f, most = 0.0f;
    for (AI* r : runners) {
        const Track& t = tracks[r];
        SCOPED_TRACE(r->transform().position().x);
        ASSERT_GE(t.landedAfter, 0.0f) << "landed";
        EXPECT_GE(t.spread, -0.5f);
        EXPECT_LE(t.spread, 0.5f);
        EXPECT_GT(t.landedAfter, 1.0f + t.spread);
        EXPECT_LT(t.landedAfter, 1.0f + t.spread + 0.05f) << "at the first frame past its drop";
        least = std::min(least, t.landedAfter);
        most = std::max(most, t.landedAfter);
        EXPECT_EQ(r->currentState, AI::State::fall);
        EXPECT_FLOAT_EQ(r->rb->gravityScale, 0.0f);
        EXPECT_NEAR(r->Velocity().x, 1.0f, 1e-3f) << "drifts with the current";
        EXPECT_NEAR(r->Velocity().y, 0.0f, 1e-3f);
    }
    EXPECT_GT(most - least, 0.4f) << "each runner has its own spread";
    EXPECT_TRUE(river->humans.empty());

    // Downstream until the border; humans were lost at the touch, zombies escape here.
    s.Seconds(9.0);
    for (AI* r : runners) {
        EXPECT_FALSE(r->object().activeSelf());
        EXPECT_TRUE(r->IsZombie() ? s.Escaped(r) : s.Lost(r));
    }
}

// A drop of zero or less lands at the touch itself, whichever way the runner came from; the
// counting river reports a zombie killed at once and leaves humans uncounted.
TEST(Falls, ADropOfNothingLandsAtOnceAndTheCountingRiverCounts) {
    for (float height : {0.0f, -0.3f}) {
        SCOPED_TRACE(height);
        FallScene s;
        auto* river = s.PlaceAs<FallRiver_Zombie>("River_Zombie", {0, 0});
        river->fallHeight = height;
        river->width = 0.0f;
        river->Reset();
        AI* human = s.Launch(CharacterType::human, {-0.5f, -0.7f}, {0, 1});  // from below
        AI* zombie = s.Launch(CharacterType::zombie, {0.5f, 0.7f}, {0, -1});
        std::map<AI*, int> touchedAt, landedAt;
        for (int f = 0; f < 60; ++f) {
            s.Frames(1);
            for (AI* r : {human, zombie}) {
                if (r->currentState == AI::State::fall && !touchedAt.contains(r))
                    touchedAt[r] = f;
                if (Clip(*r) == "InRiver" && !landedAt.contains(r))
                    landedAt[r] = f;
            }
        }
        for (AI* r : {human, zombie}) {
            ASSERT_TRUE(touchedAt.contains(r) && landedAt.contains(r));
            EXPECT_EQ(landedAt[r], touchedAt[r]) << "landed in the frame it touched";
        }
        EXPECT_TRUE(s.Lost(human));
        EXPECT_FALSE(s.Killed(human));
        EXPECT_TRUE(s.Killed(zombie));
        EXPECT_EQ(river->currentPassCount, 1);
        EXPECT_EQ(Text(river->label.get()), "1/3");
    }
}

// A runner is tracked once however often it touches, and a reset forgets the runners still
// dropping.
TEST(Falls, RiverTracksARunnerOnceUntilReset) {
    FallScene s;
    auto* river = s.PlaceAs<FallRiver>("River", {0, 0});
    river->fallHeight = 5.0f;
    river->Reset();
    AI* runner = s.Make(CharacterType::human, {0, 0.5f});
    auto& collider = *runner->GetComponent<engine::Collider2D>();
    river->ProcessHuman(collider);
    river->ProcessHuman(collider);
    EXPECT_EQ(river->humans.size(), 1u);
    EXPECT_EQ(river->humanInitPositions.size(), 1u);
    EXPECT_EQ(river->widths.size(), 1u);
    river->Reset();
    EXPECT_TRUE(river->humans.empty() && river->humanInitPositions.empty() &&
                river->widths.empty());
}
