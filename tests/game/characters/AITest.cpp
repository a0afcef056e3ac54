#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameSounds.h"
#include "tests/game/characters/RunnerKit.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using runner_test::Clip;
using runner_test::Contains;
using runner_test::RunnerScene;
using State = AI::State;
using Angle = AI::Angle;

// Launching in a heading plays the running clip of its sector: five drawn headings, the left
// half mirrored. A zero vector is sector 0.
TEST(AIHeadings, SectorsAndClipNames) {
    struct Case {
        Vector2 direction;
        float angle;
        Angle sector;
        std::string clip;
        bool flip;
    };
    const std::vector<Case> cases = {
        {{1, 0}, 22.5f, Angle::angle_0, "Run_90", false},
        {{1, 1}, 67.5f, Angle::angle_45, "Run_45", false},
        {{0, 1}, 112.5f, Angle::angle_90, "Run_0", false},
        {{-1, 1}, 157.5f, Angle::angle_135, "Run_45", true},
        {{-1, 0}, 202.5f, Angle::angle_180, "Run_90", true},
        {{-1, -1}, 247.5f, Angle::angle_225, "Run_135", true},
        {{0, -1}, 292.5f, Angle::angle_270, "Run_180", false},
        {{1, -1}, 337.5f, Angle::angle_315, "Run_135", false},
        {{0, 0}, 22.5f, Angle::angle_0, "Run_90", false},
        // Just either side of a sector edge (22.5 degrees above +x is the edge of 0 and 1).
        {{std::cos(0.3910f), std::sin(0.3910f)}, 44.9f, Angle::angle_0, "Run_90", false},
        {{std::cos(0.3945f), std::sin(0.3945f)}, 45.1f, Angle::angle_45, "Run_45", false},
    };
    RunnerScene s;
    AI* ai = s.Make(CharacterType::human, {0, 0});
    ASSERT_NE(ai, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction.x) + ", " + std::to_string(c.direction.y));
        EXPECT_NEAR(AI::GetAngle(c.direction, true), c.angle, 0.05f);
        ai->sprite->flipX = !c.flip;
        ai->Setting(c.direction);
        EXPECT_EQ(ai->prevAngle, c.sector);
        EXPECT_EQ(Clip(*ai), c.clip);
        EXPECT_EQ(ai->sprite->flipX, c.flip);
        EXPECT_EQ(ai->currentState, State::run);
    }
    // Without animation the heading is the plain angle in [0, 360).
    EXPECT_FLOAT_EQ(AI::GetAngle({0, -1}, false), 270.0f);
    EXPECT_FLOAT_EQ(AI::GetAngle({-1, 0}, false), 180.0f);
    Vector2 d = AI::GetDirection(90.0f);
    EXPECT_NEAR(d.x, 0.0f, 1e-6f);
    EXPECT_NEAR(d.y, 1.0f, 1e-6f);

    // A value outside the eight sectors plays nothing and leaves the flip, but is recorded.
    ai->Setting({-1, 0});
    for (Angle odd : {Angle::none, static_cast<Angle>(8)}) {
        ai->SetAnimation(odd, "Stand");
        EXPECT_EQ(Clip(*ai), "Run_90");
        EXPECT_TRUE(ai->sprite->flipX);
        EXPECT_EQ(ai->prevAngle, odd);
    }
}

// A runner steered by the physics turns its clip when its heading crosses into another sector,
// and the limiter only pushes while it is slower than its limit.
TEST(AIHeadings, TheLimiterFollowsTheVelocityAndSoftLimitsTheSpeed) {
    RunnerScene s;
    AI* ai = s.Make(CharacterType::penguin, {0, 0}, 1.0f, 1.7f);
    EXPECT_FLOAT_EQ(ai->currentLimitSpeed, 0.9f) << "limit x the penguin's speed ratio";
    ai->Setting({0, 1});
    ai->rb->SetVelocity({0.0f, 0.3f});
    s.Seconds(2.0);
    EXPECT_EQ(Clip(*ai), "Run_0");
    EXPECT_NEAR(ai->Velocity().Magnitude(), 0.9f, 0.06f) << "pushed up to about the limit";
    EXPECT_LT(ai->Velocity().Magnitude(), 0.9f + 0.05f);
    ai->rb->SetVelocity({-0.8f, -0.8f});
    s.Frames(2);
    EXPECT_EQ(Clip(*ai), "Run_135");
    EXPECT_TRUE(ai->sprite->flipX);
    EXPECT_NEAR(ai->Direction().x, -std::sqrt(0.5f), 0.02f);
    // Slow: stands (facing the way it went), and is pushed on again.
    ai->rb->SetVelocity({0.05f, 0.0f});
    s.Frames(1);
    EXPECT_EQ(ai->currentState, State::stand);
    EXPECT_EQ(Clip(*ai), "Stand_135");
    s.Seconds(1.0);
    EXPECT_EQ(ai->currentState, State::run);
    EXPECT_EQ(Clip(*ai), "Run_90") << "moving right again";
}

// Setting((0, 0)) leaves the body at rest with sector 0's running clip; the first frame stands it
// and wanders: a whole number of degrees from -20 to 19 off its last heading, never +20.
TEST(AIWander, AZeroLaunchStandsAndWandersWithinMinus20To19Degrees) {
    RunnerScene s;
    AI* ai = s.Make(CharacterType::human, {0, 0});
    std::set<int> turns;
    for (int i = 0; i < 400; ++i) {
        // A fresh body each time: the last wander's push must not carry over.
        ai->object().SetActive(false);
        ai->object().SetActive(true);
        ai->Setting({0, 0});
        ASSERT_EQ(ai->Velocity(), (Vector2{0, 0}));
        ASSERT_EQ(Clip(*ai), "Run_90");
        s.Frames(1);
        ASSERT_EQ(ai->currentState, State::stand);
        ASSERT_EQ(Clip(*ai), "Stand_90");
        float a = AI::GetAngle(ai->Direction(), false);
        if (a > 180.0f)
            a -= 360.0f;
        const int whole = static_cast<int>(std::lround(a));
        ASSERT_NEAR(a, static_cast<float>(whole), 0.01f) << "whole degrees";
        ASSERT_GE(whole, -20);
        ASSERT_LE(whole, 19);
        turns.insert(whole);
    }
    EXPECT_EQ(turns.size(), 40u) << "every turn from -20 to 19 is drawn";
    // The push of the wander sets it moving on the next step.
    s.Frames(2);
    EXPECT_GT(ai->Velocity().Magnitude(), 0.0f);
}

// Exactly on a border line is inside; just beyond is reported once and deactivated. A dead
// runner is not looked at.
TEST(AIBorder, OnTheLineIsInsideJustBeyondIsReportedOnce) {
    struct Case {
        std::string name;
        Vector2 at;
        bool out;
    };
    const float beyond = 1.0f / 1024.0f;
    const std::vector<Case> cases = {
        {"on the left line", {-2, 0}, false},
        {"on the right line", {2, 0}, false},
        {"on the bottom line", {0, -4}, false},
        {"on the top line", {0, 4}, false},
        {"on a corner", {2, 4}, false},
        {"beyond the left", {-2 - beyond, 0}, true},
        {"beyond the right", {2 + beyond, 0}, true},
        {"beyond the bottom", {0, -4 - beyond}, true},
        {"beyond the top", {0, 4 + beyond}, true},
    };
    for (const Case& c : cases) {
        for (CharacterType type : {CharacterType::human, CharacterType::zombie}) {
            SCOPED_TRACE(c.name + (type == CharacterType::zombie ? " (zombie)" : " (human)"));
            RunnerScene s;
            Global::BorderLine01 = {-2, -4};
            Global::BorderLine02 = {2, 4};
            AI* ai = s.Make(type, c.at);
            s.Frames(3);
            const auto& list =
                type == CharacterType::zombie ? s.game->m_outZombieList : s.game->m_outHumanList;
            EXPECT_EQ(list.size(), c.out ? 1u : 0u);
            EXPECT_EQ(Contains(list, ai), c.out);
            EXPECT_EQ(ai->object().activeSelf(), !c.out);
            EXPECT_FLOAT_EQ(ai->transform().position().z, c.at.y) << "depth follows y";
        }
    }
    RunnerScene s;
    Global::BorderLine01 = {-2, -4};
    Global::BorderLine02 = {2, 4};
    AI* dead = s.Make(CharacterType::human, {3, 0});
    dead->currentState = State::die;
    s.Frames(3);
    EXPECT_TRUE(s.game->m_outHumanList.empty());
    EXPECT_TRUE(dead->object().activeSelf());
}

// "Stumble" frame events of the running clips stumble a runner with the controller's ratio in
// percent; the stumble clip's "Run" event gets it running again with its drag back to 1.
TEST(AIStumble, RatioZeroNeverStumblesAndRatioHundredAlwaysDoes) {
    for (int ratio : {0, 100}) {
        SCOPED_TRACE(ratio);
        RunnerScene s;
        s.game->m_stumbleRatio = ratio;
        AI* ai = s.Make(CharacterType::human, {0, 0});
        ai->Setting({1, 0});
        int stumbles = 0, recoveries = 0;
        State last = ai->currentState;
        for (int f = 0; f < 120; ++f) {
            s.Frames(1);
            if (ai->currentState == State::stumble && last != State::stumble) {
                ++stumbles;
                EXPECT_EQ(Clip(*ai), "Stumble_90");
                EXPECT_FLOAT_EQ(ai->rb->linearDrag, 3.0f);
            }
            if (ai->currentState == State::run && last == State::stumble) {
                ++recoveries;
                EXPECT_FLOAT_EQ(ai->rb->linearDrag, 1.0f);
            }
            last = ai->currentState;
        }
        if (ratio == 0) {
            EXPECT_EQ(stumbles, 0);
        } else {
            // Run to its first push-off frame, stumble (0.4 s), run again: several in 2 s.
            EXPECT_GE(stumbles, 3);
            EXPECT_GE(recoveries, stumbles - 1);
        }
    }
}

// Each reaction takes its own kind of value: a wrong one does not compile, where it once became
// an empty value at run time.
static_assert(!std::is_invocable_v<decltype(&AI::FallIn), AI&, Vector3>, "a sorting order");
static_assert(!std::is_invocable_v<decltype(&AI::Infect), AI&, Vector3>, "a tint");
static_assert(!std::is_invocable_v<decltype(&AI::ReachGoal), AI&, Color>, "a point");
static_assert(!std::is_invocable_v<decltype(&AI::TurnTo), AI&, Vector3>, "a 2D direction");
static_assert(!std::is_invocable_v<decltype(&AI::Wake), AI&, Vector2>, "a launch and a tint");
static_assert(!std::is_invocable_v<decltype(&AI::DragInto), AI&, Vector3, int>, "a callback");

// Goal, pass goal, step, charm and stair goal leave a zombie as it was; a human reacts (so the
// case would fail if the reaction were ignored for everyone).
TEST(AIReactions, ZombiesIgnoreGoalsStepsCharmsAndStairGoals) {
    enum class Kind { goal, pass, step, charm, stair };
    struct Case {
        const char* what;
        Kind kind;
        std::function<void(AI&)> react;
        State humanState;
    };
    const std::vector<Case> cases = {
        {"goal", Kind::goal,
         [](AI& a) {
             a.ReachGoal({0, 2, 0});
         },
         State::finish},
        {"pass goal", Kind::pass,
         [](AI& a) {
             a.PassGoal({0, -1});
         },
         State::run},
        {"step", Kind::step,
         [](AI& a) {
             a.StopAtStep({0, 2, 0});
         },
         State::stand},
        {"charm", Kind::charm,
         [](AI& a) {
             a.LureTo({0, 2, 0});
         },
         State::stand},
        {"stair goal", Kind::stair, [](AI& a) { a.ClimbOut(); }, State::run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunnerScene s;
        AI* zombie = s.Make(CharacterType::zombie, {0, 0});
        AI* human = s.Make(CharacterType::human, {1, 0});
        zombie->Setting({1, 0});
        human->Setting({1, 0});
        const Vector2 v = zombie->Velocity();
        const float limit = zombie->currentLimitSpeed;
        c.react(*zombie);
        c.react(*human);
        EXPECT_EQ(zombie->currentState, State::run);
        EXPECT_EQ(zombie->Velocity(), v);
        EXPECT_FLOAT_EQ(zombie->currentLimitSpeed, limit);
        EXPECT_TRUE(zombie->object().activeSelf());
        EXPECT_FALSE(Contains(s.game->m_outHumanList, zombie));
        EXPECT_FALSE(Contains(s.game->m_nextStepHumanList, zombie));

        EXPECT_EQ(human->currentState, c.humanState);
        if (c.kind == Kind::stair)
            EXPECT_FALSE(human->object().activeSelf());
        else if (c.kind == Kind::pass)
            EXPECT_NEAR(human->Velocity().y, -1.0f, 1e-4f) << "turned, same speed";
        else
            EXPECT_NE(human->Velocity(), v) << "sent towards the obstacle";
    }
}

// The reactions that report to the books and the two death completions.
TEST(AIReactions, HumansReportFallsCharmsStepsAndDeaths) {
    RunnerScene s;
    AI* faller = s.Make(CharacterType::human, {0, 0});
    AI* charmed = s.Make(CharacterType::human, {1, 0});
    AI* stepper = s.Make(CharacterType::human, {2, 0});
    AI* thorned = s.Make(CharacterType::human, {3, 0});
    AI* eaten = s.Make(CharacterType::human, {4, 0});
    for (AI* a : {faller, charmed, stepper, thorned, eaten})
        a->Setting({0, 1});
    faller->FallIn(2);
    charmed->LureTo({1, 1, 0});
    stepper->StopAtStep({2.5f, 1, 0});
    int bursts = 0;
    thorned->Trip([&] { ++bursts; });
    eaten->DragInto({4, 1, 0}, [&] { ++bursts; });

    EXPECT_EQ(faller->currentState, State::fall);
    EXPECT_EQ(faller->sprite->sortingOrder, 2);
    EXPECT_FLOAT_EQ(faller->rb->gravityScale, 0.75f);
    EXPECT_FALSE(faller->GetComponent<engine::Collider2D>()->enabled());
    EXPECT_EQ(Clip(*faller), "Fall_0");
    EXPECT_EQ(stepper->Velocity(), (Vector2{0.5f, 1.0f})) << "reaches the step in a second";
    EXPECT_FLOAT_EQ(stepper->currentLimitSpeed, 0.0f);
    EXPECT_EQ(s.game->m_outHumanList, (std::vector<AI*>{faller, charmed}));
    EXPECT_EQ(s.game->m_nextStepHumanList, (std::vector<AI*>{stepper}));
    EXPECT_TRUE(thorned->IsDie());
    EXPECT_EQ(Clip(*thorned), "Trip_0");
    EXPECT_EQ(Clip(*eaten), "Fall_0");

    s.Seconds(1.0);  // both clips (5 frames at 10-12 fps) end
    EXPECT_EQ(bursts, 2);
    EXPECT_EQ(s.game->m_outHumanList, (std::vector<AI*>{faller, charmed, thorned, eaten}));
    EXPECT_TRUE(thorned->object().activeSelf()) << "the corpse stays";
    EXPECT_EQ(thorned->sprite->sortingOrder, 1);
    EXPECT_FALSE(thorned->GetComponent<engine::Collider2D>()->enabled());
    EXPECT_FALSE(eaten->object().activeSelf()) << "swallowed";
    EXPECT_FALSE(thorned->animator->onComplete);

    // Reset brings every one of them back.
    for (AI* a : {faller, thorned, eaten}) {
        a->object().SetActive(true);
        a->Setting({1, 0});
        EXPECT_EQ(a->currentState, State::run);
        EXPECT_EQ(a->sprite->sortingOrder, 5);
        EXPECT_FLOAT_EQ(a->rb->gravityScale, 0.0f);
        EXPECT_TRUE(a->GetComponent<engine::Collider2D>()->enabled());
    }
}

// Each reaction that makes a sound makes it as it starts, once: a runner already dying or
// falling makes no second death, a zombie no bite or stair, a runner home no bite.
TEST(AIReactions, ReactionsMakeTheirSoundsOnce) {
    using React = std::function<void(AI&)>;
    const React none = [](AI&) {};
    struct Case {
        const char* what;
        CharacterType type;
        React before;
        React react;
        std::string_view sound;
        int heard;
    };
    const Color tint{0.4f, 0.8f, 0.3f, 1.0f};
    const std::vector<Case> cases = {
        {"thorns", CharacterType::human, none, [](AI& a) { a.Trip(nullptr); },
         GameSounds::DEATH_THORN, 1},
        {"thorns, dead already", CharacterType::human, [](AI& a) { a.Trip(nullptr); },
         [](AI& a) { a.Trip(nullptr); }, GameSounds::DEATH_THORN, 0},
        {"a maw", CharacterType::zombie, none,
         [](AI& a) {
             a.DragInto({0, 0, 0}, nullptr);
         },
         GameSounds::DEATH_SAND_MONSTER, 1},
        {"a maw, falling already", CharacterType::human, [](AI& a) { a.FallIn(0); },
         [](AI& a) {
             a.DragInto({0, 0, 0}, nullptr);
         },
         GameSounds::DEATH_SAND_MONSTER, 0},
        {"a river, after its drop", CharacterType::human, [](AI& a) { a.FallIn(0); },
         [](AI& a) {
             a.Carry({0, -1});
         },
         GameSounds::DEATH_RIVER, 1},
        {"a river, dead already", CharacterType::human, [](AI& a) { a.Trip(nullptr); },
         [](AI& a) {
             a.Carry({0, -1});
         },
         GameSounds::DEATH_RIVER, 0},
        {"a bite", CharacterType::human, none, [tint](AI& a) { a.Infect(tint); },
         GameSounds::INFECTION, 1},
        {"a bite, home", CharacterType::human,
         [](AI& a) {
             a.ReachGoal({0, 0, 0});
         },
         [tint](AI& a) { a.Infect(tint); }, GameSounds::INFECTION, 0},
        {"a bite, a zombie", CharacterType::zombie, none, [tint](AI& a) { a.Infect(tint); },
         GameSounds::INFECTION, 0},
        {"a portal", CharacterType::zombie, none,
         [](AI& a) {
             a.Teleport({1, 0, 0});
         },
         GameSounds::PORTAL, 1},
        {"a stair goal", CharacterType::human, none, [](AI& a) { a.ClimbOut(); }, GameSounds::STAIR,
         1},
        {"a stair goal, a zombie", CharacterType::zombie, none, [](AI& a) { a.ClimbOut(); },
         GameSounds::STAIR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunnerScene s;
        auto audio = std::make_unique<engine::RecordingAudio>();
        engine::RecordingAudio* heard = audio.get();
        engine::Audio::SetCurrent(std::move(audio));
        AI* ai = s.Make(c.type, {0, 0});
        ai->Setting({0, 1});
        c.before(*ai);
        auto count = [&] {
            auto it = heard->sounds().find(std::string(c.sound));
            return it == heard->sounds().end() ? 0 : it->second.count;
        };
        const int earlier = count();
        c.react(*ai);
        EXPECT_EQ(count() - earlier, c.heard);
        engine::Audio::SetCurrent(nullptr);
    }
}

// Portals move, stair heads and rivers steer, a waiting group's toucher relaunches with its tint.
TEST(AIReactions, PortalsStairsRiversAndWaitingGroupsSteer) {
    RunnerScene s;
    AI* ai = s.Make(CharacterType::zombie, {1, 1});
    ai->Setting({0, 1});
    ai->rb->SetVelocity({0.0f, 0.5f});
    ai->Teleport({2, -1, 0});
    EXPECT_EQ(ai->transform().position().XY(), (Vector2{3, 0}));
    EXPECT_EQ(ai->currentState, State::run);
    ai->TurnTo({-1, 0});
    EXPECT_NEAR(ai->Velocity().x, -0.5f, 1e-5f) << "the present speed, turned";
    EXPECT_NEAR(ai->Velocity().y, 0.0f, 1e-5f);
    ai->Carry({0, -0.7f});
    EXPECT_EQ(ai->currentState, State::fall);
    EXPECT_EQ(Clip(*ai), "InRiver");
    EXPECT_FLOAT_EQ(ai->rb->linearDrag, 0.0f);
    EXPECT_NEAR(ai->Velocity().y, -0.7f, 1e-5f);

    const Color base{1, 1, 1, 1}, tint{0.2f, 0.4f, 1.0f, 1.0f};
    AI* woken = s.Make(CharacterType::human, {-1, 0});
    woken->Wake({0, -3}, tint);
    EXPECT_EQ(woken->currentState, State::run);
    EXPECT_NEAR(woken->Velocity().y, -1.0f, 1e-5f) << "its own limit, in the given direction";
    EXPECT_EQ(woken->Color(), tint);
    EXPECT_EQ(woken->color, base) << "the base colour stays";
    s.Seconds(0.6);
    EXPECT_NEAR(woken->sprite->color.r, tint.r, 1e-5f) << "faded at once over 0.5 s";
    EXPECT_NEAR(woken->sprite->color.g, tint.g, 1e-5f);
    woken->Reset();
    EXPECT_EQ(woken->sprite->color, base);
}

namespace {

// A zombie's bump, as the physics delivers it when the two collide.
void Bump(Zombie& zombie, AI& human) {
    engine::Collision2D c;
    c.collider = human.GetComponent<engine::Collider2D>();
    c.rigidbody = human.rb.get();
    c.otherCollider = zombie.GetComponent<engine::Collider2D>();
    zombie.OnCollisionEnter(c);
}

}  // namespace

// Two zombies bump a human 0.3 s apart: it turns 1 s after the second bump, to the second tint;
// the turned runner is a zombie in every respect and is lost to the books; a later Reset gives
// the human back.
TEST(AIInfection, TwoBumpsTurnTheHumanOneSecondAfterTheSecond) {
    RunnerScene s;
    const Color green{0.2f, 0.8f, 0.2f, 1.0f};
    const Color grey{0.5f, 0.6f, 0.5f, 1.0f};
    AI* first = s.Make(CharacterType::zombie, {-1, 0}, 1.0f, 1.7f, green);
    AI* second = s.Make(CharacterType::zombie, {1, 0}, 1.0f, 1.7f, grey);
    AI* human = s.Make(CharacterType::human, {0, 0}, 1.0f, 1.7f, Color{1, 0.9f, 0.8f, 1});
    for (AI* a : {first, second, human})
        a->Setting({0, 1});
    ASSERT_TRUE(first->zombie && first->zombie->enableInfection);
    EXPECT_EQ(first->object().tag, "Zombie");
    EXPECT_FALSE(first->emoji) << "zombies carry no emoji";
    EXPECT_TRUE(human->emoji);
    EXPECT_FLOAT_EQ(first->currentLimitSpeed, 0.8f);

    Bump(*first->zombie, *human);
    EXPECT_FLOAT_EQ(human->currentLimitSpeed, 0.0f) << "stops accelerating at once";
    s.Seconds(0.3);
    Bump(*second->zombie, *human);
    int turnedAt = -1;
    for (int f = 1; f <= 120 && turnedAt < 0; ++f) {
        s.Frames(1);
        if (human->IsZombie())
            turnedAt = f;
    }
    ASSERT_GT(turnedAt, 0) << "it never turned";
    EXPECT_NEAR(turnedAt / 60.0, 1.0, 2.5 / 60.0);
    EXPECT_NEAR(human->sprite->color.r, grey.r, 1e-5f) << "the second zombie's tint";
    EXPECT_NEAR(human->sprite->color.g, grey.g, 1e-5f);
    Zombie* z = human->GetComponent<Zombie>();
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->enableInfection);
    EXPECT_EQ(human->animator->clipLibrary(),
              s.catalogue->GetSpriteAnimation(CharacterType::zombie));
    EXPECT_FLOAT_EQ(human->currentLimitSpeed, 0.8f) << "limit x the zombie's ratio";
    EXPECT_EQ(human->currentState, State::run);
    EXPECT_EQ(s.game->m_outHumanList, (std::vector<AI*>{human}));
    EXPECT_EQ(human->characterType, CharacterType::human);

    human->Reset();
    EXPECT_EQ(human->object().tag, "Human");
    EXPECT_EQ(human->GetComponent<Zombie>(), nullptr);
    EXPECT_EQ(human->animator->clipLibrary(),
              s.catalogue->GetSpriteAnimation(CharacterType::human));
    EXPECT_EQ(human->sprite->color, (Color{1, 0.9f, 0.8f, 1}));
    EXPECT_FLOAT_EQ(human->currentLimitSpeed, 1.0f);
    s.Frames(2);  // the removed component's memory goes at the end of the frame
    EXPECT_EQ(human->GetComponent<Zombie>(), nullptr);
}

// Contact through the physics: a zombie running into a human starts its turn; a zombie with its
// infection off, a zombie meeting a zombie and a zombie hitting a line do nothing; a human in a
// goal or dead ignores the bump.
TEST(AIInfection, OnlyInfectiousZombiesTurnHumansThatCanStillTurn) {
    RunnerScene s;
    AI* zombie = s.Make(CharacterType::zombie, {-0.5f, 0}, 1.0f, 1.7f, Color{0.3f, 0.7f, 0.3f, 1});
    AI* human = s.Make(CharacterType::human, {0.5f, 0});
    AI* otherZombie = s.Make(CharacterType::zombie, {0.5f, 1});
    AI* tame = s.Make(CharacterType::zombie, {-0.5f, 1});
    zombie->Setting({1, 0});
    human->Setting({-1, 0});
    tame->Setting({1, 0});
    otherZombie->Setting({-1, 0});
    tame->zombie->EnableInfection(false);
    s.Seconds(0.6);
    EXPECT_TRUE(human->changeColor->fadeHandle) << "the turn has started";
    EXPECT_FALSE(otherZombie->changeColor->fadeHandle);
    s.Seconds(1.0);
    EXPECT_TRUE(human->IsZombie());

    for (State st : {State::finish, State::die, State::fall}) {
        AI* h = s.Make(CharacterType::human, {3, 0});
        h->Setting({1, 0});
        h->currentState = st;
        Bump(*zombie->zombie, *h);
        EXPECT_FALSE(h->changeColor->fadeHandle) << static_cast<int>(st);
    }
    // An infected human that reaches a goal before turning stays human, its tint part-way.
    AI* saved = s.Make(CharacterType::human, {5, 0});
    saved->Setting({1, 0});
    Bump(*zombie->zombie, *saved);
    s.Seconds(0.75);
    saved->ReachGoal({5, 1, 0});
    const Color partWay = saved->sprite->color;
    s.Seconds(1.0);
    EXPECT_FALSE(saved->IsZombie());
    EXPECT_EQ(saved->sprite->color, partWay);
    EXPECT_NE(partWay, runner_test::WHITE);

    // One passing a pass goal mid-turn stays human with no speed limit: it only coasts.
    AI* passing = s.Make(CharacterType::human, {7, 0});
    passing->Setting({1, 0});
    Bump(*zombie->zombie, *passing);
    s.Seconds(0.75);
    passing->PassGoal({0, 1});
    s.Seconds(1.0);
    EXPECT_FALSE(passing->IsZombie());
    EXPECT_FLOAT_EQ(passing->currentLimitSpeed, 0.0f);
    EXPECT_LT(passing->Velocity().Magnitude(), 0.5f) << "slowed by drag, never pushed";
}

// Stage clear: a zombie that is up collapses (blood, "Trip", drag 20); one already falling,
// dead or finished only loses its infection; every zombie's collider becomes a trigger; humans
// are left alone.
TEST(AIStageClear, ZombiesCollapseByState) {
    struct Case {
        State state;
        bool collapses;
    };
    const std::vector<Case> cases = {
        {State::idle, true},  {State::run, true},  {State::stumble, true}, {State::stand, true},
        {State::fall, false}, {State::die, false}, {State::finish, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        RunnerScene s;
        AI* zombie = s.Make(CharacterType::zombie, {0, 0});
        zombie->Setting({0, -1});
        zombie->currentState = c.state;
        zombie->StageClear();
        EXPECT_FALSE(zombie->zombie->enableInfection);
        EXPECT_TRUE(zombie->GetComponent<engine::Collider2D>()->isTrigger);
        engine::ParticleEmitter* blood = zombie->zombie->blood.get();
        if (c.collapses) {
            EXPECT_EQ(zombie->currentState, State::die);
            EXPECT_FLOAT_EQ(zombie->rb->linearDrag, 20.0f);
            EXPECT_EQ(Clip(*zombie), "Trip_180");
            ASSERT_NE(blood, nullptr);
            EXPECT_TRUE(blood->emitting);
            EXPECT_TRUE(blood->object().IsChildOf(&zombie->object()));
        } else {
            EXPECT_EQ(zombie->currentState, c.state);
            EXPECT_EQ(blood, nullptr);
        }
    }
    RunnerScene s;
    AI* human = s.Make(CharacterType::human, {0, 0});
    human->Setting({0, 1});
    human->StageClear();
    EXPECT_EQ(human->currentState, State::run);
    EXPECT_FALSE(human->GetComponent<engine::Collider2D>()->isTrigger);
}

// The blood burst: one particle system per zombie, emission off 1 s after the first request,
// gone with the zombie.
TEST(AIStageClear, BloodIsReusedStopsAfterASecondAndGoesWithTheZombie) {
    RunnerScene s;
    engine::RenderSystem particles;  // no target: simulation only
    s.scene.AddSystem(&particles);
    AI* zombie = s.Make(CharacterType::zombie, {0, 0});
    zombie->Setting({0, 1});
    zombie->zombie->BloodEffect();
    engine::ParticleEmitter* blood = zombie->zombie->blood.get();
    ASSERT_NE(blood, nullptr);
    s.Seconds(0.5);
    zombie->zombie->BloodEffect();
    EXPECT_EQ(zombie->zombie->blood.get(), blood) << "reused";
    s.Frames(5);
    EXPECT_GT(blood->particleCount(), 0);
    {
        // The droplets and the splat are the baked effect art, drawn.
        engine::Object* c = s.scene.CreateObject("Camera");
        c->transform().SetPosition({0.0f, 0.0f, -100.0f});
        auto* camera = c->AddComponent<engine::Camera>();
        camera->orthographicSize = 0.5f;
        camera->backgroundColor = Color{0, 0, 0, 1};
        zombie->sprite->color.a = 0.0f;  // only the blood
        engine::Image image = camera->RenderToImage(64, 64);
        int red = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Color p = Color::FromRGBA8(image.GetPixel(x, y));
                if (p.r > 0.3f && p.g < 0.2f)
                    ++red;
            }
        EXPECT_GT(red, 20);
        s.scene.DestroyImmediate(c);
    }
    s.Seconds(0.55);
    EXPECT_FALSE(blood->emitting) << "the first timer ends the emission";
    engine::Ref<engine::ParticleEmitter> held = blood;
    zombie->object().SetActive(false);
    s.Frames(1);
    EXPECT_FALSE(held) << "destroyed when the zombie is disabled";
    EXPECT_FALSE(zombie->zombie->blood);
}

// A human that finishes turning after the stage was cleared collapses at once.
TEST(AIStageClear, AHumanTurningAfterTheClearCollapses) {
    RunnerScene s;
    AI* zombie = s.Make(CharacterType::zombie, {0, 0});
    AI* human = s.Make(CharacterType::human, {1, 0});
    zombie->Setting({0, 1});
    human->Setting({0, 1});
    Bump(*zombie->zombie, *human);
    s.game->m_stageClear = true;
    s.Seconds(1.1);
    ASSERT_TRUE(human->IsZombie());
    EXPECT_EQ(human->currentState, State::die);
    EXPECT_FLOAT_EQ(human->rb->linearDrag, 20.0f);
    EXPECT_EQ(Clip(*human), "Trip_0");
    EXPECT_TRUE(human->GetComponent<Zombie>()->blood);
    EXPECT_FALSE(human->GetComponent<Zombie>()->enableInfection);
}

// Every skin that turns wears the zombie's pictures, not its own under the zombie's clip names,
// and wears its own again once it is reset: the clip library carries its atlas.
TEST(AIInfection, ATurnedRunnerOfEverySkinWearsTheZombiePictures) {
    RunnerScene s;
    const auto zombieAtlas = engine::SpriteAtlas::Get("Image/Characters/zombie.json");
    ASSERT_TRUE(zombieAtlas);
    for (const auto& [type, name] : EnumNames<CharacterType>::entries) {
        if (type == CharacterType::zombie)
            continue;
        SCOPED_TRACE(std::string(name));
        AI* ai = s.Make(type, {0, 0});
        ASSERT_NE(ai, nullptr);
        ai->Setting({0, 1});
        const auto ownAtlas = ai->sprite->atlas();
        ASSERT_TRUE(ownAtlas);
        ASSERT_NE(ownAtlas, zombieAtlas);
        ai->Infect({0.5f, 0.8f, 0.5f, 1});
        s.Seconds(1.5);
        ASSERT_TRUE(ai->IsZombie());
        EXPECT_EQ(ai->sprite->atlas(), zombieAtlas);
        EXPECT_TRUE(zombieAtlas->Find(ai->sprite->sprite)) << ai->sprite->sprite;
        ai->Reset();
        EXPECT_EQ(ai->sprite->atlas(), ownAtlas);
        ai->object().SetActive(false);
    }
}
