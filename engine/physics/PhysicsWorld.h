#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector.h"

class b2World;
class b2Contact;

namespace engine {

class Scene;
class Component;
class Collider2D;
class Rigidbody2D;
struct PhysicsBody;

// The scene's 2D physics world over Box2D. Gravity (0, -9.81). One per scene, made on first use
// (PhysicsWorld::Of); it takes its turn in each fixed step as a frame system.
//
// Each fixed step (after the FixedUpdate hooks): colliders enabled since the last step get their
// fixtures; objects moved by someone other than physics (a teleport, a moved kinematic or static
// object) push their pose to their bodies; the world steps; dynamic and kinematic bodies write
// their pose back to their objects (the object's z is kept); then the queued events are
// delivered.
//
// Units: everything above this layer is in game units (a runner's radius is 0.07). Box2D is tuned
// for bodies of 0.1 to 10 metres, so lengths are multiplied by LENGTH_SCALE where they cross into
// Box2D (positions, shape sizes, velocities, forces, impulses, gravity, queries) and divided on
// the way back; masses and angles are the same on both sides. Box2D moves a body at most 2 of
// its metres per step, so bodies are capped at MAX_STEP_DISTANCE (0.2 units) per step: 10 units/s
// at 50 steps a second.
//
// Continuous collision (Box2D's time-of-impact pass) is off by default: the game's bodies are
// small and slow, and a body cannot pass through a collider while it moves less than its own
// radius plus the other's thickness in one step (0.02 s) — a runner of radius 0.07 up to 3.5
// units/s against a thin line (a falling runner ends at 2.45). A scene with faster bodies turns
// it on with SetContinuousCollision(true) (every dynamic body against static ones: Box2D has no
// per-body switch for it).
//
// Contacts are queued while Box2D steps (the world must not change inside its callbacks) and
// delivered by DispatchEvents right after:
//  - a pair where either collider is a trigger: OnTriggerEnter(other) when they start to
//    overlap, OnTriggerExit(other) when they stop;
//  - a solid pair: OnCollisionEnter(collision) when they start to touch, OnCollisionExit when
//    they stop (no contact points then).
// Each event goes to every component (disabled ones included) of each collider's object, as
// long as that object is active in the hierarchy and not destroyed; a collider pair begins and
// ends once however many fixtures touch. Disabling a collider, deactivating its object or
// rebuilding its fixtures ends its contacts, so the other side gets its exit on the next
// dispatch. Destroying a collider ends them too, and the other side gets its exit at once,
// while the destroyed collider can still be looked at (its object reads as destroyed). A
// collider that appears already overlapping another gets its enter on the next step.
//
// Bodies never sleep: a resting body must still see a trigger that appears or moves onto it.
class PhysicsWorld final : public FrameSystem, public SceneModule {
  public:
    static constexpr float GRAVITY = -9.81f;
    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;
    // Box2D lengths per game unit (see above).
    static constexpr float LENGTH_SCALE = 10.0f;
    // The furthest a body moves in one step, in game units (Box2D's 2 metres).
    static constexpr float MAX_STEP_DISTANCE = 2.0f / LENGTH_SCALE;

    // The scene's world, made and registered with the scene on first use.
    static PhysicsWorld& Of(Scene& scene);

    explicit PhysicsWorld(Scene& scene);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    // One fixed step of dt seconds, then the events (the scene calls it).
    FrameOrder frameOrder() const override { return FrameOrder::Physics; }
    void FixedStep(Scene& scene, float dt) override;
    // One step of dt seconds without delivering events.
    void Step(float dt);
    // Delivers the trigger and contact events queued since the last dispatch.
    void DispatchEvents();

    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    bool continuousCollision() const;
    void SetContinuousCollision(bool on);
    int bodyCount() const;
    // Box2D's contact count (broad-phase pairs, touching or not): what the step costs.
    int contactCount() const;

    // Every collider that has fixtures, body by body.
    std::vector<Collider2D*> Colliders() const;
    // Colliders whose shape contains the point / overlaps the box (centre, full size, angle in
    // degrees), among those whose category bits meet the mask; each collider once, triggers
    // included. Shapes are as of the last step.
    std::vector<Collider2D*> OverlapPoint(Vector2 point, std::uint16_t mask = 0xFFFF) const;
    std::vector<Collider2D*> OverlapBox(Vector2 center, Vector2 size, float angle = 0.0f,
                                        std::uint16_t mask = 0xFFFF) const;

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    class Listener;

    b2World& world() { return *world_; }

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
    // The collider is being destroyed: the exits it caused go to the other sides now, and
    // nothing more is delivered to or about it.
    void ForgetCollider(Collider2D& collider);

    void Queue(const Event& e);
    // Takes the event's colliders off it (it will not be delivered).
    void Drop(Event& e);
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
    // Scratch lists reused from step to step: the colliders being attached, and one receiver
    // list per nesting depth of DeliverTo (a deque, so a deeper list never moves a shallower).
    std::vector<Collider2D*> attaching_;
    std::deque<std::vector<Component*>> receiverLists_;
    std::size_t deliveryDepth_ = 0;
    // Touching contacts per pair of colliders, for colliders of several fixtures.
    std::unordered_map<PairKey, int, PairHash> pairs_;
    bool dispatchingNow_ = false;
};

}  // namespace engine
