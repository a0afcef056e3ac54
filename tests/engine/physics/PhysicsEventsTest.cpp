/*
 * Checks which physics events a scene delivers, to whom, in what order and how often. The tests
 * place zones, lines and balls in a scene, attach Listener components that write into Heard
 * records, run frames and compare what was recorded. Enter and exit events stand for a pair of
 * colliders, however many fixtures touch. They normally go out when a step's events are
 * dispatched, but DestroyImmediate sends the exits of a collider during the call itself, even from
 * inside another hook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/physics/PhysicsTestKit.h"

using namespace physics_test;

TEST(PhysicsEvents, TriggerEnterAndExitReachEveryComponentOfBothObjectsOnce) {
    Heard zoneHeard, zoneDisabledHeard, runnerHeard;
    Scene scene;
    BoxCollider2D* zone = MakeZone(scene, "Zone", {0, 0}, {1, 1});
    zone->object().AddComponent<Listener>(zoneHeard);
    // Disabling a component does not mute its trigger events as long as its object is active, so
    // this record must match that of the enabled listener exactly.
    zone->object().AddComponent<Listener>(zoneDisabledHeard)->SetEnabled(false);
    // Gravity scale 0 keeps the runner at y = 0, so its start velocity alone carries it through
    // the zone and out on the far side.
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
    // These frames come after the first hit, so a contact reported again on each step would raise
    // the counts above 1.
    RunFrames(scene, 60);  // resting on the line begins nothing new

    ASSERT_EQ(ballHeard.collisions, 1);
    ASSERT_EQ(lineHeard.collisions, 1);
    // In a Collision2D, collider and rigidbody are the thing that was hit, while otherCollider and
    // otherRigidbody belong to the listener's own side. The line's record below therefore holds
    // the same contact with the roles swapped and the normal and relative velocity negated.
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
    // The relative velocity is the other side's minus one's own: the line stands still and the
    // ball falls, so 0 - (-v) gives a positive y.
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
             // The ball drops straight into the corner at the origin and touches both segments,
             // which are separate fixtures, yet only one collision may be heard.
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
             // The gap between the arms spans x from -0.2 to 0.2 above y = 0. The runner passes
             // below it at y = -0.25, so it stays inside the polygon while moving from one
             // triangle to the next. Counting by fixture would report extra enters and exits on
             // the way.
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
        // The target must hear the same kinds of event in the same order, with the ball as the
        // other side: "enter:Target" becomes "enter:Ball".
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
        // Switched off before the first frame, so the two never meet as active colliders and the
        // enter checked later can come only from switching back on.
        c.switchOff(*zone, runner);
        RunFrames(scene, 10);
        EXPECT_EQ(zoneHeard.enters + runnerHeard.enters, 0);

        c.switchOn(*zone, runner);
        // The runner sits inside the zone without moving, so the new contact must arise from the
        // switch alone, with no motion to bring it about.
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
    // The two numbers are the exits heard by the zone and by the runner. Disabling a collider or
    // losing the rigidbody leaves both objects able to listen, so each hears one. A deactivated or
    // destroyed runner hears none, and neither does a runner whose own collider is destroyed,
    // although its object and listener remain.
    const std::vector<Case> cases = {
        {"runner's collider disabled", [](auto&, Ball& r) { r.collider->SetEnabled(false); }, 1, 1},
        {"runner's object deactivated", [](auto&, Ball& r) { r.object->SetActive(false); }, 1, 0},
        {"runner's rigidbody disabled: its collider turns static, and static meets static never",
         [](auto&, Ball& r) { r.body->SetEnabled(false); }, 1, 1},
        {"zone's collider disabled", [](BoxCollider2D& z, auto&) { z.SetEnabled(false); }, 1, 1},
        {"runner's object destroyed: the zone hears it leave, the runner hears nothing",
         [](auto&, Ball& r) { Destroy(r.object); }, 1, 0},
        {"runner's collider destroyed at once",
         [](auto&, Ball& r) { DestroyImmediate(r.collider); }, 1, 0},
        {"runner's rigidbody destroyed: its collider turns static and leaves",
         [](auto&, Ball& r) { Destroy(r.body); }, 1, 1},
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
        // The enter has to be on record first, since an exit is owed only to a pair that has
        // begun.
        ASSERT_EQ(zoneHeard.enters, 1);

        c.leave(*zone, runner);
        // Far more frames than the exit needs, so that a repeated exit or a second enter would be
        // caught by the counts.
        RunFrames(scene, 30);
        EXPECT_EQ(zoneHeard.exits, c.zoneExits);
        EXPECT_EQ(runnerHeard.exits, c.runnerExits);
        EXPECT_EQ(zoneHeard.enters, 1);
        if (c.zoneExits > 0) {
            // Only the address is compared, because in the destroy cases the collider may no
            // longer exist.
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

    // The ball is touching the line at this moment, so the switch has to close the running
    // collision before a trigger contact can begin; the sequence below fixes that order.
    line->SetTrigger(true);
    RunFrames(scene, 30);
    EXPECT_LT(first.object->transform().position().y, -0.5f) << "fell through the trigger";
    EXPECT_EQ(lineHeard.sequence,
              (std::vector<std::string>{"collision:First", "collision-exit:First", "enter:First",
                                        "exit:First"}))
        << "turning into a trigger ends the touch; the falling ball then passes through";

    line->SetTrigger(false);
    // A new ball is needed because the first is already below the line and cannot land on it
    // again.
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
            // Removes the whole object, its collider and listener included, while the dispatch is
            // still running, so other must not be used after this call.
            DestroyImmediate(&other.object());
        }
    };
    Heard zoneHeard;
    // Sized once before any listener is attached: the listeners write into these elements, and
    // growing the vector later could move them.
    std::vector<Heard> runnersHeard(3);
    Scene scene;
    BoxCollider2D* zone = MakeZone(scene, "Zone", {0, 0}, {1, 2});
    auto* killer = zone->object().AddComponent<KillZone>();
    zone->object().AddComponent<Listener>(zoneHeard);
    // The runners start at y = -0.5, 0 and 0.5, all within the zone's height of 2 and too far
    // apart to touch one another.
    for (int i = 0; i < 3; ++i) {
        // Side by side: all three enter in the same step.
        Ball r =
            MakeBall(scene, "Runner" + std::to_string(i), {-1, -0.5f + 0.5f * i}, 0.0f, {2, 0});
        r.object->AddComponent<Listener>(runnersHeard[static_cast<std::size_t>(i)]);
    }
    RunFrames(scene, 2);  // every collider has its body
    // Taken while the runners are still short of the zone, whose near side is at x = -0.5, so the
    // count includes all three of their bodies.
    int bodiesBefore = engine::PhysicsWorld::Of(scene).bodyCount();
    RunFrames(scene, 60);

    EXPECT_EQ(killer->kills, 3);
    EXPECT_EQ(zoneHeard.exits, 0) << "destroyed runners send no exit";
    // A box meets a circle with the box first in the pair, so the zone's hook destroys each
    // runner before the runner's own turn: an object destroyed during dispatch hears nothing.
    for (const Heard& h : runnersHeard) {
        EXPECT_EQ(h.enters, 0);
        EXPECT_EQ(h.exits, 0);
    }
    // Each kill must take the runner's body out of the physics world as well as its object out of
    // the scene.
    EXPECT_EQ(engine::PhysicsWorld::Of(scene).bodyCount(), bodiesBefore - 3);
}

// Goals count the runners that leave them: a destroyed runner still leaves, and a destroyed goal
// lets its runners go. The exit arrives during the destroy, while the destroyed collider can
// still be looked at.
TEST(PhysicsEvents, DestroyedCollidersLeaveTheirTriggersAtOnce) {
    Heard zoneHeard, runnerHeard;
    Scene scene;
    BoxCollider2D* zone = MakeZone(scene, "Zone", {0, 0}, {1, 1});
    zone->object().AddComponent<Listener>(zoneHeard);
    Ball runner = MakeBall(scene, "Runner", {0.1f, 0}, 0.0f);
    runner.object->AddComponent<Listener>(runnerHeard);
    // Stands 0.3 from the runner, more than their two radii of 0.1 together, so the balls do not
    // collide. It stays in the zone after the runner is gone and becomes the witness for the
    // zone's own destruction.
    Ball other = MakeBall(scene, "Other", {-0.2f, 0}, 0.0f);
    RunFrames(scene, 4);
    ASSERT_EQ(zoneHeard.enters, 2);

    DestroyImmediate(runner.object);
    // Checked with no frame in between, so the exit can only have been delivered inside
    // DestroyImmediate.
    EXPECT_EQ(zoneHeard.sequence.back(), "exit:Runner") << "heard during the destroy";
    EXPECT_TRUE(zoneHeard.lastOtherWasDestroyed);
    EXPECT_EQ(runnerHeard.exits, 0) << "the destroyed side hears nothing more";

    // Attached after the ball has already entered, so this record starts empty and must end up
    // holding the exit alone.
    Heard otherHeard;
    other.object->AddComponent<Listener>(otherHeard);
    // Unlike DestroyImmediate above, Destroy is given one frame to take effect before the exit is
    // checked.
    Destroy(&zone->object());
    RunFrames(scene, 1);
    EXPECT_EQ(otherHeard.sequence, (std::vector<std::string>{"exit:Zone"}));
    EXPECT_TRUE(otherHeard.lastOtherWasDestroyed);
    RunFrames(scene, 10);
    // The single exit is still the one from the runner: a destroyed zone is not told that the
    // remaining ball has left it.
    EXPECT_EQ(zoneHeard.exits, 1);
    EXPECT_EQ(otherHeard.exits, 1) << "one exit, not one per frame";
}

// A ball that rolls off a line, one that is lifted off, and a line destroyed under a ball: each
// side hears the contact end once.
TEST(PhysicsEvents, CollisionExitWhenTheTouchEnds) {
    struct Case {
        std::string name;
        std::function<void(Ball& ball, EdgeCollider2D& line)> part;
        bool lineSurvives;
    };
    const std::vector<Case> cases = {
        {"ball lifted away",
         [](Ball& b, auto&) {
             b.body->SetVelocity({0, 3});
         },
         true},
        {"ball's collider disabled", [](Ball& b, auto&) { b.collider->SetEnabled(false); }, true},
        {"line destroyed", [](auto&, EdgeCollider2D& l) { Destroy(&l.object()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard ballHeard, lineHeard;
        Scene scene;
        EdgeCollider2D* line = MakeLine(scene, "Line", {{-1, 0}, {1, 0}});
        line->object().AddComponent<Listener>(lineHeard);
        Ball ball = MakeBall(scene, "Ball", {0, 0.3f});
        ball.object->AddComponent<Listener>(ballHeard);
        RunFrames(scene, 60);
        ASSERT_EQ(ballHeard.collisions, 1);
        ASSERT_EQ(ballHeard.collisionExits, 0) << "resting on the line";

        c.part(ball, *line);
        // Without gravity the lifted ball keeps rising. Otherwise it could fall back onto the
        // line, and that second touch would add events after the exit being checked.
        PhysicsWorld::Of(scene).SetGravity({0, 0});
        RunFrames(scene, 30);
        EXPECT_EQ(ballHeard.collisionExits, 1);
        EXPECT_EQ(ballHeard.sequence.back(), "collision-exit:Line");
        EXPECT_EQ(ballHeard.lastOtherWasDestroyed, !c.lineSurvives);
        // When the line is destroyed its listener goes with it, so only the ball's record is
        // checked in that case.
        if (c.lineSurvives) {
            EXPECT_EQ(lineHeard.collisionExits, 1);
        }
    }
}

// Category and mask bits: a ball whose mask leaves out the lines' category falls through them,
// a trigger that does not look for runners never hears one, and a filter set at run time takes
// effect at once.
TEST(PhysicsEvents, CollisionFilteringByCategoryAndMask) {
    constexpr int RUNNERS = 0x0002;
    constexpr int LINES = 0x0004;
    Heard zoneHeard;
    Scene scene;
    EdgeCollider2D* line = MakeLine(scene, "Line", {{-3, 0}, {3, 0}});
    line->categoryBits = LINES;
    Ball blocked = MakeBall(scene, "Blocked", {-1, 0.5f});
    blocked.collider->categoryBits = RUNNERS;
    Ball ghost = MakeBall(scene, "Ghost", {1, 0.5f});
    ghost.collider->categoryBits = RUNNERS;
    // 0xFFFF & ~0x0004 = 0xFFFB: the ghost meets every category except the lines.
    ghost.collider->maskBits = 0xFFFF & ~LINES;
    // Covers y from -1.5 to -0.5 below the line, right in the ghost's path. The ghost's mask would
    // accept the zone, but a contact needs both sides to agree, and the zone's mask 0x0004 shares
    // no bit with the runner category 0x0002.
    BoxCollider2D* zone = MakeZone(scene, "Zone", {0, -1}, {8, 1});
    zone->maskBits = LINES;  // looks for lines only
    zone->object().AddComponent<Listener>(zoneHeard);
    RunFrames(scene, 60);
    EXPECT_GT(blocked.object->transform().position().y, 0.05f) << "rests on the line";
    EXPECT_LT(ghost.object->transform().position().y, -2.0f) << "fell through";
    EXPECT_EQ(zoneHeard.enters, 0) << "the ghost fell through the zone unseen";

    // The ball is resting on the line here, so the new filter has to break a contact that already
    // exists, not just prevent new ones.
    blocked.collider->SetFilter(RUNNERS, 0xFFFF & ~LINES);
    RunFrames(scene, 60);
    EXPECT_LT(blocked.object->transform().position().y, -2.0f) << "the new mask lets it drop";
}

TEST(PhysicsEvents, OverlapQueriesFindCollidersByShapeAndCategory) {
    Scene scene;
    BoxCollider2D* zone = MakeZone(scene, "Zone", {0, 0}, {2, 2});
    zone->categoryBits = 0x0002;
    Ball ball = MakeBall(scene, "Ball", {3, 0}, 0.0f, {}, 0.5f);
    EdgeCollider2D* line = MakeLine(scene, "Line", {{-5, 3}, {5, 3}}, 0.1f);
    // The colliders need their bodies and fixtures in the physics world before a query can find
    // them.
    RunFrames(scene, 2);
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    struct Case {
        std::string name;
        std::vector<Collider2D*> found;
        std::vector<Collider2D*> expected;
    };
    // The queries run while this table is being built. The zone spans -1 to 1 on both axes, and
    // the ball spans x from 2.5 to 3.5. The wide box covers x from 0.95 to 2.55 and so just
    // reaches both; the narrow one covers 1.55 to 1.95 and reaches neither. The flat box by the
    // corner has its lower side at y = 1.2, above the zone. Turned by 45 degrees, its end moves to
    // about 1.3 - 0.5 * 0.707 = 0.95 on both axes, inside the corner.
    const std::vector<Case> cases = {
        {"point inside the zone", world.OverlapPoint({0.9f, 0.9f}), {zone}},
        {"point just outside the zone", world.OverlapPoint({1.1f, 0.0f}), {}},
        {"point inside the ball", world.OverlapPoint({3.4f, 0.0f}), {ball.collider}},
        {"point on the thick line", world.OverlapPoint({0.0f, 3.05f}), {line}},
        {"point, zone's category masked out", world.OverlapPoint({0, 0}, 0x0001), {}},
        {"box over zone and ball",
         world.OverlapBox({1.75f, 0}, {1.6f, 0.5f}),
         {zone, ball.collider}},
        {"box between them", world.OverlapBox({1.75f, 0}, {0.4f, 0.4f}), {}},
        {"box by the zone's corner", world.OverlapBox({1.3f, 1.3f}, {1.0f, 0.2f}), {}},
        {"the same box turned to reach into the corner",
         world.OverlapBox({1.3f, 1.3f}, {1.0f, 0.2f}, 45.0f),
         {zone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Collider2D*> found = c.found;
        std::vector<Collider2D*> expected = c.expected;
        // Both lists are sorted by address, so the comparison does not depend on the order in
        // which a query returns its hits.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
}

// A hook that destroys another collider at once makes that collider's exits go out in the middle
// of the delivery: the delivery under way goes on to the right components.
TEST(PhysicsEvents, ADestroyInsideAHookKeepsTheDeliveryUnderWay) {
    struct Killer : Component {
        Object* victim = nullptr;
        void OnTriggerEnter(Collider2D&) override {
            // The victim is cleared before it is destroyed, so a later enter, or one that arrives
            // during the destroy, cannot destroy it a second time.
            if (Object* v = std::exchange(victim, nullptr))
                scene().DestroyImmediate(v);
        }
    };
    // Three listeners on Zone2 make the inner delivery several components long. If it shared its
    // list or position with the delivery to Zone1 that it interrupts, some listener would be
    // skipped or called twice.
    Heard zone1Heard, zone2a, zone2b, zone2c;
    Scene scene;
    BoxCollider2D* zone2 = MakeZone(scene, "Zone2", {5, 0}, {1, 1});
    zone2->object().AddComponent<Listener>(zone2a);
    zone2->object().AddComponent<Listener>(zone2b);
    zone2->object().AddComponent<Listener>(zone2c);
    Ball x = MakeBall(scene, "X", {5, 0}, 0.0f);
    RunFrames(scene, 4);
    ASSERT_EQ(zone2a.enters, 1);

    // Created only after X has entered Zone2, so the one enter that sets off the Killer is the one
    // caused by R.
    BoxCollider2D* zone1 = MakeZone(scene, "Zone1", {0, 0}, {1, 1});
    zone1->object().AddComponent<Killer>()->victim = x.object;
    zone1->object().AddComponent<Listener>(zone1Heard);
    MakeBall(scene, "R", {0, 0}, 0.0f);
    RunFrames(scene, 4);
    EXPECT_EQ(zone1Heard.sequence, (std::vector<std::string>{"enter:R"}));
    for (const Heard* h : {&zone2a, &zone2b, &zone2c})
        EXPECT_EQ(h->sequence, (std::vector<std::string>{"enter:X", "exit:X"}));
}

// Contact points come back in game units, where the two sides meet.
TEST(PhysicsEvents, ContactPointsAreWhereTheBallMeetsTheLine) {
    Heard ballHeard;
    Scene scene;
    MakeLine(scene, "Line", {{-1, 0.5f}, {2, 0.5f}});
    // Neither coordinate of the meeting point is zero, so a contact point left in Box2D's scaled
    // lengths would show up here, while at the origin any scale factor would pass. The ball falls
    // straight down, so the point keeps its x of 0.7 and takes the line's y of 0.5.
    Ball ball = MakeBall(scene, "Ball", {0.7f, 1.2f});
    ball.object->AddComponent<Listener>(ballHeard);
    ASSERT_GT(HeadlessRunner(scene).RunUntil([&] { return ballHeard.collisions > 0; }, 120), 0);
    const Collision2D& c = ballHeard.lastCollision;
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts[0].point.x, 0.7f, 1e-3f);
    EXPECT_NEAR(c.contacts[0].point.y, 0.5f, 0.02f);
}
