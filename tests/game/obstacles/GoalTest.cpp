#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/render/ParticleEmitter.h"
#include "game/obstacles/Goal.h"
#include "tests/game/obstacles/ObstacleKit.h"

using namespace obstacle_test;
using runner_test::Contains;

namespace {

const engine::Color ZOMBIE_TINT{0.4f, 0.8f, 0.3f, 1.0f};

std::string LabelOf(const Goal& goal) {
    return goal.label ? goal.label->text : "(no label)";
}

}  // namespace

// Eleven humans run into a goal of ten, one behind the other: the first ten are passed and the
// label reads 10/10; the eleventh makes it 11/10 and is reported lost. Every one of them is
// finished at the goal, and the label pulses with each count.
TEST(GoalTest, TheEleventhArrivalIsCountedAndLost) {
    ObstacleScene s;
    Goal* goal = s.Place<Goal>("Prefabs/Obstacle/Goal", {0.0f, -2.0f});
    ASSERT_NE(goal, nullptr);
    ASSERT_EQ(goal->PassCount, 10);
    goal->Reset();
    EXPECT_EQ(LabelOf(*goal), "0/10");
    std::vector<AI*> humans;
    for (int i = 0; i < 11; ++i)
        // Two files, so that the finished ones crowd the goal rather than stack in one column
        // that grows out of its trigger.
        humans.push_back(s.Launch(CharacterType::human,
                                  {i % 2 == 0 ? -0.12f : 0.12f, 0.35f * static_cast<float>(i)},
                                  {0.0f, -1.0f}));

    int pulses = 0;
    int lastCount = 0;
    s.RunUntil(
        [&] {
            if (goal->currentPassCount != lastCount) {
                lastCount = goal->currentPassCount;
                pulses += Pulsing(goal->label.get()) ? 1 : 0;
                if (lastCount == 10) {
                    EXPECT_EQ(LabelOf(*goal), "10/10");
                }
            }
            return goal->currentPassCount == 11;
        },
        12.0);

    EXPECT_EQ(goal->currentPassCount, 11);
    EXPECT_EQ(LabelOf(*goal), "11/10");
    EXPECT_EQ(s.game->m_goalHumanList, std::vector<AI*>(humans.begin(), humans.begin() + 10));
    EXPECT_EQ(s.game->m_outHumanList, std::vector<AI*>{humans[10]});
    for (AI* h : humans)
        EXPECT_TRUE(h->IsFinish());
    EXPECT_EQ(pulses, lastCount) << "every count starts the pulse";
    EXPECT_TRUE(s.game->m_stageClear) << "9 of the 10 demanded clear the stage";
}

// Where each runner went, as `play --runners` lists it: the goal's first arrivals are home, the
// one after it was full overflowed it, and one that ran off the field left it by its side; a
// runner's first ending sticks, as the books count it once.
TEST(GoalTest, EachRunnersFateNamesTheGoalOrTheSide) {
    ObstacleScene s;
    Global::BorderLine01 = {-3.0f, -6.0f};
    Goal* goal = s.Place<Goal>("Prefabs/Obstacle/Goal", {0.0f, -2.0f});
    ASSERT_NE(goal, nullptr);
    goal->PassCount = 2;
    goal->Reset();
    std::vector<AI*> humans;
    for (int i = 0; i < 3; ++i)
        humans.push_back(
            s.Launch(CharacterType::human, {0.0f, 0.35f * static_cast<float>(i)}, {0.0f, -1.0f}));
    AI* runaway = s.Launch(CharacterType::human, {-1.0f, 3.0f}, {-1.0f, 0.0f});
    const int launched = static_cast<int>(s.scene.time.frameCount);
    s.RunUntil([&] { return goal->currentPassCount == 3 && !runaway->object().activeSelf(); },
               12.0);

    using End = RunnerFate::End;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RunnerFate& f = humans[static_cast<std::size_t>(i)]->fate;
        EXPECT_EQ(f.end, i < 2 ? End::home : End::overflow);
        EXPECT_EQ(f.cause, "Goal");
        EXPECT_EQ(f.birthFrame, launched);
        EXPECT_GT(f.frame, launched);
        EXPECT_NEAR(f.position.y, -2.0f + 1.2f, 0.15f) << "ends where it crossed into the goal";
    }
    EXPECT_EQ(runaway->fate.end, End::left);
    EXPECT_EQ(runaway->fate.cause, "left");
    EXPECT_LT(runaway->fate.position.x, -3.0f);

    // A later report of the same runner does not rewrite how it ended.
    humans[0]->EndFate(End::killed, "Thorn");
    EXPECT_EQ(humans[0]->fate.end, End::home);
    humans[0]->fate.Reset();
    EXPECT_EQ(humans[0]->fate.end, End::none);
    EXPECT_EQ(humans[0]->fate.birthFrame, -1) << "a new attempt";
}

// A human that bounces out of a goal and comes back is not counted again, but is finished
// again.
TEST(GoalTest, AHumanBackInTheGoalIsFinishedAgainNotCounted) {
    ObstacleScene s;
    Goal* goal = s.Place<Goal>("Prefabs/Obstacle/Goal", {0.0f, -1.0f});
    ASSERT_NE(goal, nullptr);
    goal->Reset();
    AI* human = s.Launch(CharacterType::human, {0.0f, 0.6f}, {0.0f, -1.0f});
    s.Launch(CharacterType::human, {1.5f, 3.0f}, {0.0f, 1.0f});  // keeps the stage open
    ASSERT_GT(s.RunUntil([&] { return human->IsFinish(); }, 3.0), 0);
    EXPECT_EQ(goal->currentPassCount, 1);

    // Knocked out of the goal: it runs up and away, out of the trigger...
    human->transform().SetPosition({0.0f, 0.8f, 0.0f});
    human->Setting({0.0f, 1.0f});
    s.Frames(30);
    ASSERT_FALSE(human->IsFinish());
    // ...and back in.
    human->Setting({0.0f, -1.0f});
    ASSERT_GT(s.RunUntil([&] { return human->IsFinish(); }, 3.0), 0);
    EXPECT_EQ(goal->currentPassCount, 1);
    EXPECT_EQ(LabelOf(*goal), "1/10");
    EXPECT_EQ(s.game->m_goalHumanList, std::vector<AI*>{human});
    EXPECT_TRUE(s.game->m_outHumanList.empty());
}

// A pass gate counts the human and turns it, at its speed, to the gate's (0, −1) turned by the
// gate's rotation; the human keeps running.
TEST(GoalTest, APassGateTurnsTheHumanByItsRotation) {
    struct Case {
        float rotation;
        engine::Vector2 turned;
    };
    for (Case c : {Case{0.0f, {0.0f, -1.0f}}, Case{90.0f, {1.0f, 0.0f}},
                   Case{-90.0f, {-1.0f, 0.0f}}, Case{180.0f, {0.0f, 1.0f}}}) {
        SCOPED_TRACE(c.rotation);
        ObstacleScene s;
        auto* gate = s.Place<Goal_Pass>("Prefabs/Obstacle/Goal_Pass", {0.0f, 0.0f}, c.rotation);
        ASSERT_NE(gate, nullptr);
        gate->Reset();
        // The trigger's centre, (0, 0.4) turned with the gate; the human comes down onto it.
        const float r = c.rotation * 3.14159265f / 180.0f;
        const engine::Vector2 centre{-0.4f * std::sin(r), 0.4f * std::cos(r)};
        AI* human = s.Launch(CharacterType::human, {centre.x, centre.y + 0.7f}, {0.0f, -1.0f});
        s.Launch(CharacterType::human, {1.8f, 3.0f}, {0.0f, 1.0f});
        ASSERT_GT(s.RunUntil([&] { return gate->currentPassCount == 1; }, 3.0), 0);
        s.Frames(6);
        engine::Vector2 v = human->Velocity();
        EXPECT_GT(v.Magnitude(), 0.5f) << "it keeps its speed";
        engine::Vector2 d = v.Normalized();
        EXPECT_NEAR(d.x, c.turned.x, 0.05f);
        EXPECT_NEAR(d.y, c.turned.y, 0.05f);
        EXPECT_FALSE(human->IsFinish());
        EXPECT_EQ(LabelOf(*gate), "1/10");
        EXPECT_TRUE(Contains(s.game->m_goalHumanList, human));
    }
}

// The stair goal takes a fresh human off the field and counts it; a human already counted
// (here, lost earlier) touching it stays on the field, uncounted.
TEST(GoalTest, TheStairGoalIgnoresAHumanAlreadyCounted) {
    ObstacleScene s;
    auto* goal = s.Place<Goal_Stair>("Prefabs/Obstacle/Goal_Stair", {0.0f, 0.0f});
    ASSERT_NE(goal, nullptr);
    goal->Reset();
    AI* counted = s.Launch(CharacterType::human, {0.0f, 1.2f}, {0.0f, -1.0f});
    s.game->HumanOut(counted);
    s.Launch(CharacterType::human, {1.8f, 3.0f}, {0.0f, 1.0f});
    ASSERT_GT(s.RunUntil([&] { return counted->transform().position().y < 0.3f; }, 3.0), 0);
    EXPECT_TRUE(counted->object().activeSelf());
    EXPECT_EQ(goal->currentPassCount, 0);
    EXPECT_EQ(LabelOf(*goal), "0/10");
    EXPECT_FALSE(Pulsing(goal->label.get()));

    AI* fresh = s.Launch(CharacterType::human, {0.0f, 1.2f}, {0.0f, -1.0f});
    ASSERT_GT(s.RunUntil([&] { return goal->currentPassCount == 1; }, 3.0), 0);
    EXPECT_FALSE(fresh->object().activeSelf());
    EXPECT_EQ(LabelOf(*goal), "1/10");
    EXPECT_TRUE(Contains(s.game->m_goalHumanList, fresh));
}

// Zombies run through the human goals as if they were not there.
TEST(GoalTest, ZombiesPassThroughHumanGoals) {
    for (const char* path :
         {"Prefabs/Obstacle/Goal", "Prefabs/Obstacle/Goal_Pass", "Prefabs/Obstacle/Goal_Stair"}) {
        SCOPED_TRACE(path);
        ObstacleScene s;
        Goal* goal = s.Place<Goal>(path, {0.0f, 0.0f});
        ASSERT_NE(goal, nullptr);
        goal->Reset();
        AI* zombie = s.Launch(CharacterType::zombie, {0.0f, 1.2f}, {0.0f, -1.0f});
        ASSERT_GT(s.RunUntil([&] { return zombie->transform().position().y < -0.5f; }, 4.0), 0);
        EXPECT_EQ(goal->currentPassCount, 0);
        EXPECT_TRUE(zombie->object().activeSelf());
        EXPECT_FALSE(zombie->IsFinish());
        EXPECT_LT(zombie->Velocity().y, -0.5f);
        EXPECT_TRUE(s.game->m_goalHumanList.empty());
        EXPECT_TRUE(s.game->m_outHumanList.empty());
    }
}

// A zombie goal counts a zombie that runs in as killed and swallows it; a human inside is only
// watched, until it turns: then it is counted on the very next frame, without leaving and
// coming back.
TEST(GoalTest, AHumanTurnedInsideAZombieGoalIsCountedTheNextFrame) {
    ObstacleScene s;
    auto* goal = s.Place<Goal_Zombie>("Prefabs/Obstacle/Goal_Zombie", {0.0f, 0.0f});
    ASSERT_NE(goal, nullptr);
    ASSERT_EQ(goal->obstacleType, ObstacleType::SandMonster);
    goal->Reset();
    s.game->SetAddCreateZombieCount(5);  // zombies still to come, so that nothing is decided

    AI* zombie = s.Launch(CharacterType::zombie, {0.0f, 1.0f}, {0.0f, -1.0f});
    ASSERT_GT(s.RunUntil([&] { return goal->currentPassCount == 1; }, 3.0), 0);
    EXPECT_TRUE(zombie->IsDie()) << "pulled into the maw";
    EXPECT_EQ(s.game->m_dieZombieList, std::vector<AI*>{zombie});
    EXPECT_EQ(goal->label->text, "1/5");

    AI* human = s.Launch(CharacterType::human, {0.1f, 0.0f}, {0.0f, 0.0f});
    s.Frames(3);
    ASSERT_EQ(goal->humanList.size(), 1u);
    EXPECT_EQ(goal->currentPassCount, 1) << "a human is not counted";
    human->Infect(ZOMBIE_TINT);
    ASSERT_GT(s.RunUntil([&] { return human->IsZombie(); }, 2.0), 0);
    EXPECT_EQ(goal->currentPassCount, 1) << "the frame it turned";
    s.Frames(1);
    EXPECT_EQ(goal->currentPassCount, 2);
    EXPECT_EQ(goal->label->text, "2/5");
    EXPECT_TRUE(goal->humanList.empty());
    EXPECT_TRUE(Contains(s.game->m_dieZombieList, human));
    EXPECT_TRUE(human->IsDie());
    s.Frames(60);
    EXPECT_EQ(goal->currentPassCount, 2) << "counted once";
}

// A zombie goal kills the way its setting says: a sand monster's maw swallows the zombie, thorns
// leave its body lying. A setting that is neither (only a number can say so) kills nobody; a
// name that is neither is refused with the template.
TEST(GoalTest, AZombieGoalKillsTheWayItsSettingSays) {
    struct Case {
        const char* what;
        ObstacleType setting;
        bool dies;
        bool bodyStays;
    };
    const std::vector<Case> cases = {
        {"maw", ObstacleType::SandMonster, true, false},
        {"thorns", ObstacleType::Thorn, true, true},
        {"neither", ObstacleType::Fall, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObstacleScene s;
        auto* goal = s.Place<Goal_Zombie>("Prefabs/Obstacle/Goal_Zombie", {0.0f, 0.0f});
        ASSERT_NE(goal, nullptr);
        goal->setting = c.setting;
        goal->Reset();
        s.game->SetAddCreateZombieCount(5);
        AI* zombie = s.Launch(CharacterType::zombie, {0.0f, 1.0f}, {0.0f, -1.0f});
        ASSERT_GT(s.RunUntil([&] { return goal->currentPassCount == 1; }, 3.0), 0);
        EXPECT_EQ(zombie->IsDie(), c.dies);
        s.Frames(60);  // the death clip ends
        EXPECT_EQ(zombie->object().activeSelf(), c.bodyStays);
        if (c.dies) {
            EXPECT_FALSE(zombie->GetComponent<engine::Collider2D>()->enabled());
        }
    }

    auto refused = engine::Template::Parse(
        R"({"name": "Maw", "components": [{"type": "Goal_Zombie", "setting": "Fall"}]})",
        "Maw.json");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("one of SandMonster, Thorn"), std::string::npos)
        << refused.error();
}

// A human that walks through a zombie goal leaves its watch list on the way out.
TEST(GoalTest, AZombieGoalForgetsAHumanThatLeft) {
    ObstacleScene s;
    auto* goal = s.Place<Goal_Zombie>("Prefabs/Obstacle/Goal_Zombie", {0.0f, 0.0f});
    ASSERT_NE(goal, nullptr);
    goal->Reset();
    AI* human = s.Launch(CharacterType::human, {0.0f, 0.8f}, {0.0f, -1.0f});
    ASSERT_GT(s.RunUntil([&] { return goal->humanList.size() == 1; }, 2.0), 0);
    ASSERT_GT(s.RunUntil([&] { return goal->humanList.empty(); }, 3.0), 0);
    EXPECT_LT(human->transform().position().y, -0.2f);
    EXPECT_EQ(goal->currentPassCount, 0);
    EXPECT_FALSE(human->IsDie()) << "a human is not harmed";
}

// After a retry every goal reads 0/N with its pulse stopped and its label at rest, and adds its
// demand to the controller's total again.
TEST(GoalTest, ARetryShowsZeroAndStopsThePulse) {
    struct Case {
        const char* path;
        CharacterType runner;
    };
    for (Case c : {Case{"Prefabs/Obstacle/Goal", CharacterType::human},
                   Case{"Prefabs/Obstacle/Goal_Pass", CharacterType::human},
                   Case{"Prefabs/Obstacle/Goal_Stair", CharacterType::human},
                   Case{"Prefabs/Obstacle/Goal_Zombie", CharacterType::zombie}}) {
        SCOPED_TRACE(c.path);
        ObstacleScene s;
        engine::Object* o = engine::Instantiate(engine::TemplateRef(c.path));
        ASSERT_NE(o, nullptr);
        auto* root = o->GetComponent<ObjectRoot>();
        engine::TextLabel* label = nullptr;
        int required = 0;
        const int* count = nullptr;
        if (auto* g = o->GetComponent<Goal>()) {
            label = g->label.get();
            required = g->PassCount;
            count = &g->currentPassCount;
        } else if (auto* z = o->GetComponent<Goal_Zombie>()) {
            label = z->label.get();
            required = z->PassCount;
            count = &z->currentPassCount;
        }
        ASSERT_NE(label, nullptr);
        ASSERT_GT(required, 0);
        const engine::Vector3 rest = label->transform().localScale();
        root->Reset();
        EXPECT_EQ(s.game->m_passNeedCount, required);

        AI* runner = s.Make(c.runner, {3.0f, 3.0f});
        root->OnTriggerEnter(ColliderOf(runner));
        s.Frames(3);  // half way through the pulse
        ASSERT_EQ(*count, 1);
        ASSERT_TRUE(Pulsing(label));
        ASSERT_GT(label->transform().localScale().x, rest.x * 1.05f);
        // The count shows its arrival over the goal: a pop of particles and a "+1" that fades.
        engine::Object* arrival = o->FindChild("Arrival");
        ASSERT_NE(arrival, nullptr);
        int popped = 0;
        for (auto* e : arrival->GetComponentsInChildren<engine::ParticleEmitter>()) {
            e->Simulate(1.0f / 60.0f);  // the render system steps them in the game; none here
            popped += e->particleCount();
        }
        EXPECT_GT(popped, 0);
        auto* plusOne = arrival->FindChild("PlusOne")->GetComponent<engine::TextLabel>();
        EXPECT_EQ(plusOne->text, "+1");
        EXPECT_GT(plusOne->color.a, 0.9f);
        s.Frames(60);
        EXPECT_LT(plusOne->color.a, 0.01f) << "gone once it has risen";

        s.game->Reset();
        root->Reset();
        EXPECT_EQ(*count, 0);
        EXPECT_EQ(label->text, "0/" + std::to_string(required));
        EXPECT_FALSE(Pulsing(label));
        EXPECT_FLOAT_EQ(label->transform().localScale().x, rest.x);
        EXPECT_EQ(s.game->m_passNeedCount, required);
        s.Frames(2);
        EXPECT_FLOAT_EQ(label->transform().localScale().x, rest.x) << "the pulse stays stopped";
    }
}

// Clear once the count reaches the demand; fail once the count plus the runners still in play
// cannot reach it.
TEST(GoalTest, ClearAndFailChecks) {
    struct Case {
        int count, remain;
        bool clear, fail;
    };
    for (Case c : {Case{10, 0, true, false}, Case{11, 0, true, false}, Case{9, 1, false, false},
                   Case{9, 0, false, true}, Case{4, 5, false, true}, Case{0, 10, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.count << " counted, " << c.remain << " in play");
        ObstacleScene s;
        Goal* goal = s.Place<Goal>("Prefabs/Obstacle/Goal", {0.0f, 0.0f});
        auto* zombies = s.Place<Goal_Zombie>("Prefabs/Obstacle/Goal_Zombie", {0.0f, 2.0f});
        ASSERT_TRUE(goal && zombies);
        goal->PassCount = 10;
        zombies->PassCount = 10;
        goal->currentPassCount = c.count;
        zombies->currentPassCount = c.count;
        s.game->m_createCount = c.remain;
        s.game->m_createZombieCount = c.remain;
        EXPECT_EQ(goal->StageClearCheck(), c.clear);
        EXPECT_EQ(goal->StageFailCheck(), c.fail);
        EXPECT_EQ(zombies->StageClearCheck(), c.clear);
        EXPECT_EQ(zombies->StageFailCheck(), c.fail);
    }
}
