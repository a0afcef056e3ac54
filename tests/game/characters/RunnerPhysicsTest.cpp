#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/CircleCollider2D.h"
#include "tests/game/characters/RunnerKit.h"

// How the shipped runner template moves among lines and walls (engine edge colliders): the
// collider, size and material of assets/Prefabs/Human/*.json.

using engine::Vector2;
using engine::Vector3;
using runner_test::RunnerScene;

namespace {

constexpr float DEG = 3.14159265f / 180.0f;

Vector2 Heading(float degrees) {
    return {std::cos(degrees * DEG), std::sin(degrees * DEG)};
}

float Radius(const AI& ai) {
    return ai.GetComponent<engine::CircleCollider2D>()->radius;
}

Vector2 At(const AI& ai) {
    return ai.transform().position().XY();
}

}  // namespace

// Every runner template has the same physics: one circle, no friction, fixed rotation.
TEST(RunnerTemplates, EveryCharacterHasTheRunnerBody) {
    RunnerScene s;
    for (auto& [type, name] : EnumNames<CharacterType>::entries) {
        SCOPED_TRACE(std::string(name));
        AI* ai = s.Make(type, {0, 0});
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->object().GetComponents<engine::Collider2D>().size(), 1u);
        auto* circle = ai->GetComponent<engine::CircleCollider2D>();
        ASSERT_NE(circle, nullptr);
        EXPECT_FLOAT_EQ(circle->friction, 0.0f);
        EXPECT_TRUE(ai->rb->fixedRotation);
        EXPECT_EQ(ai->object().GetChild(0)->GetComponent<engine::SpriteRenderer>(),
                  ai->sprite.get());
        EXPECT_EQ(ai->animator->clipLibrary(), s.catalogue->GetSpriteAnimation(type));
        EXPECT_EQ(ai->characterType, type);
        EXPECT_EQ(ai->IsZombie(), type == CharacterType::zombie);
        EXPECT_EQ(ai->GetComponent<Zombie>() != nullptr, type == CharacterType::zombie);
        ai->Setting({1, 0});
        EXPECT_EQ(runner_test::Clip(*ai), "Run_90") << "the library has the runner's clips";
    }
}

// Against a wall: a steep approach bounces back, a shallow one slides along without sticking.
TEST(RunnerPhysics, SteepApproachesBounceShallowOnesSlide) {
    struct Case {
        float degrees;  // between the heading and the wall
        bool bounces;
    };
    const std::vector<Case> cases = {{90, true}, {60, true},  {45, true},
                                     {30, true}, {10, false}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        RunnerScene s;
        s.Edge({{1, -6}, {1, 6}}, "Wall");
        AI* ai = s.Make(CharacterType::human, {0.8f, -1.0f});
        // The heading crosses the wall (x = 1) at c.degrees.
        ai->Setting(Heading(90.0f - c.degrees));
        ai->rb->SetVelocity(Heading(90.0f - c.degrees) * 1.0f);
        const float rx = 1.0f - Radius(*ai);
        float farthest = 0.0f;
        bool touched = false;
        for (int f = 0; f < 150; ++f) {
            s.Frames(1);
            farthest = std::max(farthest, At(*ai).x);
            touched = touched || At(*ai).x > rx - 0.01f;
        }
        EXPECT_LE(farthest, 1.0f) << "never through the wall";
        if (c.bounces) {
            EXPECT_LT(ai->Velocity().x, -0.3f) << "comes back";
            EXPECT_LT(At(*ai).x, 0.7f);
        } else {
            EXPECT_TRUE(touched);
            EXPECT_NEAR(At(*ai).x, rx, 0.03f) << "runs along the wall";
            EXPECT_NEAR(ai->Velocity().x, 0.0f, 0.05f);
            EXPECT_GT(ai->Velocity().y, 0.8f) << "keeps its speed along the wall";
        }
    }
}

// No tunnelling through a thin line at running speeds and well above.
TEST(RunnerPhysics, RunnersNeverPassThroughAThinLine) {
    for (float speed : {1.15f, 2.0f, 3.0f}) {
        for (float degrees : {90.0f, 45.0f, 20.0f}) {
            SCOPED_TRACE(std::to_string(speed) + " at " + std::to_string(degrees));
            RunnerScene s;
            s.Edge({{-6, 0}, {6, 0}});
            AI* ai = s.Make(CharacterType::corgi, {0, -0.4f}, speed / 1.15f);
            const Vector2 d = Heading(degrees);
            ai->Setting(d);
            ai->rb->SetVelocity(d * speed);
            float highest = -1.0f;
            for (int f = 0; f < 90; ++f) {
                s.Frames(1);
                highest = std::max(highest, At(*ai).y);
            }
            EXPECT_LT(highest, 0.0f) << "stays below the line";
        }
    }
}

// A column of runners dropped on a slanted line piles up, slides down it and leaves by its
// lower end: none sticks on it, none falls through it, none climbs out of the upper end.
TEST(RunnerPhysics, AColumnFallingOnASlantedLineLeavesByItsLowerEnd) {
    RunnerScene s;
    const Vector2 upper{-1.0f, 0.6f}, lower{1.0f, 0.0f};
    s.Edge({upper, lower});
    std::vector<AI*> column;
    for (int i = 0; i < 10; ++i) {
        AI* ai = s.Make(CharacterType::human, {-0.4f, 0.9f + 0.2f * static_cast<float>(i)});
        // Idle, so only gravity moves them (at about running speed: drag 1 caps the fall).
        ai->rb->SetGravityScale(0.25f);
        ai->GetComponent<engine::Collider2D>()->SetEnabled(true);
        column.push_back(ai);
    }
    auto lineY = [&](float x) { return upper.y + (x - upper.x) * (lower.y - upper.y) / 2.0f; };
    std::vector<bool> through(column.size(), false), overTop(column.size(), false);
    for (int f = 0; f < 60 * 8; ++f) {
        s.Frames(1);
        for (std::size_t i = 0; i < column.size(); ++i) {
            const Vector2 p = At(*column[i]);
            if (p.x > upper.x && p.x < lower.x && p.y < lineY(p.x) - 0.02f)
                through[i] = true;
            if (p.x < upper.x)
                overTop[i] = true;
        }
    }
    for (std::size_t i = 0; i < column.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(through[i]) << "fell through the line";
        EXPECT_FALSE(overTop[i]) << "left by the upper end";
        EXPECT_GT(At(*column[i]).x, lower.x) << "still on the line";
        EXPECT_LT(At(*column[i]).y, lower.y);
    }
}

// 200 running runners in a walled box crossed by lines, 30 simulated seconds: nobody leaves the
// box, nobody gets stuck, and the crowd's animation stays calm.
TEST(RunnerPhysics, TwoHundredRunnersStayInsideAWalledBox) {
    RunnerScene s;
    const float W = 2.0f, H = 3.8f;
    Global::BorderLine01 = {-W, -H};
    Global::BorderLine02 = {W, H};
    s.Edge({{-W, -H}, {W, -H}, {W, H}, {-W, H}, {-W, -H}}, "Walls");
    s.Edge({{-1.8f, 2.0f}, {0.2f, 1.2f}});
    s.Edge({{1.9f, 0.4f}, {-0.3f, -0.2f}});
    s.Edge({{-1.9f, -1.2f}, {-0.6f, -1.0f}, {0.4f, -2.0f}});
    s.Edge({{0.6f, 3.0f}, {1.2f, 2.2f}});
    s.Edge({{0.8f, -2.8f}, {1.9f, -3.2f}});
    engine::Random& random = engine::Random::Global();
    std::vector<AI*> runners;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 10; ++col) {
            Vector2 at{-1.8f + 0.4f * static_cast<float>(col),
                       -3.6f + 0.37f * static_cast<float>(row)};
            AI* ai = s.Make(CharacterType::human, at);
            ai->Setting(Heading(random.Range(0.0f, 360.0f)));
            runners.push_back(ai);
        }
    // Jitter shows as flicker: a clip that changes and changes back within a tenth of a second.
    struct Track {
        std::string clip, previous;
        int changedAt = -100;
        float path = 0.0f;
        Vector2 last;
    };
    std::vector<Track> tracks(runners.size());
    for (std::size_t i = 0; i < runners.size(); ++i)
        tracks[i].last = At(*runners[i]);
    int clipChanges = 0, flickers = 0;
    float maxOutside = 0.0f;
    const int frames = 60 * 30;
    for (int f = 0; f < frames; ++f) {
        s.Frames(1);
        for (std::size_t i = 0; i < runners.size(); ++i) {
            Track& t = tracks[i];
            const std::string clip = runner_test::Clip(*runners[i]);
            if (clip != t.clip) {
                if (f >= 60) {
                    ++clipChanges;
                    if (clip == t.previous && f - t.changedAt <= 6)
                        ++flickers;
                }
                t.previous = t.clip;
                t.clip = clip;
                t.changedAt = f;
            }
            const Vector2 p = At(*runners[i]);
            if (f >= frames - 60 * 5)
                t.path += Vector2::Distance(p, t.last);
            t.last = p;
            maxOutside = std::max({maxOutside, std::fabs(p.x) - W, std::fabs(p.y) - H});
        }
    }
    EXPECT_TRUE(s.game->m_outHumanList.empty()) << s.game->m_outHumanList.size() << " left";
    EXPECT_LE(maxOutside, 0.0f);
    float shortest = 1e9f;
    for (std::size_t i = 0; i < runners.size(); ++i) {
        EXPECT_TRUE(runners[i]->object().activeSelf());
        shortest = std::min(shortest, tracks[i].path);
    }
    // At about 1 unit/s a runner covers some 5 units in the last 5 s; one held by a wall, a line
    // or the crowd would cover next to nothing.
    EXPECT_GT(shortest, 2.0f) << "the least-travelled runner, in the last 5 s";
    const float seconds = static_cast<float>(runners.size()) * 29.0f;
    const float changes = static_cast<float>(clipChanges) / seconds;
    const float flicker = static_cast<float>(flickers) / seconds;
    // Measured 0.18 (mostly headings on a sector edge nudged by a neighbour); a dead material
    // (bounciness 0.3) gives 0.38 as runners shove along each other.
    EXPECT_LT(flicker, 0.3f) << "clip flickers per runner and second";
    RecordProperty("clip_changes_per_runner_second", std::to_string(changes));
    RecordProperty("flickers_per_runner_second", std::to_string(flicker));
    RecordProperty("shortest_path_last_5s", std::to_string(shortest));
}

// Runners lured to one point (a charm) crowd around it and come to rest there instead of
// shoving each other about.
TEST(RunnerPhysics, ACrowdAroundAPointSettlesWithoutJitter) {
    RunnerScene s;
    std::vector<AI*> crowd;
    for (int i = 0; i < 40; ++i) {
        const Vector2 at = Heading(9.0f * static_cast<float>(i)) * 1.2f;
        AI* ai = s.Make(CharacterType::human, at);
        ai->Setting(-at);
        ai->LureTo({0, 0, 0});
        crowd.push_back(ai);
    }
    s.Seconds(4.0);
    std::vector<Vector2> before;
    for (AI* ai : crowd)
        before.push_back(At(*ai));
    float speed = 0.0f;
    for (int f = 0; f < 60; ++f) {
        s.Frames(1);
        for (AI* ai : crowd)
            speed += ai->Velocity().Magnitude();
    }
    speed /= 60.0f * static_cast<float>(crowd.size());
    float drift = 0.0f, spread = 0.0f;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        drift = std::max(drift, Vector2::Distance(before[i], At(*crowd[i])));
        spread = std::max(spread, At(*crowd[i]).Magnitude());
    }
    EXPECT_LT(speed, 0.1f) << "mean speed in the crowd";
    EXPECT_LT(drift, 0.15f) << "largest move in a second";
    EXPECT_LT(spread, 1.0f) << "they gathered";
    RecordProperty("crowd_mean_speed", std::to_string(speed));
    RecordProperty("crowd_max_drift", std::to_string(drift));
}

// A stroke of the pen catches a runner that meets it at up to about 45 degrees: the runner runs
// along it and leaves at its end heading along it. Steeper, it bounces off as from a wall.
TEST(RunnerPhysics, DrawnLinesCatchShallowApproachesAndCarryThemToTheirEnd) {
    struct Case {
        float degrees;  // between the heading and the line
        bool caught;
    };
    const std::vector<Case> cases = {{10, true}, {30, true}, {40, true}, {65, false}, {90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        RunnerScene s;
        ASSERT_NE(s.Drawn({{-1.0f, 0.0f}, {1.0f, 0.0f}}), nullptr);
        // Heading right and down the screen, aimed at the line's middle from at most 0.8 away
        // (and 0.3 above), so that a shallow runner meets the line and not its rounded end.
        const Vector2 d = Heading(-c.degrees);
        const Vector2 start =
            Vector2{0.0f, 0.0f} - d * std::min(0.3f / std::sin(c.degrees * DEG), 0.8f);
        AI* ai = s.Make(CharacterType::human, start);
        ai->Setting(d);
        ai->rb->SetVelocity(d * 1.0f);
        float lowest = start.y;
        float farthestOnLine = -1.0f;
        for (int f = 0; f < 240; ++f) {
            s.Frames(1);
            lowest = std::min(lowest, At(*ai).y);
            if (At(*ai).y < 0.15f && At(*ai).x <= 1.0f)
                farthestOnLine = std::max(farthestOnLine, At(*ai).x);
        }
        EXPECT_GT(lowest, 0.0f) << "never through the line";
        if (c.caught) {
            EXPECT_GT(farthestOnLine, 0.9f) << "ran along the line to its end";
            EXPECT_GT(At(*ai).x, 1.5f) << "and left it there";
            EXPECT_GT(ai->Velocity().x, 0.8f) << "heading along the line";
            EXPECT_NEAR(ai->Velocity().y, 0.0f, 0.1f);
        } else {
            EXPECT_GT(ai->Velocity().y, 0.3f) << "bounced back up";
            EXPECT_LT(farthestOnLine, 0.2f) << "not carried along";
        }
    }
}

// A runner that finds no new ground tires: it sits down sweating, out of the others' way, and
// is counted out. One that keeps covering new ground runs on until its stamina is spent.
TEST(RunnerPhysics, RunnersWithoutProgressTireAndAreCountedOut) {
    struct Case {
        const char* what;
        bool boxed;  // shut in a box inside one cell of ground, or running free
        float patience, stamina;
        float freshAt;  // seconds: still running then
        float tiredBy;  // seconds: sat down by then (0: never within 8 s)
    };
    const std::vector<Case> cases = {
        {"shut in a box", true, 2.0f, 60.0f, 1.5f, 3.0f},
        {"running free", false, 2.0f, 60.0f, 8.0f, 0.0f},
        {"running free, out of stamina", false, 2.0f, 3.0f, 2.5f, 3.5f},
        {"shut in, outside a stage", true, 0.0f, 0.0f, 8.0f, 0.0f},
    };
    const float oldPatience = Global::RunnerPatience, oldStamina = Global::RunnerStamina;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Global::RunnerPatience = c.patience;
        Global::RunnerStamina = c.stamina;
        RunnerScene s;
        if (c.boxed)
            s.Edge({{0.05f, 0.05f}, {0.45f, 0.05f}, {0.45f, 0.45f}, {0.05f, 0.45f}, {0.05f, 0.05f}},
                   "Box");
        AI* ai = s.Make(CharacterType::human, {0.25f, 0.25f});
        ai->Setting(Vector2{1.0f, 0.3f}.Normalized());
        s.Seconds(c.freshAt);
        EXPECT_FALSE(ai->IsDie()) << "still running at " << c.freshAt << " s";
        EXPECT_FALSE(runner_test::Contains(s.game->m_outHumanList, ai));
        EXPECT_EQ(ai->fate.end, RunnerFate::End::none);
        if (c.tiredBy <= 0.0f)
            continue;
        s.Seconds(c.tiredBy - c.freshAt);
        EXPECT_TRUE(ai->IsDie()) << "sat down by " << c.tiredBy << " s";
        EXPECT_TRUE(runner_test::Contains(s.game->m_outHumanList, ai)) << "counted out";
        EXPECT_EQ(ai->fate.end, RunnerFate::End::tired) << "its fate says why it left play";
        EXPECT_FALSE(ai->GetComponent<engine::CircleCollider2D>()->enabled()) << "out of the way";
        EXPECT_LT(ai->Velocity().Magnitude(), 0.05f);
        ASSERT_NE(ai->emoji.get(), nullptr);
        EXPECT_TRUE(ai->emoji->activeSelf());
        EXPECT_EQ(ai->emoji->GetComponent<engine::SpriteRenderer>()->sprite, "Emoji_03");
        ai->Setting({0.0f, -1.0f});
        EXPECT_FALSE(ai->IsDie()) << "a new launch starts afresh";
        EXPECT_FALSE(ai->emoji->activeSelf());
    }
    Global::RunnerPatience = oldPatience;
    Global::RunnerStamina = oldStamina;
}
