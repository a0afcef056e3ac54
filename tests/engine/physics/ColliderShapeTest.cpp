/*
 * Drops a ball onto colliders of many shapes and judges each shape by where the ball ends up.
 * Every case builds its solid through a factory that gets a fresh scene, then frames run and the
 * fixture count and ball height are read. Usable shapes must hold the ball at a known height;
 * degenerate ones must leave no fixture, so the ball falls past them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestKit.h"

using namespace physics_test;

namespace {

// Every solid below has its top at y = 0 over x = 0. The crenellated one also has a notch down
// to y = -0.3 over x = 0.4, which a convex hull would fill.
const std::vector<Vector2> CRENELLATED = {{-1, -1},       {1, -1},        {1, 0},     {0.6f, 0},
                                          {0.6f, -0.3f},  {0.2f, -0.3f},  {0.2f, 0},  {-0.2f, 0},
                                          {-0.2f, -0.3f}, {-0.6f, -0.3f}, {-0.6f, 0}, {-1, 0}};

// Works on its own copy, so CRENELLATED keeps its counter-clockwise order for the other cases; the
// result is wound clockwise.
std::vector<Vector2> Reversed(std::vector<Vector2> p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// The object's name matters: the degenerate cases count warnings that contain 'Solid'.
Collider2D* MakePolygon(Scene& s, std::vector<Vector2> points) {
    auto* p = s.CreateObject("Solid")->AddComponent<PolygonCollider2D>();
    p->points = std::move(points);
    return p;
}

}  // namespace

TEST(ColliderShape, BallRestsOnTopOfEachSolid) {
    struct Case {
        std::string name;
        std::function<Collider2D*(Scene&)> make;
        float dropX = 0.0f;
        float floorY = 0.0f;
    };
    const std::vector<Case> cases = {
        {"box",
         [](Scene& s) {
             Object* o = s.CreateObject("Solid");
             o->transform().SetPosition({0, -0.5f});
             auto* b = o->AddComponent<BoxCollider2D>();
             b->size = {2, 1};
             return b;
         }},
        {"box on a turned and scaled object",
         [](Scene& s) {
             Object* o = s.CreateObject("Solid");
             o->transform().SetPosition({0, -0.5f});
             // The quarter turn lays the scaled long side flat, leaving a height of 1, so the top
             // is at -0.5 + 0.5 = 0 as in the plain box case.
             o->transform().SetRotation(90);
             o->transform().SetLocalScale({2, 2, 1});
             auto* b = o->AddComponent<BoxCollider2D>();
             b->size = {0.5f, 1};  // 1 high and 2 wide once turned and scaled
             return b;
         }},
        {"convex polygon",
         [](Scene& s) {
             return MakePolygon(s, {{-1, -1}, {1, -1}, {0.5f, 0}, {-0.5f, 0}});
         }},
        {"concave polygon of twelve points", [](Scene& s) { return MakePolygon(s, CRENELLATED); }},
        {"concave polygon, into its notch", [](Scene& s) { return MakePolygon(s, CRENELLATED); },
         0.4f, -0.3f},
        {"concave polygon wound clockwise, into its notch",
         [](Scene& s) { return MakePolygon(s, Reversed(CRENELLATED)); }, 0.4f, -0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Collider2D* solid = c.make(scene);
        Ball ball = MakeBall(scene, "Ball", {c.dropX, 0.5f});
        RunFrames(scene, 90);
        // In the notch the ball's centre must settle at -0.3 + 0.1 + 0.01 = -0.19. A hull over the
        // notch would hold it near 0.11, far outside the tolerance.
        EXPECT_GE(solid->fixtureCount(), 1);
        // Polygons carry Box2D's 0.01 skin.
        EXPECT_NEAR(ball.object->transform().position().y, c.floorY + 0.1f + 0.01f, 0.01f);
        // The notch runs from x = 0.2 to 0.6 and the ball of radius 0.1 falls at 0.4, leaving 0.1
        // free on each side, so a sideways shift means that it struck something it should not.
        EXPECT_NEAR(ball.object->transform().position().x, c.dropX, 0.01f);
    }
}

// Box2D asserts on degenerate shapes; they must be refused before they reach it.
TEST(ColliderShape, DegenerateShapesMakeNoFixtureAndCatchNothing) {
    struct Case {
        std::string name;
        std::function<Collider2D*(Scene&)> make;
        bool warns = true;  // a line without segments is no mistake: it is being drawn
    };
    const std::vector<Case> cases = {
        {"box of zero size",
         [](Scene& s) {
             auto* b = s.CreateObject("Solid")->AddComponent<BoxCollider2D>();
             b->size = {0, 0};
             return b;
         }},
        {"polygon on one line",
         [](Scene& s) {
             return MakePolygon(s, {{-1, 0}, {0, 0}, {1, 0}});
         }},
        {"polygon of repeated points",
         [](Scene& s) {
             // The last two points lie only 1e-4 from the first, so nearly equal points must be
             // refused just like exact duplicates.
             return MakePolygon(s, {{0, 0}, {0, 0}, {1e-4f, 0}, {0, 1e-4f}});
         }},
        {"circle of radius 0",
         [](Scene& s) {
             auto* c = s.CreateObject("Solid")->AddComponent<CircleCollider2D>();
             c->radius = 0;
             return c;
         }},
        {"edge of one repeated point",
         [](Scene& s) {
             return MakeLine(s, "Solid", {{0, 0}, {0, 0}});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture starts before the solid is built, so it counts a warning whether it comes
        // during setup or in a later frame.
        engine::log::Capture capture;
        Scene scene;
        Collider2D* solid = c.make(scene);
        Ball ball = MakeBall(scene, "Ball", {0, 0.5f});
        RunFrames(scene, 30);
        EXPECT_EQ(solid->fixtureCount(), 0);
        // One warning in 30 frames: a refused shape must not be reported again on every step.
        EXPECT_EQ(capture.Count("'Solid'", engine::log::Level::Warn), c.warns ? 1 : 0);
        EXPECT_LT(ball.object->transform().position().y, -0.5f);
    }
}
