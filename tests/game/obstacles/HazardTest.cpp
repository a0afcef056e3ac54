#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/obstacles/Hazard.h"
#include "tests/game/obstacles/HazardKit.h"

// Thorns, sand monsters and presses from their shipped templates, with runners running into them
// through the physics engine.

using namespace hazard_test;
using runner_test::Clip;

namespace {

bool Pulsing(const ZombieCount& counter) {
    const engine::TextLabel* label = counter.label.get();
    auto* pulse = label ? label->object().GetComponent<engine::AnimationPlayer>() : nullptr;
    return pulse && pulse->IsPlaying(ZombieCount::PULSE_CLIP);
}

}  // namespace

// A thorn kills every runner on contact: it trips where it is and its body stays lying, drawn
// under the others, once the blood has burst. Humans are lost; a plain thorn counts no zombie.
TEST(Thorns, KillHumansAndZombiesLeavingTheirBodies) {
    for (CharacterType type : {CharacterType::human, CharacterType::zombie}) {
        SCOPED_TRACE(std::string(EnumName(type)));
        HazardScene s;
        Thorn* thorn = s.PlaceAs<Thorn>("Thorn", {0, 0});
        thorn->Reset();
        AI* victim = s.Launch(type, {0.1f, 0.8f}, {0, -1});
        s.Seconds(0.8);
        EXPECT_EQ(victim->currentState, AI::State::die);
        EXPECT_TRUE(Clip(*victim).starts_with("Trip_")) << Clip(*victim);
        const float y = victim->transform().position().y;
        EXPECT_GT(y, 0.05f) << "stops on the spikes";
        EXPECT_FALSE(thorn->blood->object().activeSelf()) << "no blood before the body is down";
        s.Seconds(0.6);
        EXPECT_NEAR(victim->transform().position().y, y, 0.05f) << "lies where it tripped";
        EXPECT_TRUE(victim->object().activeSelf());
        EXPECT_FALSE(victim->GetComponent<engine::Collider2D>()->enabled());
        EXPECT_EQ(victim->sprite->sortingOrder, 1);
        for (engine::ParticleEmitter* b : {thorn->blood.get(), thorn->blood2.get()}) {
            EXPECT_TRUE(b->object().activeSelf());
            EXPECT_TRUE(b->emitting);
        }
        if (type == CharacterType::human) {
            EXPECT_TRUE(s.Lost(victim));
        } else {
            EXPECT_FALSE(victim->zombie->enableInfection);
            EXPECT_TRUE(s.game->m_dieZombieList.empty());
        }
    }
}

// The counting thorn: a human dies uncounted; two zombies give 2/N and two reports; a zombie the
// controller already has as killed is not counted again.
TEST(Thorns, TheCountingFormCountsEachZombieOnce) {
    HazardScene s;
    auto* thorn = s.PlaceAs<Thorn_Zombie>("Thorn_Zombie", {0, 0});
    thorn->Reset();
    EXPECT_EQ(Text(thorn->label.get()), "0/3");
    EXPECT_EQ(s.game->m_passNeedCount, 3);

    AI* human = s.Launch(CharacterType::human, {-0.3f, 0.8f}, {0, -1});
    s.Seconds(1.5);
    EXPECT_EQ(human->currentState, AI::State::die);
    EXPECT_TRUE(s.Lost(human));
    EXPECT_EQ(Text(thorn->label.get()), "0/3");
    EXPECT_EQ(thorn->currentPassCount, 0);
    EXPECT_FALSE(Pulsing(*thorn));

    AI* a = s.Launch(CharacterType::zombie, {0.0f, 0.8f}, {0, -1});
    AI* b = s.Launch(CharacterType::zombie, {0.3f, 1.2f}, {0, -1});
    AI* counted = s.Launch(CharacterType::zombie, {-0.35f, 1.4f}, {0, -1});
    s.game->m_dieZombieList.push_back(counted);  // killed by another obstacle already
    s.Seconds(0.8);
    EXPECT_EQ(a->currentState, AI::State::die);
    EXPECT_EQ(Text(thorn->label.get()), "1/3") << "counted at the touch, not at the body's fall";
    EXPECT_TRUE(Pulsing(*thorn));
    s.Seconds(1.5);
    EXPECT_EQ(b->currentState, AI::State::die);
    EXPECT_EQ(counted->currentState, AI::State::die);
    EXPECT_EQ(Text(thorn->label.get()), "2/3");
    EXPECT_EQ(s.game->m_dieZombieList, (std::vector<AI*>{counted, a, b}));

    // The next attempt starts from zero and asks for its share again.
    thorn->Reset();
    EXPECT_EQ(Text(thorn->label.get()), "0/3");
    EXPECT_FALSE(Pulsing(*thorn));
    EXPECT_EQ(s.game->m_passNeedCount, 6);
}

// Clear and fail answers of a counter needing 3, by its count and the zombies left in play.
TEST(Thorns, CounterClearAndFailAnswers) {
    struct Case {
        int count, remain;
        bool clear, fail;
    };
    const Case cases[] = {{3, 0, true, false}, {4, 0, true, false}, {2, 1, false, false},
                          {2, 0, false, true}, {0, 2, false, true}, {0, 3, false, false}};
    HazardScene s;
    auto* thorn = s.PlaceAs<Thorn_Zombie>("Thorn_Zombie", {0, 0});
    auto* group = s.PlaceAs<Thorn_Zombie_Parent>("Thorn_Zombie_Parent", {0, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " with " + std::to_string(c.remain) + " left");
        s.game->m_createZombieCount = c.remain;
        for (ObjectRoot* o : {static_cast<ObjectRoot*>(thorn), static_cast<ObjectRoot*>(group)}) {
            dynamic_cast<ZombieCount*>(o)->currentPassCount = c.count;
            EXPECT_EQ(o->StageClearCheck(), c.clear);
            EXPECT_EQ(o->StageFailCheck(), c.fail);
        }
    }
}

// Sand monsters under a group counter count on the counter's label only, whether they count
// themselves or not; victims are pulled into the maw and vanish, and blood follows.
TEST(SandMonsters, AGroupCounterCountsForTheMonstersBelowIt) {
    HazardScene s;
    auto parsed = engine::Template::TryParse(R"({
      "name": "Stage",
      "children": [{
        "template": "Prefabs/Obstacle/SandMonster_Zombie_Parent", "name": "Group",
        "position": [0, 0], "overrides": {"SandMonster_Zombie_Parent": {"PassCount": 2}},
        "children": [
          {"template": "Prefabs/Obstacle/SandMonster_Zombie", "name": "Left", "position": [-1, 0]},
          {"template": "Prefabs/Obstacle/SandMonster", "name": "Right", "position": [1, 0]}
        ]
      }]
    })",
                                             "Group.json");
    ASSERT_TRUE(parsed) << parsed.error();
    engine::Object* stage = engine::Instantiate(*parsed.value());
    auto* group = stage->GetChild(0)->GetComponent<SandMonster_Zombie_Parent>();
    auto* left = stage->GetChild(0)->FindChild("Left")->GetComponent<SandMonster_Zombie>();
    auto* right = stage->GetChild(0)->FindChild("Right")->GetComponent<SandMonster>();
    ASSERT_TRUE(group && left && right);
    EXPECT_EQ(left->GetParent(), group);
    EXPECT_EQ(right->GetParent(), group);
    group->Reset();
    left->Reset();
    right->Reset();
    EXPECT_EQ(s.game->m_passNeedCount, 5) << "the group's 2 and the counting monster's 3";

    AI* l = s.Launch(CharacterType::zombie, {-1.0f, 0.9f}, {0, -1});
    AI* r = s.Launch(CharacterType::zombie, {1.0f, 0.9f}, {0, -1});
    AI* human = s.Launch(CharacterType::human, {1.0f, -0.9f}, {0, 1});
    s.Seconds(0.8);
    for (AI* victim : {l, r, human}) {
        EXPECT_EQ(victim->currentState, AI::State::die);
        EXPECT_TRUE(Clip(*victim).starts_with("Fall_")) << Clip(*victim);
    }
    EXPECT_EQ(Text(group->label.get()), "2/2");
    EXPECT_EQ(Text(left->label.get()), "0/3");
    EXPECT_EQ(s.game->m_dieZombieList, (std::vector<AI*>{l, r}));
    EXPECT_TRUE(group->StageClearCheck());
    s.Seconds(0.8);
    const Vector3 maw = right->transform().position() + Vector3{0, -SandMonster::MAW_DROP, 0};
    for (AI* victim : {l, r, human})
        EXPECT_FALSE(victim->object().activeSelf()) << "swallowed";
    // It touched the mouth's edge, about 0.5 from that point, and was drawn halfway in.
    EXPECT_LT((r->transform().position() - maw).XY().Magnitude(), 0.4f) << "pulled to the maw";
    EXPECT_TRUE(s.Lost(human));
    EXPECT_TRUE(right->blood->object().activeSelf() && right->blood->emitting);
}

// The burst emits for emissionTime after the last victim's burst; a reset hides it and no timer
// of the attempt before fires afterwards.
TEST(Thorns, BloodEmitsUntilEmissionTimeAfterTheLastBurst) {
    HazardScene s;
    Thorn* thorn = s.PlaceAs<Thorn>("Thorn", {0, 0});
    ASSERT_FLOAT_EQ(thorn->emissionTime, 1.0f);
    auto emitting = [&] { return thorn->blood->emitting && thorn->blood2->emitting; };
    thorn->Reset();
    EXPECT_FALSE(thorn->blood->object().activeSelf());
    EXPECT_FALSE(thorn->blood2->object().activeSelf());

    thorn->Burst();
    s.Seconds(0.5);
    thorn->Burst();  // a second victim half a second later
    s.Seconds(0.7);  // 1.2 s after the first
    EXPECT_TRUE(emitting());
    s.Seconds(0.4);  // 1.1 s after the second
    EXPECT_FALSE(thorn->blood->emitting);
    EXPECT_FALSE(thorn->blood2->emitting);
    EXPECT_TRUE(thorn->blood->object().activeSelf()) << "the last drops finish their lives";

    thorn->Burst();
    s.Seconds(0.5);
    thorn->Reset();
    EXPECT_FALSE(thorn->blood->object().activeSelf());
    EXPECT_FALSE(thorn->blood2->object().activeSelf());
    EXPECT_EQ(thorn->blood->particleCount(), 0);
    s.Seconds(0.2);
    thorn->Burst();
    s.Seconds(0.6);  // past the end of the timer started before the reset
    EXPECT_TRUE(emitting());
    s.Seconds(0.5);
    EXPECT_FALSE(thorn->blood->emitting);
}

// A blood reference to the hazard's own object would hide the hazard with the blood: refused.
TEST(Thorns, BloodOnTheHazardsOwnObjectIsRefused) {
    HazardScene s;
    engine::log::Capture capture;
    auto parsed = engine::Template::TryParse(R"({
      "name": "Odd", "components": [
        {"type": "Thorn", "blood": {"ref": "", "component": "ParticleEmitter"}},
        {"type": "ParticleEmitter"},
        {"type": "BoxCollider2D", "isTrigger": true}]})",
                                             "Odd.json");
    ASSERT_TRUE(parsed) << parsed.error();
    Thorn* thorn = engine::Instantiate(*parsed.value())->GetComponent<Thorn>();
    EXPECT_EQ(thorn->blood.get(), nullptr);
    EXPECT_EQ(capture.Count("its blood must be on an object of its own"), 1);
    EXPECT_EQ(capture.Count(""), 1) << "one message";
    thorn->Reset();
    thorn->Burst();
    EXPECT_TRUE(thorn->object().activeSelf());
}

namespace {

struct PressScene : HazardScene {
    Press* press = nullptr;
    engine::BoxCollider2D* area = nullptr;
    explicit PressScene(float pressTime, float releaseTime = 1.0f) {
        press = PlaceAs<Press>("Press", {0, 0});
        press->pressTime = pressTime;
        press->releaseTime = releaseTime;
        press->animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        area = press->GetComponent<engine::BoxCollider2D>();
    }
    float BlockY() const { return press->pressObject->transform().position().y; }
};

}  // namespace

// The block strokes down along the curve, the area turns into a trigger for one frame and then
// solid, the block rises in releaseTime and strokes again; a reset starts over.
TEST(Presses, CycleStrokeLandReleaseAndReset) {
    PressScene s(1.0f, 0.5f);
    const float top = s.press->startPosition.y;
    EXPECT_FLOAT_EQ(top, 1.4f);
    EXPECT_FLOAT_EQ(s.press->endPosition.y, 0.0f);
    s.press->Reset();
    EXPECT_FALSE(s.press->IsPressed());
    EXPECT_FALSE(s.area->enabled());
    s.Frames(29);  // 0.5 s of stroke with the first frame's advance in Reset
    EXPECT_NEAR(s.BlockY(), top * 0.5f, 0.03f);
    EXPECT_FALSE(s.area->enabled());
    int frames = 0;
    while (!s.press->IsPressed() && frames < 60) {
        s.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(s.press->IsPressed());
    EXPECT_NEAR(s.BlockY(), 0.0f, 1e-4f);
    EXPECT_TRUE(s.area->enabled());
    EXPECT_TRUE(s.area->isTrigger) << "one frame as a trigger";
    s.Frames(1);
    EXPECT_FALSE(s.area->isTrigger) << "then solid";
    s.Frames(15);  // half the release
    EXPECT_NEAR(s.BlockY(), top * 0.5f, 0.06f);
    s.Frames(15);
    EXPECT_NEAR(s.BlockY(), top, 0.06f);
    s.Frames(30);  // the next stroke, without a pause
    EXPECT_NEAR(s.BlockY(), top * 0.5f, 0.06f);
    EXPECT_TRUE(s.area->enabled() && !s.area->isTrigger) << "solid in every later phase";

    s.press->Reset();
    EXPECT_NEAR(s.BlockY(), top, 0.03f) << "back up, and the stroke has begun";
    EXPECT_FALSE(s.press->IsPressed());
    EXPECT_FALSE(s.area->enabled());
    s.Frames(30);
    EXPECT_NEAR(s.BlockY(), top * 0.5f, 0.06f) << "one cycle, restarted";
}

// Raised, the press leaves runners alone; down, its area blocks them and pushes out whoever
// stands in it.
TEST(Presses, TheAreaIsSolidOnlyOnceTheBlockCameDown) {
    PressScene s(3.0f);
    s.press->Reset();
    AI* passer = s.Launch(CharacterType::human, {-1.0f, 0.35f}, {1, 0});
    s.Seconds(2.0);
    EXPECT_GT(passer->transform().position().x, 0.6f) << "ran straight through";
    EXPECT_EQ(passer->currentState, AI::State::run);
    EXPECT_GT(passer->Velocity().x, 0.8f);

    AI* stander = s.Make(CharacterType::human, {0.1f, 0.3f});
    stander->GetComponent<engine::Collider2D>()->SetEnabled(true);
    s.Seconds(1.2);  // the block lands at 3 s
    ASSERT_TRUE(s.press->IsPressed());
    s.Seconds(0.5);
    const Vector3 p = stander->transform().position();
    const bool outside = std::abs(p.x) > 0.48f || p.y < 0.02f || p.y > 0.72f;
    EXPECT_TRUE(outside) << "pushed out, now at " << p.x << ", " << p.y;

    AI* runner = s.Launch(CharacterType::human, {-1.2f, 0.35f}, {1, 0});
    float farthest = -2.0f;
    for (int f = 0; f < 90; ++f) {
        s.Frames(1);
        farthest = std::max(farthest, runner->transform().position().x);
    }
    EXPECT_LT(farthest, -0.4f) << "stopped at the block's side";
    EXPECT_LT(runner->Velocity().x, 0.0f) << "and sent back";
}
