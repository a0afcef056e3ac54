/*
 * Sets up small 2D physics scenes and records what their colliders report. The Make functions put
 * an object with its components into the caller's scene and hand back raw pointers, good only
 * while that object lives. A Listener turns callbacks into counts and text entries in a Heard that
 * the test keeps outside the scene. Tests build first, let time pass with RunFrames, then read the
 * results.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

// What one component heard; kept outside the scene so that it outlives destroyed objects.
struct Heard {
    // Triggers count in enters and exits, solid contacts in the two collision fields.
    int enters = 0;
    int exits = 0;
    int collisions = 0;
    int collisionExits = 0;
    // "enter:Other", "exit:Other", "collision:Other", "collision-exit:Other"
    std::vector<std::string> sequence;
    // Whether the other side's object read as destroyed when the last exit arrived.
    bool lastOtherWasDestroyed = false;
    // Compare this address, but do not read through it once the other object may be gone: nothing
    // clears it.
    const Collider2D* lastOther = nullptr;
    // A copy made on collision enter; an exit leaves it as it was.
    Collision2D lastCollision;
};

class Listener : public Component {
  public:
    explicit Listener(Heard& heard) : heard_(heard) {}
    void OnTriggerEnter(Collider2D& other) override {
        ++heard_.enters;
        heard_.lastOther = &other;
        heard_.sequence.push_back("enter:" + other.object().name);
    }
    void OnTriggerExit(Collider2D& other) override {
        ++heard_.exits;
        heard_.lastOther = &other;
        // Read during the callback, because the other object may not exist by the time the test
        // looks.
        heard_.lastOtherWasDestroyed = other.object().destroyed();
        heard_.sequence.push_back("exit:" + other.object().name);
    }
    void OnCollisionEnter(const Collision2D& c) override {
        ++heard_.collisions;
        heard_.lastOther = c.collider;
        heard_.lastCollision = c;
        heard_.sequence.push_back("collision:" + c.collider->object().name);
    }
    void OnCollisionExit(const Collision2D& c) override {
        ++heard_.collisionExits;
        heard_.lastOther = c.collider;
        heard_.lastOtherWasDestroyed = c.collider->object().destroyed();
        heard_.sequence.push_back("collision-exit:" + c.collider->object().name);
    }

  private:
    Heard& heard_;
};

struct Ball {
    Object* object = nullptr;
    Rigidbody2D* body = nullptr;
    CircleCollider2D* collider = nullptr;
};

inline Ball MakeBall(Scene& scene, std::string name, Vector2 at, float gravityScale = 1.0f,
                     Vector2 velocity = {}, float radius = 0.1f) {
    Ball b;
    b.object = scene.CreateObject(std::move(name));
    b.object->transform().SetPosition(at);
    b.body = b.object->AddComponent<Rigidbody2D>();
    b.body->SetGravityScale(gravityScale);
    b.body->SetVelocity(velocity);
    b.collider = b.object->AddComponent<CircleCollider2D>();
    b.collider->radius = radius;
    return b;
}

// The object starts at the origin, so the points are world coordinates until a test moves it. It
// gets no Rigidbody2D and so holds still under gravity.
inline EdgeCollider2D* MakeLine(Scene& scene, std::string name, std::vector<Vector2> points,
                                float edgeRadius = 0.0f) {
    Object* o = scene.CreateObject(std::move(name));
    auto* e = o->AddComponent<EdgeCollider2D>();
    e->points = std::move(points);
    e->edgeRadius = edgeRadius;
    return e;
}

inline BoxCollider2D* MakeZone(Scene& scene, std::string name, Vector2 center, Vector2 size) {
    Object* o = scene.CreateObject(std::move(name));
    o->transform().SetPosition(center);
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = true;
    return box;
}

// Frames of 1/60 s; two of them always hold at least one 0.02 s physics step.
inline void RunFrames(Scene& scene, int frames) {
    // The runner is new on each call, yet tests count on split runs adding up: one frame (0.0167
    // s) makes no step, and a second call of one frame does.
    HeadlessRunner(scene).RunFrames(frames);
}

}  // namespace physics_test
