#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector.h"

class b2World;
class b2Contact;

namespace engine {

class Scene;
class Component;
class Collider2D;
class Rigidbody2D;
struct PhysicsBody;

// The scene's 2D physics world over Box2D. Gravity (0, -9.81).
//
// Each fixed step (Scene::RunFrame): colliders enabled since the last step get their fixtures;
// objects moved by someone other than physics (a teleport, a moved kinematic or static object)
// push their pose to their bodies; the world steps; dynamic and kinematic bodies write their
// pose back to their objects (the object's z is kept).
//
// Contacts are queued while Box2D steps (the world must not change inside its callbacks) and
// delivered by DispatchEvents right after:
//  - a pair where either collider is a trigger: OnTriggerEnter(other) when they start to
//    overlap, OnTriggerExit(other) when they stop;
//  - a solid pair: OnCollisionEnter(collision) when they start to touch.
// Each event goes to every component (disabled ones included) of each collider's object, as
// long as that object is active in the hierarchy and not destroyed; a collider pair begins and
// ends once however many fixtures touch. Disabling a collider, deactivating its object or
// rebuilding its fixtures ends its contacts, so a trigger it was in gets its exit on the next
// dispatch. A destroyed collider sends nothing more: events still queued for it are dropped, so
// no exit reaches the other side. A collider that appears already overlapping another gets its
// enter on the next step.
//
// Bodies never sleep: a resting body must still see a trigger that appears or moves onto it.
class PhysicsWorld {
  public:
    static constexpr float GRAVITY = -9.81f;
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;

    explicit PhysicsWorld(Scene& scene);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    // One fixed step of dt seconds.
    void Step(float dt);
    // Delivers the trigger and contact events queued since the last dispatch.
    void DispatchEvents();

    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    int bodyCount() const;

    b2World& world() { return *world_; }

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    class Listener;

    struct Event {
        Collider2D* a = nullptr;  // nulled when the collider is destroyed
        Collider2D* b = nullptr;
        bool trigger = false;
        bool begin = false;
        int pointCount = 0;
        Vector2 points[2];
        Vector2 normal;  // from a toward b
        Vector2 velocityA;
        Vector2 velocityB;
    };
    struct PairKey {
        const Collider2D* a;
        const Collider2D* b;
        bool operator==(const PairKey&) const = default;
    };
    static PairKey MakePair(const Collider2D* x, const Collider2D* y) {
        return std::less<const Collider2D*>{}(x, y) ? PairKey{x, y} : PairKey{y, x};
    }
    struct PairHash {
        std::size_t operator()(const PairKey& k) const {
            auto x = reinterpret_cast<std::uintptr_t>(k.a) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(x ^ reinterpret_cast<std::uintptr_t>(k.b));
        }
    };

    void AddBody(PhysicsBody& body);
    void RemoveBody(PhysicsBody& body);
    void QueueAttach(Collider2D& collider);
    void CancelAttach(Collider2D& collider);
    void ForgetCollider(const Collider2D& collider);

    void BeginContact(b2Contact* contact);
    void EndContact(b2Contact* contact);
    void FlushAttachments();
    void PushPoses();
    void PullPoses();
    void Deliver(Event& e);
    void DeliverTo(Event& e, bool toA);

    Scene& scene_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<b2World> world_;
    std::vector<PhysicsBody*> bodies_;
    std::vector<Collider2D*> pendingAttach_;
    std::vector<Event> queue_;
    std::vector<Event> dispatching_;
    // Touching contacts per pair of colliders, for colliders of several fixtures.
    std::unordered_map<PairKey, int, PairHash> pairs_;
    std::vector<Component*> receivers_;
    bool dispatchingNow_ = false;
};

}  // namespace engine
