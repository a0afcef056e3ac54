#include <gtest/gtest.h>

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "game/obstacles/Charm.h"
#include "tests/game/obstacles/HazardKit.h"

// Charms and stumble patches from their shipped templates.

using namespace hazard_test;
using runner_test::Clip;

// Zombies run over both as if they were not there.
TEST(CharmsAndStumbles, ZombiesPassUnchanged) {
    for (const char* name : {"Charm", "Stumble"}) {
        SCOPED_TRACE(name);
        HazardScene s;
        s.Place(name, {0, 0});
        AI* zombie = s.Launch(CharacterType::zombie, {0, 0.8f}, {0, -1});
        AI* control = s.Launch(CharacterType::zombie, {3, 0.8f}, {0, -1});
        s.Seconds(2.0);
        EXPECT_LT(zombie->transform().position().y, -0.6f) << "ran on over it";
        EXPECT_EQ(zombie->currentState, AI::State::run);
        EXPECT_EQ(Clip(*zombie), "Run_180");
        EXPECT_NEAR(zombie->Velocity().y, control->Velocity().y, 1e-4f);
        EXPECT_FLOAT_EQ(zombie->rb->linearDrag, 1.0f);
        EXPECT_FALSE(s.Lost(zombie));
    }
}

// A human that touches a charm drifts to it and stays, lost once even when it touches the charm
// again while it wanders there.
TEST(CharmsAndStumbles, ACharmLuresAHumanAndLosesItOnce) {
    HazardScene s;
    auto* charm = s.PlaceAs<Charm>("Charm", {0.3f, 0.2f});
    AI* human = s.Launch(CharacterType::human, {0.3f, 1.2f}, {0, -1});
    s.Seconds(1.2);
    EXPECT_EQ(human->currentState, AI::State::stand);
    EXPECT_FLOAT_EQ(human->currentLimitSpeed, 0.0f);
    EXPECT_TRUE(s.Lost(human));
    const auto lost = s.game->m_outHumanList.size();
    charm->ProcessHuman(*human->GetComponent<engine::Collider2D>());
    s.Seconds(4.0);
    EXPECT_EQ(s.game->m_outHumanList.size(), lost);
    EXPECT_LT((human->transform().position() - charm->transform().position()).XY().Magnitude(),
              0.2f)
        << "stays by the charm";
}

// Each charm tints its own amulet and sits in depth like the runners around it.
TEST(CharmsAndStumbles, EachCharmTintsItsOwnArt) {
    HazardScene s;
    auto* a = s.PlaceAs<Charm>("Charm", {0, 1});
    auto parsed = engine::Template::TryParse(R"({"children": [{
        "template": "Prefabs/Obstacle/Charm", "position": [1, -1.5],
        "overrides": {"Charm": {"Color": "#FF8080"}}}]})",
                                             "Stage.json");
    ASSERT_TRUE(parsed) << parsed.error();
    auto* b = engine::Instantiate(*parsed.value())->GetChild(0)->GetComponent<Charm>();
    ASSERT_NE(b, nullptr);
    auto art = [](Charm* c) {
        return c->object().GetComponentInChildren<engine::SpriteRenderer>()->color;
    };
    EXPECT_EQ(art(a), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(art(b), engine::Color(1, 128.0f / 255, 128.0f / 255, 1));
    EXPECT_FLOAT_EQ(a->transform().position().z, 1.0f);
    EXPECT_FLOAT_EQ(b->transform().position().z, -1.5f);
}

// A human stumbles on the patch, slowed, and runs on when the stumble clip ends; one that has
// finished stumbles too but stays finished.
TEST(CharmsAndStumbles, AStumblePatchTripsHumansUp) {
    HazardScene s;
    s.Place("Stumble", {0, 0});
    AI* human = s.Launch(CharacterType::human, {0, 0.5f}, {0, -1});
    AI::State state = AI::State::run;
    for (int f = 0; f < 60 && state != AI::State::stumble; ++f) {
        s.Frames(1);
        state = human->currentState;
    }
    ASSERT_EQ(state, AI::State::stumble);
    EXPECT_EQ(Clip(*human), "Stumble_180");
    EXPECT_FLOAT_EQ(human->rb->linearDrag, 3.0f);
    s.Seconds(1.0);
    EXPECT_EQ(human->currentState, AI::State::run);
    EXPECT_TRUE(Clip(*human).starts_with("Run_")) << Clip(*human);
    EXPECT_FLOAT_EQ(human->rb->linearDrag, 1.0f);
    EXPECT_FALSE(s.Lost(human));

    auto* patch = s.PlaceAs<Stumble>("Stumble", {3, 0});
    AI* done = s.Launch(CharacterType::human, {3, 0.5f}, {0, -1});
    done->currentState = AI::State::finish;
    patch->ProcessHuman(*done->GetComponent<engine::Collider2D>());
    EXPECT_EQ(done->currentState, AI::State::finish);
    EXPECT_EQ(Clip(*done), "Stumble_180");
    EXPECT_FLOAT_EQ(done->rb->linearDrag, 3.0f);
}
