/*
 * Checks how a Rigidbody2D moves its object, and how its physics body comes and goes with the
 * scene. The tests run a fixed number of frames and compare the result with numbers worked out
 * from 0.02 s steps: 60 frames are one second, or 50 steps. Tests with a case table make a fresh
 * scene per case, so no body or leftover time carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestKit.h"

using namespace physics_test;

namespace {

// Pushes its body every fixed step.
struct Pusher : Component {
    Vector2 force;
    // A step uses up the forces added before it, so a steady push has to be added again each time.
    // The object must carry a Rigidbody2D.
    void FixedUpdate() override { GetComponent<Rigidbody2D>()->AddForce(force); }
};

}  // namespace

// One second (50 steps of 0.02 s) of a lone body under each setting.
TEST(Rigidbody, ForcesDragAndGravityScale) {
    struct Case {
        std::string name;
        float gravityScale;
        float linearDrag;
        float mass;
        Vector2 startVelocity;
        Vector2 force;
        Vector2 expectedVelocity;
    };
    // For the drag case: (1/1.02)^50 leaves about 0.37 of the start speed. With force 1 and drag 1
    // the speed follows v = (v + 0.02) / 1.02 towards 1, which after 50 steps gives 1 - 0.37,
    // about 0.63, within the 0.02 allowed around 0.62.
    const float steps = 50.0f;
    const std::vector<Case> cases = {
        {"gravity scale 0 keeps a body still", 0, 0, 1, {}, {}, {0, 0}},
        {"gravity pulls at 9.81", 1, 0, 1, {}, {}, {0, -9.81f}},
        {"gravity scale 0.5 pulls half as hard", 0.5f, 0, 1, {}, {}, {0, -4.905f}},
        {"without drag a body keeps its speed", 0, 0, 1, {1, 0}, {}, {1, 0}},
        {"drag 1 slows it by 1/(1 + 0.02) a step",
         0,
         1,
         1,
         {1, 0},
         {},
         {std::pow(1 / 1.02f, steps), 0}},
        {"force 2 on mass 2 gains 1 unit/s a second", 0, 0, 2, {}, {2, 0}, {1, 0}},
        {"force against drag", 0, 1, 1, {}, {0, 1}, {0, 0.62f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Ball ball = MakeBall(scene, "Ball", {0, 0}, c.gravityScale, c.startVelocity);
        ball.body->SetLinearDrag(c.linearDrag);
        ball.body->SetMass(c.mass);
        ball.object->AddComponent<Pusher>()->force = c.force;
        RunFrames(scene, 60);
        EXPECT_NEAR(ball.body->velocity().x, c.expectedVelocity.x, 0.02f);
        // One step of full gravity adds 0.196 units/s, so a step too many or too few would show in
        // the gravity cases.
        EXPECT_NEAR(ball.body->velocity().y, c.expectedVelocity.y, 0.02f);
        // Holds for the first case alone: with no force, gravity or speed the position must not
        // drift even by rounding, hence the exact comparison.
        if (c.expectedVelocity == Vector2{} && c.startVelocity == Vector2{}) {
            EXPECT_EQ(ball.object->transform().position(), Vector3{});
        }
    }
}

// Box2D moves a body at most MAX_STEP_DISTANCE a step, whatever pulls it.
TEST(Rigidbody, SpeedIsCappedAtTheLongestStep) {
    Scene scene;
    Ball ball = MakeBall(scene, "Ball", {0, 0}, 2.0f);
    RunFrames(scene, 30);  // 0.5 s under twice the gravity: 9.81 units/s, below the cap
    EXPECT_NEAR(ball.body->velocity().y, -9.81f, 0.05f);
    // Each step adds 19.62 * 0.02 = 0.39 units/s, so the 26th would bring 10.2; the cap holds from
    // there on.
    RunFrames(scene, 30);
    const float cap = PhysicsWorld::MAX_STEP_DISTANCE / Time::DEFAULT_FIXED_DELTA_TIME;
    EXPECT_NEAR(cap, 10.0f, 1e-4f);
    EXPECT_NEAR(ball.body->velocity().y, -cap, 0.01f);
    Vector3 before = ball.object->transform().position();
    RunFrames(scene, 3);  // 0.05 s: 2 or 3 steps
    float fell = before.y - ball.object->transform().position().y;
    EXPECT_LE(fell, 3 * PhysicsWorld::MAX_STEP_DISTANCE + 1e-4f);
    EXPECT_GE(fell, 2 * PhysicsWorld::MAX_STEP_DISTANCE - 1e-4f);
}

TEST(Rigidbody, ForceAccumulatesUntilTheNextStepImpulseActsAtOnce) {
    Scene scene;
    Ball ball = MakeBall(scene, "Ball", {0, 0}, 0.0f);
    ball.body->SetMass(0.5f);
    // First frame: 1/60 s, no step yet. Both pushes wait for the step of the second frame.
    RunFrames(scene, 1);
    ball.body->AddForce({1, 0});
    ball.body->AddForce({1, 0});
    EXPECT_EQ(ball.body->velocity(), Vector2{});
    RunFrames(scene, 1);
    EXPECT_NEAR(ball.body->velocity().x, 2 * 0.02f / 0.5f, 1e-5f);
    RunFrames(scene, 10);
    EXPECT_NEAR(ball.body->velocity().x, 2 * 0.02f / 0.5f, 1e-5f) << "a step clears the force";

    // An impulse skips the time factor: 1 / 0.5 = 2 units/s, read before any further frame runs.
    ball.body->AddForce({0, 1}, ForceMode2D::Impulse);
    EXPECT_NEAR(ball.body->velocity().y, 2.0f, 1e-5f);
}

TEST(Rigidbody, MovingTheTransformTeleportsTheBody) {
    Scene scene;
    Ball ball = MakeBall(scene, "Ball", {0, 0}, 0.0f);
    RunFrames(scene, 2);
    ball.object->transform().SetPosition({3, 1, 5});
    ball.object->transform().SetRotation(90);
    RunFrames(scene, 2);
    EXPECT_NEAR(ball.body->position().x, 3, 1e-5f);
    EXPECT_NEAR(ball.body->position().y, 1, 1e-5f);
    EXPECT_NEAR(ball.body->rotation(), 90, 1e-3f);
    EXPECT_EQ(ball.object->transform().position().z, 5) << "physics keeps the depth";

    // A static line moved out from under a falling ball no longer catches it.
    EdgeCollider2D* line = MakeLine(scene, "Line", {{-1, -1}, {1, -1}});
    Ball falling = MakeBall(scene, "Falling", {0, 0});
    RunFrames(scene, 2);
    line->object().transform().SetPosition({5, 0});
    RunFrames(scene, 40);
    // In 0.7 s the ball falls about 2.5; held by the line it would have stopped near -0.9.
    EXPECT_LT(falling.object->transform().position().y, -1.5f);
}

TEST(Rigidbody, KinematicBodyMovesItsObject) {
    Scene scene;
    // Gravity stays at full scale here: a dynamic body would drop about 5 units in the second,
    // while a kinematic one follows its velocity alone.
    Ball platform = MakeBall(scene, "Platform", {0, 0});
    platform.body->SetBodyType(RigidbodyType2D::Kinematic);
    platform.body->SetVelocity({1, 0});
    RunFrames(scene, 60);
    EXPECT_NEAR(platform.object->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(platform.object->transform().position().y, 0.0f, 1e-6f) << "no gravity";
}

// Bodies follow their objects: what leaves the scene leaves physics.
TEST(Rigidbody, BodyFollowsActivationAndDestruction) {
    struct Case {
        std::string name;
        std::function<void(Scene&, EdgeCollider2D& line)> remove;
        std::function<void(Scene&, EdgeCollider2D& line)> restore;  // may be empty
    };
    const std::vector<Case> cases = {
        {"deactivated and reactivated", [](Scene&, auto& l) { l.object().SetActive(false); },
         [](Scene&, auto& l) { l.object().SetActive(true); }},
        {"collider disabled and enabled", [](Scene&, auto& l) { l.SetEnabled(false); },
         [](Scene&, auto& l) { l.SetEnabled(true); }},
        {"destroyed at the end of the frame", [](Scene& s, auto& l) { s.Destroy(&l.object()); },
         nullptr},
        {"destroyed at once", [](Scene& s, auto& l) { s.DestroyImmediate(&l.object()); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        EdgeCollider2D* line = MakeLine(scene, "Line", {{-1, 0}, {1, 0}});
        Ball first = MakeBall(scene, "First", {0, 0.5f});
        RunFrames(scene, 60);
        // The ball rests with its centre a radius of 0.1 above the line, plus a small contact gap.
        // This is an assert because the later checks mean nothing unless the line held the ball
        // first.
        ASSERT_NEAR(first.object->transform().position().y, 0.11f, 0.01f);
        // The line counts too: a collider without a Rigidbody2D still gets a body.
        ASSERT_EQ(engine::PhysicsWorld::Of(scene).bodyCount(), 2);

        // The line may be gone after this call or the frames that follow. Its pointer is used
        // again only by a restore, and the destroying cases have none.
        c.remove(scene, *line);
        RunFrames(scene, 30);
        EXPECT_EQ(engine::PhysicsWorld::Of(scene).bodyCount(), 1);
        EXPECT_LT(first.object->transform().position().y, -0.5f) << "nothing holds the ball";
        if (!c.restore)
            continue;

        c.restore(scene, *line);
        // The first ball is already below the line and goes on falling, so it still counts as a
        // body but cannot show that the line is back.
        Ball second = MakeBall(scene, "Second", {0, 0.5f});
        RunFrames(scene, 60);
        EXPECT_EQ(engine::PhysicsWorld::Of(scene).bodyCount(), 3);
        EXPECT_NEAR(second.object->transform().position().y, 0.11f, 0.01f) << "the line is back";
    }
}

TEST(Rigidbody, ReactivatedBodyStartsAtRestWhereItsObjectIs) {
    Scene scene;
    Ball ball = MakeBall(scene, "Ball", {0, 0}, 0.0f, {1, 0});
    RunFrames(scene, 30);
    ball.object->SetActive(false);
    EXPECT_EQ(engine::PhysicsWorld::Of(scene).bodyCount(), 0);
    // Moved while no body exists, so the new one must take its place from the transform. The
    // counts around this change without a frame being run.
    ball.object->transform().SetPosition({-2, 3});
    ball.object->SetActive(true);
    EXPECT_EQ(engine::PhysicsWorld::Of(scene).bodyCount(), 1);
    EXPECT_EQ(ball.body->velocity(), Vector2{});
    RunFrames(scene, 30);
    // Exact, since a body at rest without gravity must not move; the old speed would have carried
    // it 0.5 to the right.
    EXPECT_EQ(ball.object->transform().position(), (Vector3{-2, 3, 0}));
}

// A compound body: colliders on the object or below it ride on the nearest Rigidbody2D. Here the
// only part over the line is a circle at (1, 0) from the body, so the body rests only if that
// circle is part of it.
TEST(Rigidbody, CollidersRideOnTheNearestRigidbodyAbove) {
    struct Case {
        std::string name;
        std::function<Collider2D*(Scene&, Object& root)> build;
    };
    const std::vector<Case> cases = {
        {"collider on a child",
         [](Scene& s, Object& root) {
             Object* child = s.CreateObject("Child", &root);
             child->transform().SetLocalPosition({1, 0});
             auto* c = child->AddComponent<CircleCollider2D>();
             c->radius = 0.1f;
             // Without fixed rotation the body could roll about the circle and swing the root up
             // or down, and the root's height would no longer tell where the circle is.
             root.AddComponent<Rigidbody2D>()->SetFixedRotation(true);
             return c;
         }},
        {"collider added before the rigidbody, shifted by its offset",
         [](Scene&, Object& root) {
             auto* c = root.AddComponent<CircleCollider2D>();
             c->radius = 0.1f;
             c->offset = {1, 0};
             root.AddComponent<Rigidbody2D>()->SetFixedRotation(true);
             return c;
         }},
        {"collider on a scaled grandchild",
         [](Scene& s, Object& root) {
             root.AddComponent<Rigidbody2D>()->SetFixedRotation(true);
             Object* mid = s.CreateObject("Mid", &root);
             mid->transform().SetLocalPosition({0.5f, 0});
             Object* leaf = s.CreateObject("Leaf", mid);
             leaf->transform().SetLocalPosition({0.5f, 0});
             // Scale 2 on radius 0.05 gives the same 0.1 circle as the other cases. The offsets
             // 0.5 + 0.5 put it at x 1, below a middle object that has no body.
             leaf->transform().SetLocalScale({2, 2, 1});
             auto* c = leaf->AddComponent<CircleCollider2D>();
             c->radius = 0.05f;
             return c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        // Starts at x 0.5, so nothing lies under the root itself at x 0.
        MakeLine(scene, "Line", {{0.5f, 0}, {1.5f, 0}});
        Object* root = scene.CreateObject("Root");
        root->transform().SetPosition({0, 1});
        Collider2D* collider = c.build(scene, *root);
        RunFrames(scene, 90);
        EXPECT_EQ(collider->attachedRigidbody(), root->GetComponent<Rigidbody2D>());
        EXPECT_EQ(engine::PhysicsWorld::Of(scene).bodyCount(), 2)
            << "the root's body and the line's";
        EXPECT_NEAR(root->transform().position().y, 0.11f, 0.01f);
        EXPECT_NEAR(root->transform().position().x, 0.0f, 0.01f);
    }
}
