#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/core/Global.h"
#include "game/drawing/LineFactory.h"
#include "game/stage/SpawnManager.h"

using namespace stage_test;

namespace {

SpawnManager* Named(StageManager& stage, const std::string& name) {
    for (SpawnManager* s : stage.spawnManagers)
        if (s->object().name == name)
            return s;
    ADD_FAILURE() << "no spawner " << name;
    return nullptr;
}

}  // namespace

using SpawnManagerTest = StageTest;

// Runners are made once, hidden, beside the spawner, in row order; the whole group is counted
// when the spawn starts, before any runner shows; then they appear one by one, in order, on the
// short line across the spawner, and a spawner of step 2 waits for the step change.
TEST_F(SpawnManagerTest, CountsAtTheStartThenShowsRunnersInOrderAlongTheLine) {
    StageManager* stage = Load("Stage_Spawn");
    ASSERT_NE(stage, nullptr);
    EXPECT_FLOAT_EQ(Global::BorderLine01.x, -2.5f);
    EXPECT_FLOAT_EQ(Global::BorderLine02.y, 4.0f);
    ASSERT_EQ(stage->spawnManagers.size(), 3u) << "the inactive spawner is left out";
    SpawnManager* first = Named(*stage, "First");
    SpawnManager* second = Named(*stage, "Second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(stage->spawnManagers[0], first);

    const std::vector<engine::Object*>& runners = first->GetHumanList();
    ASSERT_EQ(runners.size(), 5u);
    const char* tags[] = {"Human", "Human", "Human", "Zombie", "Zombie"};
    for (std::size_t i = 0; i < runners.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runners[i]->tag, tags[i]);
        EXPECT_EQ(runners[i]->parent(), &stage->object()) << "beside the spawner, not under it";
        EXPECT_FLOAT_EQ(runners[i]->transform().localScale().x, i < 3 ? 1.5f : 1.0f);
        EXPECT_FALSE(runners[i]->activeSelf());
    }

    stage->Reset();
    stage->StageStart();
    EXPECT_EQ(game->m_createCount, 3);
    EXPECT_EQ(game->m_createZombieCount, 2);
    EXPECT_EQ(Shown(runners), 0) << "counted before any runner is shown";
    EXPECT_FLOAT_EQ(first->direction.y, -2.0f) << "down the screen at LimitSpeed";
    EXPECT_FLOAT_EQ(first->wideDirection.x, 0.5f);

    std::vector<int> shownAt(runners.size(), -1);
    for (int frame = 1; frame <= 60; ++frame) {
        runner.RunFrames(1);
        for (std::size_t i = 0; i < runners.size(); ++i)
            if (shownAt[i] < 0 && runners[i]->activeSelf()) {
                shownAt[i] = frame;
                engine::Vector3 p = runners[i]->transform().position();
                EXPECT_FLOAT_EQ(p.y, 3.0f) << i;
                EXPECT_GE(p.x, 0.0f) << i;
                EXPECT_LE(p.x, 1.0f) << i;
            }
    }
    EXPECT_GE(shownAt[0], 6) << "StartDelay 0.1 s";
    for (std::size_t i = 1; i < runners.size(); ++i)
        EXPECT_GT(shownAt[i], shownAt[i - 1]) << "one after another, in order: " << i;
    EXPECT_EQ(Shown(second->GetHumanList()), 0);
    EXPECT_EQ(game->m_createCount, 3);

    // The step change into step 2 starts the second spawner, turned by 90 degrees: it sends its
    // runners to the right and spreads them along y.
    stage->MoveNextStep({0.0f, -8.0f}, [&] { stage->SpawnStart(); });
    EXPECT_EQ(stage->CurrentStep(), 2);
    EXPECT_EQ(game->m_createCount, 5);
    EXPECT_EQ(game->m_createZombieCount, 2) << "the first spawner is not started again";
    EXPECT_NEAR(second->direction.x, 1.0f, 1e-6f);
    EXPECT_NEAR(second->direction.y, 0.0f, 1e-6f);
    EXPECT_NEAR(second->wideDirection.y, 0.25f, 1e-6f);
    runner.RunFrames(30);
    ASSERT_EQ(Shown(second->GetHumanList()), 2);
    for (engine::Object* r : second->GetHumanList()) {
        engine::Vector3 p = r->transform().position();
        EXPECT_NEAR(p.x, -1.0f, 1e-5f);
        EXPECT_LE(std::abs(p.y), 0.25f + 1e-5f);
    }

    // Reset hides every runner again for the next attempt.
    stage->Reset();
    EXPECT_EQ(Shown(runners), 0);
    EXPECT_EQ(Shown(second->GetHumanList()), 0);
    EXPECT_EQ(stage->CurrentStep(), 1);
}

// WaitForLine holds the sequence until the player's first finished stroke, or that long, and
// StartDelay follows; a stroke drawn before the start lets it go at once.
TEST_F(SpawnManagerTest, WaitForLineWaitsForTheFirstStrokeOrItsTime) {
    struct Case {
        const char* what;
        int strokeAt;          // frame of the first finished stroke (0: start, -1: none)
        int earliest, latest;  // frames between which the first runner shows
    };
    const std::vector<Case> cases = {
        {"no stroke: the whole wait", -1, 64, 70},
        {"a stroke at frame 20", 20, 24, 30},
        {"a stroke before the start", 0, 5, 9},
    };
    auto* lines = scene.CreateObject("Lines")->AddComponent<LineFactory>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageManager* stage = Load("Stage_Spawn");
        ASSERT_NE(stage, nullptr);
        SpawnManager* first = Named(*stage, "First");
        ASSERT_NE(first, nullptr);
        first->WaitForLine = 1.0f;  // and StartDelay 0.1 s from the fixture
        stage->Reset();
        lines->m_strokes = c.strokeAt == 0 ? 1 : 0;
        stage->StageStart();
        int shownAt = -1;
        for (int frame = 1; frame <= 90 && shownAt < 0; ++frame) {
            if (frame == c.strokeAt)
                lines->m_strokes = 1;
            runner.RunFrames(1);
            if (first->GetHumanList()[0]->activeSelf())
                shownAt = frame;
        }
        EXPECT_GE(shownAt, c.earliest);
        EXPECT_LE(shownAt, c.latest);
        scene.Destroy(&stage->object());
        runner.RunFrames(1);
    }
}

// StageClear stops the sequence: runners not yet shown stay hidden. On a zombie map the stage
// controller leaves its spawners running.
TEST_F(SpawnManagerTest, StageClearLeavesTheRestHiddenExceptOnZombieMaps) {
    struct Case {
        bool zombieMap;
        int shownAfter;
    };
    for (Case c : {Case{false, 2}, Case{true, 5}}) {
        SCOPED_TRACE(c.zombieMap);
        StageManager* stage = Load("Stage_Spawn");
        ASSERT_NE(stage, nullptr);
        stage->ZombieMap = c.zombieMap;
        stage->Reset();
        stage->StageStart();
        const auto& runners = stage->spawnManagers[0]->GetHumanList();
        ASSERT_GE(runner.RunUntil([&] { return Shown(runners) == 2; }, 60), 0);
        stage->StageClear();
        runner.RunFrames(60);
        EXPECT_EQ(Shown(runners), c.shownAfter);
        stage->Clear();
        scene.Destroy(&stage->object());
        runner.RunFrames(1);
    }
}

// Two copies of every shown, living human: four shown humans of which one is dead, a shown
// zombie and a hidden human give six copies, counted at once; Reset removes the copies.
TEST_F(SpawnManagerTest, DoubleSpawnCopiesShownLivingHumansTwice) {
    StageManager* stage = Load("Stage_Double");
    ASSERT_NE(stage, nullptr);
    SpawnManager* spawner = stage->spawnManagers.at(0);
    const auto& runners = spawner->GetHumanList();
    ASSERT_EQ(runners.size(), 6u);
    stage->Reset();
    stage->StageStart();
    ASSERT_GE(runner.RunUntil([&] { return Shown(runners) == 5; }, 120), 0);
    spawner->StopRoutine(spawner->spawnHandle);
    ASSERT_EQ(runners[4]->tag, "Zombie");
    ASSERT_FALSE(runners[5]->activeSelf());
    Agent(runners[1])->currentState = AI::State::die;
    for (std::size_t i = 0; i < 4; ++i)
        runners[i]->transform().SetPosition({static_cast<float>(i), 1.0f, 0.0f});
    EXPECT_EQ(game->m_createCount, 5);

    stage->DoubleSpawn();
    EXPECT_EQ(game->m_createCount, 11);
    ASSERT_EQ(spawner->m_doubleList.size(), 6u);
    const int copiedFrom[] = {0, 0, 2, 2, 3, 3};
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        engine::Object* copy = spawner->m_doubleList[k];
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_EQ(copy->tag, "Human");
        EXPECT_EQ(copy->parent(), &stage->object());
        EXPECT_FLOAT_EQ(copy->transform().position().x, static_cast<float>(copiedFrom[k]));
        EXPECT_FLOAT_EQ(copy->transform().localScale().x, 0.8f);
        EXPECT_NE(copy->FindChild("Particle_Skill_01"), nullptr) << "the effect on the copy";
    }
    EXPECT_EQ(spawner->m_instanceList.size(), 6u) << "copies are kept apart";

    int before = stage->object().childCount();
    stage->Reset();
    EXPECT_TRUE(spawner->m_doubleList.empty());
    runner.RunFrames(1);
    EXPECT_EQ(stage->object().childCount(), before - 6);
}

// A spawner trigger starts its spawner once per attempt, for the first human only.
TEST_F(SpawnManagerTest, SpawnerTriggerFiresOnceForTheFirstHuman) {
    StageManager* stage = Load("Stage_Spawn");
    ASSERT_NE(stage, nullptr);
    SpawnManager* called = Named(*stage, "Called");
    auto* trigger = stage->object().FindChild("Trigger")->GetComponent<SpawnerCall>();
    ASSERT_TRUE(called && trigger);
    const auto& first = stage->spawnManagers[0]->GetHumanList();
    auto* human = first[0]->GetComponent<engine::Collider2D>();
    auto* human2 = first[1]->GetComponent<engine::Collider2D>();
    auto* zombie = first[3]->GetComponent<engine::Collider2D>();
    engine::Object* wall = scene.CreateObject("Wall");
    auto* plain = wall->AddComponent<engine::CircleCollider2D>();
    stage->Reset();
    stage->StageStart();
    int base = game->m_createCount;

    struct Entry {
        engine::Collider2D* entering;
        bool resetFirst;
        int added;  // to the books since the start
        bool fired;
    };
    const Entry steps[] = {
        {zombie, false, 0, false}, {plain, false, 0, false}, {human, false, 1, true},
        {human2, false, 1, true},  {human, false, 1, true},  {human2, true, 2, true},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].resetFirst) {
            stage->Reset();
            EXPECT_FALSE(trigger->spawn);
        }
        trigger->OnTriggerEnter(*steps[i].entering);
        EXPECT_EQ(game->m_createCount - base, steps[i].added);
        EXPECT_EQ(trigger->spawn, steps[i].fired);
    }
    runner.RunFrames(10);
    EXPECT_EQ(Shown(called->GetHumanList()), 1) << "the called spawner runs";
}

// A spawner that cannot get its runner template says so once and makes no runner.
TEST_F(SpawnManagerTest, AMissingRunnerTemplateIsOneMessage) {
    catalogue->humanList.clear();
    engine::log::Capture logs;
    StageManager* stage = Load("Stage_Double");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(logs.Count("has no runner template for human"), 1);
    EXPECT_TRUE(stage->spawnManagers.at(0)->GetHumanList().empty());
}
