/*
 * Tests line colliders against a ball: bounces from either side, lines changed while a ball rests
 * on them, and a line on a moved and scaled object. The bounce test steps until a listener hears
 * the first collision, then compares the speed before and after the hit. The other tests let the
 * balls fall or settle and read their heights, which add the ball's radius and the line's own
 * thickness to the line's position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestKit.h"

using namespace physics_test;

// A line is two-sided: whatever side a ball comes from, it bounces back to that side. The
// runner-speed cases also fail if the restitution threshold swallows slow bounces.
TEST(EdgeBounce, BallBouncesBackOffEitherSideOfALine) {
    struct Case {
        std::string name;
        Vector2 start;
        Vector2 velocity;
        float gravityScale;
    };
    const std::vector<Case> cases = {
        {"dropped from above", {0, 1}, {0, 0}, 1.0f},
        {"thrown up from below", {0, -1}, {0, 6}, 1.0f},
        {"runner speed from above", {0, 0.5f}, {0, -1}, 0.0f},
        {"runner speed from below", {0, -0.5f}, {0, 1}, 0.0f},
        {"runner speed, slanting in from below", {-0.3f, -0.4f}, {0.6f, 0.8f}, 0.0f},
    };
    constexpr float BOUNCINESS = 0.8f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared ahead of the scene so that it outlives the listener that writes to it.
        Heard heard;
        Scene scene;
        MakeLine(scene, "Line", {{-3, 0}, {3, 0}});
        Ball ball = MakeBall(scene, "Ball", c.start, c.gravityScale, c.velocity);
        ball.collider->bounciness = BOUNCINESS;
        ball.object->AddComponent<Listener>(heard);
        // Multiplying y by side mirrors the cases from below, so a positive distance or speed
        // means the side the ball started on and one set of checks serves all cases.
        const float side = c.start.y > 0 ? 1.0f : -1.0f;

        HeadlessRunner runner(scene);
        float nearest = 1e9f;
        // The predicate also records the closest approach on every frame, so a ball that slips
        // through before a collision is heard still shows up in nearest.
        int frames = runner.RunUntil(
            [&] {
                nearest = std::min(nearest, side * ball.object->transform().position().y);
                return heard.collisions > 0;
            },
            120);
        ASSERT_GT(frames, 0) << "the ball never reached the line";
        // By now the body's velocity has already been turned round by the bounce, so the approach
        // speed has to come from the recorded collision.
        float incoming = std::fabs(heard.lastCollision.relativeVelocity.y);
        float outgoing = side * ball.body->velocity().y;
        // At runner speed the bound is about 0.8 * 1 - 0.25 = 0.55, and 0.8 * 0.8 - 0.25 = 0.39
        // for the slanting ball, so a ball that merely stops at the line fails.
        EXPECT_GT(outgoing, BOUNCINESS * incoming - 0.25f)
            << "it must leave the line about as fast as it came (in " << incoming << ")";

        float farthest = 0.0f;
        for (int i = 0; i < 20; ++i) {
            runner.RunFrames(1);
            float d = side * ball.object->transform().position().y;
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        EXPECT_GT(nearest, 0.05f) << "it never crosses the line";
        EXPECT_GT(farthest, 0.2f) << "it went back the way it came";
    }
}

// Redrawing a line moves its fixtures at once; a ball resting on it settles where the new line is.
TEST(EdgeBounce, LineRedrawnAtRunTime) {
    struct Case {
        std::string name;
        std::vector<Vector2> points;
        float edgeRadius;
        float restingY;
    };
    constexpr float R = 0.1f;  // ball radius
    // The thin edge's own radius: Box2D's polygon skin of 0.01 of its lengths.
    constexpr float SKIN = 0.01f / PhysicsWorld::LENGTH_SCALE;
    // An explicit edge radius takes the place of the skin, so the thickened line holds the ball at
    // 0.1 + 0.2 = 0.3. In the last two cases nothing is left under x = 0 but the floor at y = -2.
    const std::vector<Case> cases = {
        {"moved down", {{-1, -1}, {1, -1}}, 0.0f, -1.0f + R + SKIN},
        {"thickened", {{-1, 0}, {1, 0}}, 0.2f, R + 0.2f},
        {"moved aside: the ball drops to the floor", {{2, 0}, {3, 0}}, 0.0f, -2.0f + R + SKIN},
        {"left with one point: no segment", {{0, 0}}, 0.0f, -2.0f + R + SKIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        MakeLine(scene, "Floor", {{-3, -2}, {3, -2}});
        EdgeCollider2D* line = MakeLine(scene, "Line", {{-1, 0}, {1, 0}});
        Ball ball = MakeBall(scene, "Ball", {0, 0.5f});
        RunFrames(scene, 90);
        // The ball must first be at rest on the old line, or the later height would say nothing
        // about the redraw.
        ASSERT_NEAR(ball.object->transform().position().y, R + SKIN, 0.002f);

        line->SetPoints(c.points);
        line->SetEdgeRadius(c.edgeRadius);
        RunFrames(scene, 120);
        EXPECT_NEAR(ball.object->transform().position().y, c.restingY, 0.002f);
    }
}

TEST(EdgeBounce, LineShapeFollowsItsObjectsScaleAndPose) {
    Scene scene;
    Object* o = scene.CreateObject("Line");
    o->transform().SetPosition({0.5f, -1});
    o->transform().SetLocalScale({2, 2, 1});
    auto* line = o->AddComponent<EdgeCollider2D>();
    line->points = {{-1, 0}, {1, 0}};  // x in [-1.5, 2.5] in the world
    line->edgeRadius = 0.05f;          // 0.1 in the world
    // At x = 2.3 this ball would miss the unscaled line, which would end at 0.5 + 1 = 1.5. Landing
    // at -1 + 0.1 + 0.1 = -0.8 shows that both length and radius were scaled.
    Ball inside = MakeBall(scene, "Inside", {2.3f, 0});
    Ball outside = MakeBall(scene, "Outside", {-1.7f, 0});
    RunFrames(scene, 90);
    EXPECT_NEAR(inside.object->transform().position().y, -1 + 0.1f + 0.1f, 0.01f);
    EXPECT_LT(outside.object->transform().position().y, -2.0f) << "past the scaled line's end";
}
