#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsTestKit.h"

using namespace physics_test;

TEST(PhysicsEvents, TriggerEnterAndExitReachEveryComponentOfBothObjectsOnce) {
    Heard zoneHeard, zoneDisabledHeard, runnerHeard;
    Scene scene;
    BoxCollider2D* zone = MakeZone(scene, "Zone", {0, 0}, {1, 1});
    zone->object().AddComponent<Listener>(zoneHeard);
    zone->object().AddComponent<Listener>(zoneDisabledHeard)->SetEnabled(false);
    Ball runner = MakeBall(scene, "Runner", {-1, 0}, 0.0f, {2, 0});
    runner.object->AddComponent<Listener>(runnerHeard);

    RunFrames(scene, 90);  // crosses the zone in half a second

    for (const Heard* h : {&zoneHeard, &zoneDisabledHeard}) {
        EXPECT_EQ(h->sequence, (std::vector<std::string>{"enter:Runner", "exit:Runner"}));
        EXPECT_EQ(h->lastOther, runner.collider);
    }
    EXPECT_EQ(runnerHeard.sequence, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
    EXPECT_EQ(runnerHeard.lastOther, zone);
    EXPECT_GT(runner.object->transform().position().x, 1.0f) << "a trigger does not stop anyone";
}

TEST(PhysicsEvents, CollisionEnterTellsBothSidesWhoHitWhomAndHow) {
    Heard ballHeard, lineHeard;
    Scene scene;
    EdgeCollider2D* line = MakeLine(scene, "Line", {{-1, 0}, {1, 0}});
    line->object().AddComponent<Listener>(lineHeard);
    Ball ball = MakeBall(scene, "Ball", {0, 1});
    ball.object->AddComponent<Listener>(ballHeard);

    ASSERT_GT(HeadlessRunner(scene).RunUntil([&] { return ballHeard.collisions > 0; }, 120), 0);
    RunFrames(scene, 60);  // resting on the line begins nothing new

    ASSERT_EQ(ballHeard.collisions, 1);
    ASSERT_EQ(lineHeard.collisions, 1);
    const Collision2D& b = ballHeard.lastCollision;
    EXPECT_EQ(b.collider, line);
    EXPECT_EQ(b.rigidbody, nullptr) << "the line has no Rigidbody2D";
    EXPECT_EQ(b.otherCollider, ball.collider);
    EXPECT_EQ(b.otherRigidbody, ball.body);
    ASSERT_GE(b.contactCount, 1);
    EXPECT_NEAR(b.normal().x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.normal().y, 1.0f, 1e-4f) << "the ball is pushed up, away from the line";
    EXPECT_NEAR(b.contacts[0].point.x, 0.0f, 1e-3f);
    EXPECT_NEAR(b.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_GT(b.relativeVelocity.y, 3.5f) << "seen from the falling ball the line comes up fast";

    const Collision2D& l = lineHeard.lastCollision;
    EXPECT_EQ(l.collider, ball.collider);
    EXPECT_EQ(l.rigidbody, ball.body);
    EXPECT_EQ(l.otherCollider, line);
    EXPECT_NEAR(l.normal().y, -1.0f, 1e-4f);
    EXPECT_NEAR(l.relativeVelocity.y, -b.relativeVelocity.y, 1e-4f);
}

// Colliders made of several fixtures (an edge's segments, a concave polygon's triangles) must
// still begin and end once as a pair.
TEST(PhysicsEvents, APairTouchingSeveralFixturesOfOneColliderIsOneEvent) {
    struct Case {
        std::string name;
        std::function<Collider2D*(Scene&)> makeTarget;
        Vector2 start;
        Vector2 velocity;
        float gravityScale;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"ball falling into the corner of a V-shaped line",
         [](Scene& s) {
             return MakeLine(s, "Target", {{-1, 1}, {0, 0}, {1, 1}});
         },
         {0, 1},
         {},
         1.0f,
         {"collision:Target"}},
        {"runner crossing the arms of a U-shaped trigger",
         [](Scene& s) {
             Object* o = s.CreateObject("Target");
             auto* p = o->AddComponent<PolygonCollider2D>();
             p->isTrigger = true;
             p->points = {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f},     {0.2f, 0.5f},
                          {0.2f, 0},   {-0.2f, 0}, {-0.2f, 0.5f}, {-1, 0.5f}};
             return p;
         },
         {-2, -0.25f},
         {2, 0},
         0.0f,
         {"enter:Target", "exit:Target"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard ballHeard, targetHeard;
        Scene scene;
        Collider2D* target = c.makeTarget(scene);
        target->object().AddComponent<Listener>(targetHeard);
        Ball ball = MakeBall(scene, "Ball", c.start, c.gravityScale, c.velocity);
        ball.object->AddComponent<Listener>(ballHeard);
        RunFrames(scene, 150);
        ASSERT_GT(target->fixtureCount(), 1) << "the case must really have several fixtures";
        std::vector<std::string> mirrored;
        for (const std::string& e : c.expected)
            mirrored.push_back(e.substr(0, e.find(':')) + ":Ball");
        EXPECT_EQ(ballHeard.sequence, c.expected);
        EXPECT_EQ(targetHeard.sequence, mirrored);
    }
}

// Box2D finds contacts of new fixtures in the next step; whichever side appears, both hear it.
TEST(PhysicsEvents, ColliderSwitchedOnInsideATriggerGetsItsEnterOnTheNextStep) {
    struct Case {
        std::string name;
        std::function<void(BoxCollider2D& zone, Ball& runner)> switchOff;
        std::function<void(BoxCollider2D& zone, Ball& runner)> switchOn;
    };
    const std::vector<Case> cases = {
        {"runner's collider enabled", [](auto&, Ball& r) { r.collider->SetEnabled(false); },
         [](auto&, Ball& r) { r.collider->SetEnabled(true); }},
        {"zone's collider enabled", [](BoxCollider2D& z, auto&) { z.SetEnabled(false); },
         [](BoxCollider2D& z, auto&) { z.SetEnabled(true); }},
        {"runner's object activated", [](auto&, Ball& r) { r.object->SetActive(false); },
         [](auto&, Ball& r) { r.object->SetActive(true); }},
        {"zone's object activated", [](BoxCollider2D& z, auto&) { z.object().SetActive(false); },
         [](BoxCollider2D& z, auto&) { z.object().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard zoneHeard, runnerHeard;
        Scene scene;
        BoxCollider2D* zone = MakeZone(scene, "Zone", {0, 0}, {1, 1});
        zone->object().AddComponent<Listener>(zoneHeard);
        Ball runner = MakeBall(scene, "Runner", {0.1f, 0}, 0.0f);
        runner.object->AddComponent<Listener>(runnerHeard);
        c.switchOff(*zone, runner);
        RunFrames(scene, 10);
        EXPECT_EQ(zoneHeard.enters + runnerHeard.enters, 0);

        c.switchOn(*zone, runner);
        RunFrames(scene, 2);
        EXPECT_EQ(zoneHeard.sequence, (std::vector<std::string>{"enter:Runner"}));
        EXPECT_EQ(runnerHeard.sequence, (std::vector<std::string>{"enter:Zone"}));
        RunFrames(scene, 30);
        EXPECT_EQ(zoneHeard.enters, 1) << "staying inside enters nothing more";
        EXPECT_EQ(zoneHeard.exits, 0);
    }
}

// Box2D ends the contacts of a fixture or body that goes away; the exit is delivered at the next
// dispatch to whichever side still exists and is active.
TEST(PhysicsEvents, LeavingATriggerWithoutMoving) {
    struct Case {
        std::string name;
        std::function<void(BoxCollider2D& zone, Ball& runner)> leave;
        int zoneExits;
        int runnerExits;
    };
    const std::vector<Case> cases = {
        {"runner's collider disabled", [](auto&, Ball& r) { r.collider->SetEnabled(false); }, 1, 1},
        {"runner's object deactivated", [](auto&, Ball& r) { r.object->SetActive(false); }, 1, 0},
        {"runner's rigidbody disabled: its collider turns static, and static meets static never",
         [](auto&, Ball& r) { r.body->SetEnabled(false); }, 1, 1},
        {"zone's collider disabled", [](BoxCollider2D& z, auto&) { z.SetEnabled(false); }, 1, 1},
        {"runner's object destroyed: it is gone, no exit is sent",
         [](auto&, Ball& r) { Destroy(r.object); }, 0, 0},
        {"runner's collider destroyed at once",
         [](auto&, Ball& r) { DestroyImmediate(r.collider); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard zoneHeard, runnerHeard;
        Scene scene;
        BoxCollider2D* zone = MakeZone(scene, "Zone", {0, 0}, {1, 1});
        zone->object().AddComponent<Listener>(zoneHeard);
        Ball runner = MakeBall(scene, "Runner", {0.1f, 0}, 0.0f);
        runner.object->AddComponent<Listener>(runnerHeard);
        RunFrames(scene, 4);
        ASSERT_EQ(zoneHeard.enters, 1);

        c.leave(*zone, runner);
        RunFrames(scene, 30);
        EXPECT_EQ(zoneHeard.exits, c.zoneExits);
        EXPECT_EQ(runnerHeard.exits, c.runnerExits);
        EXPECT_EQ(zoneHeard.enters, 1);
        if (c.zoneExits > 0) {
            EXPECT_EQ(zoneHeard.lastOther, runner.collider);
        }
    }
}

TEST(PhysicsEvents, TriggerFlagSwitchedAtRunTime) {
    Heard lineHeard;
    Scene scene;
    EdgeCollider2D* line = MakeLine(scene, "Line", {{-1, 0}, {1, 0}});
    line->object().AddComponent<Listener>(lineHeard);
    Ball first = MakeBall(scene, "First", {0, 0.5f});
    RunFrames(scene, 60);
    ASSERT_NEAR(first.object->transform().position().y, 0.1f, 0.02f) << "resting on the line";

    line->SetTrigger(true);
    RunFrames(scene, 30);
    EXPECT_LT(first.object->transform().position().y, -0.5f) << "fell through the trigger";
    EXPECT_EQ(lineHeard.sequence,
              (std::vector<std::string>{"collision:First", "enter:First", "exit:First"}));

    line->SetTrigger(false);
    Ball second = MakeBall(scene, "Second", {0, 0.5f});
    RunFrames(scene, 60);
    EXPECT_NEAR(second.object->transform().position().y, 0.1f, 0.02f) << "solid again";
    EXPECT_EQ(lineHeard.sequence.back(), "collision:Second");
}

// A hook may destroy objects whose events are still queued; those must be dropped, never read.
TEST(PhysicsEvents, HookDestroyingRunnersDuringDispatchDropsTheirPendingEvents) {
    struct KillZone : Component {
        int kills = 0;
        void OnTriggerEnter(Collider2D& other) override {
            ++kills;
            DestroyImmediate(&other.object());
        }
    };
    Heard zoneHeard;
    std::vector<Heard> runnersHeard(3);
    Scene scene;
    BoxCollider2D* zone = MakeZone(scene, "Zone", {0, 0}, {1, 2});
    auto* killer = zone->object().AddComponent<KillZone>();
    zone->object().AddComponent<Listener>(zoneHeard);
    for (int i = 0; i < 3; ++i) {
        // Side by side: all three enter in the same step.
        Ball r =
            MakeBall(scene, "Runner" + std::to_string(i), {-1, -0.5f + 0.5f * i}, 0.0f, {2, 0});
        r.object->AddComponent<Listener>(runnersHeard[static_cast<std::size_t>(i)]);
    }
    RunFrames(scene, 2);  // every collider has its body
    int bodiesBefore = scene.physics().bodyCount();
    RunFrames(scene, 60);

    EXPECT_EQ(killer->kills, 3);
    EXPECT_EQ(zoneHeard.exits, 0) << "destroyed runners send no exit";
    // A box meets a circle with the box first in the pair, so the zone's hook destroys each
    // runner before the runner's own turn: an object destroyed during dispatch hears nothing.
    for (const Heard& h : runnersHeard) {
        EXPECT_EQ(h.enters, 0);
        EXPECT_EQ(h.exits, 0);
    }
    EXPECT_EQ(scene.physics().bodyCount(), bodiesBefore - 3);
}
