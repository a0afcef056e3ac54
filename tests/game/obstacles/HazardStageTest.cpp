/*
 * Plays whole stages, built from fixture files, through simulated physics and checks the outcome
 * in the game controller's lists and counters. Each test loads a stage into a fresh HazardScene,
 * calls Reset and then StageStart, advances time and reads the results. Loading has to come first,
 * since it hands the stage to the controller and zeroes its create count. The checks hold for the
 * seconds advanced so far, so a change to runner speed or fixture timing can move them.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/obstacles/WaitHuman.h"
#include "game/obstacles/Charm.h"
#include "game/obstacles/Fall.h"
#include "game/obstacles/Hazard.h"
#include "game/stage/ObjectManager.h"
#include "tests/game/obstacles/HazardKit.h"

// The obstacle templates placed in stages (tests/game/obstacles/fixtures), played through the
// stage controller and the game controller's books.

using namespace hazard_test;

namespace {

// Finds a component by its object's path below the stage root. A missing object or component
// records a failure and returns null without ending the test, so a caller that dereferences the
// result directly relies on the path being right.
template <typename T>
T* Find(StageManager* stage, const std::string& path) {
    engine::Object* o = stage->object().FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    T* t = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t;
}

}  // namespace

// Four zombies led into four different counting traps are counted killed by the game controller,
// and the fourth kill clears the zombie stage. The overrides of the stage reach the instances.
TEST(HazardStages, ZombiesLedIntoTrapsClearTheZombieStage) {
    HazardScene s;
    StageManager* stage = s.LoadStage("Stage_ZombieTraps.json");
    ASSERT_NE(stage, nullptr);
    auto* thorns = Find<Thorn_Zombie>(stage, "Objects/Thorns");
    auto* pit = Find<Fall_Zombie>(stage, "Objects/Pit");
    auto* maws = Find<SandMonster_Zombie_Parent>(stage, "Objects/Maws");
    auto* river = Find<FallRiver_Zombie>(stage, "Objects/River");
    // The maw is a plain SandMonster: its kill shows on the label of the group above it, so the
    // counter lists below hold maws instead.
    auto* maw = Find<SandMonster>(stage, "Objects/Maws/Maw");
    ASSERT_TRUE(thorns && pit && maws && river && maw);
    EXPECT_EQ(maw->GetParent(), maws);
    EXPECT_FLOAT_EQ(maw->transform().position().y, 1.0f) << "placed relative to its group";

    stage->Reset();
    EXPECT_EQ(s.game->m_passNeedCount, 4) << "each trap's PassCount, overridden to 1";
    for (ZombieCount* c : std::initializer_list<ZombieCount*>{thorns, pit, maws, river})
        EXPECT_EQ(Text(c->label.get()), "0/1");
    stage->StageStart();
    s.Seconds(4.2);
    EXPECT_EQ(s.game->m_createZombieCount, 4);
    EXPECT_EQ(s.game->m_dieZombieList.size(), 3u) << "thorns, pit and maw, by now";
    // Three kills of the four needed leave the stage open; the river's zombie is still to come.
    EXPECT_FALSE(s.game->m_stageClear);
    s.Seconds(3.5);
    EXPECT_EQ(s.game->m_dieZombieList.size(), 4u);
    EXPECT_TRUE(s.game->m_stageClear);
    EXPECT_FALSE(s.game->m_stageFail);
    EXPECT_TRUE(s.game->m_outZombieList.empty()) << "the river's zombie was killed, not lost";
    for (ZombieCount* c : std::initializer_list<ZombieCount*>{thorns, pit, maws, river})
        EXPECT_EQ(Text(c->label.get()), "1/1");
    EXPECT_TRUE(stage->objectManager->StageClearCheck());
}

// Every obstacle of the showcase stage acts on the humans sent down at it.
TEST(HazardStages, TheShowcaseStagePlaysEveryObstacle) {
    HazardScene s;
    // Capturing starts before the load, so messages logged while the stage is built also reach the
    // counts at the end.
    engine::log::Capture capture;
    StageManager* stage = s.LoadStage("Stage_Hazards.json");
    ASSERT_NE(stage, nullptr);
    stage->Reset();
    EXPECT_EQ(s.game->m_createCount, 5) << "the waiting group";
    EXPECT_EQ(s.game->m_waitHumanCount, 5);
    stage->StageStart();
    s.Seconds(6.0);
    // The 5 waiting humans plus 15 added since the start.
    EXPECT_EQ(s.game->m_createCount, 20);
    auto* group = Find<WaitHuman>(stage, "Objects/Group");
    EXPECT_TRUE(group->Touch());
    EXPECT_EQ(s.game->m_waitHumanCount, 0);
    EXPECT_TRUE(Find<Thorn>(stage, "Objects/Thorns")->blood->object().activeSelf());
    EXPECT_TRUE(Find<SandMonster>(stage, "Objects/Maw")->blood->object().activeSelf());
    EXPECT_TRUE(Find<Press>(stage, "Objects/Press")->IsPressed());
    const Vector3 charm = Find<Charm>(stage, "Objects/Charm")->transform().position();
    int charmed = 0, fallen = 0;
    for (AI* ai : stage->object().GetComponentsInChildren<AI>(true)) {
        // XY() drops depth, so only the distance in the plane counts.
        if (!ai->IsZombie() && ai->currentState == AI::State::stand &&
            (ai->transform().position() - charm).XY().Magnitude() < 0.3f)
            ++charmed;
        if (ai->currentState == AI::State::fall)
            ++fallen;
    }
    // These are minimums, so the exact split of humans between obstacles may vary.
    EXPECT_GE(charmed, 1);
    EXPECT_GE(fallen, 1) << "into the pit or the river";
    EXPECT_GE(s.game->m_outHumanList.size(), 10u);
    EXPECT_EQ(capture.Count("hazard"), 0);
    EXPECT_EQ(capture.Count("no clip"), 0);
}
