#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestKit.h"

using namespace physics_test;

namespace {

constexpr float RUNNER_RADIUS = 0.05f;

// A walled box of thin edges with a thin line across its middle, as a stage draws them.
void Walls(Scene& scene) {
    MakeLine(scene, "Walls", {{-2, -3}, {2, -3}, {2, 3}, {-2, 3}, {-2, -3}});
    MakeLine(scene, "Line", {{-2, 0}, {2, 0.5f}});
}

}  // namespace

// Continuous collision is off, so what keeps runners in is the step: a runner moves less than
// its radius in 0.02 s up to 2.5 units/s. Runners are pushed at that speed (above any limit the
// game gives them) straight and slanting into the line and the walls for five seconds; every
// one stays on its side of the line and inside the walls.
TEST(Tunneling, RunnersAtTopSpeedNeverPassALineOrAWall) {
    constexpr float TOP_SPEED = 2.5f;
    Scene scene;
    ASSERT_FALSE(PhysicsWorld::Of(scene).continuousCollision());
    Walls(scene);
    struct Runner {
        Ball ball;
        Vector2 heading;
        bool above;
    };
    std::vector<Runner> runners;
    for (int i = 0; i < 32; ++i) {
        float angle = static_cast<float>(i) * 11.25f + 3.0f;
        Vector2 heading{std::cos(angle * mathf::DEG2RAD), std::sin(angle * mathf::DEG2RAD)};
        bool above = i % 2 == 0;
        float x = -1.5f + 0.1f * static_cast<float>(i);
        Vector2 at{x, above ? 1.5f : -1.5f};
        Ball b = MakeBall(scene, "Runner" + std::to_string(i), at, 0.0f, heading * TOP_SPEED,
                          RUNNER_RADIUS);
        b.collider->bounciness = 1.0f;
        b.collider->friction = 0.0f;
        runners.push_back({b, heading, above});
    }
    HeadlessRunner run(scene);
    for (int frame = 0; frame < 300; ++frame) {
        // Kept at top speed, as an accelerating runner would be.
        for (Runner& r : runners) {
            Vector2 v = r.ball.body->velocity();
            float s = v.Magnitude();
            r.ball.body->SetVelocity(s > 1e-4f ? v * (TOP_SPEED / s) : r.heading * TOP_SPEED);
        }
        run.RunFrames(1);
        for (const Runner& r : runners) {
            Vector3 p = r.ball.object->transform().position();
            float lineY = 0.25f + 0.125f * p.x;
            ASSERT_EQ(p.y > lineY, r.above) << r.ball.object->name << " crossed the line";
            ASSERT_TRUE(std::fabs(p.x) < 2.0f && std::fabs(p.y) < 3.0f)
                << r.ball.object->name << " left the walls";
        }
    }
}

// Runners that fall do it with drag and weak gravity (they drop out of play): they never get fast
// enough to pass a line. A body dropped from high up under full gravity does get faster than
// the step allows; with continuous collision switched on it is still caught.
TEST(Tunneling, FallingBodiesStopOnALine) {
    struct Case {
        std::string name;
        float gravityScale;
        float drag;
        float height;
        bool continuous;
    };
    const std::vector<Case> cases = {
        {"runner's fall: gravity 0.75, drag 3, from the top of a stage", 0.75f, 3.0f, 7.0f, false},
        {"free fall from high up with continuous collision", 1.0f, 0.0f, 7.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        PhysicsWorld::Of(scene).SetContinuousCollision(c.continuous);
        MakeLine(scene, "Line", {{-1, 0}, {1, 0}});
        Ball ball = MakeBall(scene, "Runner", {0, c.height}, c.gravityScale, {}, RUNNER_RADIUS);
        ball.body->SetLinearDrag(c.drag);
        float fastest = 0.0f;
        HeadlessRunner run(scene);
        for (int frame = 0; frame < 600; ++frame) {
            run.RunFrames(1);
            fastest = std::max(fastest, ball.body->velocity().Magnitude());
            ASSERT_GT(ball.object->transform().position().y, 0.0f) << "passed the line";
        }
        EXPECT_NEAR(ball.object->transform().position().y, RUNNER_RADIUS, 0.005f);
        if (!c.continuous) {
            EXPECT_LT(fastest * Time::DEFAULT_FIXED_DELTA_TIME, RUNNER_RADIUS)
                << "the fall stays within what discrete steps catch";
        }
    }
}
