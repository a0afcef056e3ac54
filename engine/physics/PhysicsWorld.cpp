#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

Vector2 ToVector(const b2Vec2& v) {
    return {v.x, v.y};
}
}  // namespace

// Box2D calls these inside Step and inside DestroyBody / DestroyFixture / SetType; the world
// only records them.
class PhysicsWorld::Listener : public b2ContactListener {
  public:
    explicit Listener(PhysicsWorld& world) : world_(world) {}
    void BeginContact(b2Contact* contact) override { world_.BeginContact(contact); }
    void EndContact(b2Contact* contact) override { world_.EndContact(contact); }

  private:
    PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      listener_(std::make_unique<Listener>(*this)),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, GRAVITY))) {
    world_->SetContactListener(listener_.get());
    world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() = default;

Vector2 PhysicsWorld::gravity() const {
    return ToVector(world_->GetGravity());
}

void PhysicsWorld::SetGravity(Vector2 g) {
    world_->SetGravity({g.x, g.y});
}

int PhysicsWorld::bodyCount() const {
    return world_->GetBodyCount();
}

void PhysicsWorld::AddBody(PhysicsBody& body) {
    body.slot = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
}

void PhysicsWorld::RemoveBody(PhysicsBody& body) {
    if (body.slot < 0)
        return;
    auto slot = static_cast<std::size_t>(body.slot);
    bodies_[slot] = bodies_.back();
    bodies_[slot]->slot = body.slot;
    bodies_.pop_back();
    body.slot = -1;
}

void PhysicsWorld::QueueAttach(Collider2D& collider) {
    if (collider.attachPending_)
        return;
    collider.attachPending_ = true;
    pendingAttach_.push_back(&collider);
}

void PhysicsWorld::CancelAttach(Collider2D& collider) {
    if (!collider.attachPending_)
        return;
    collider.attachPending_ = false;
    pendingAttach_.erase(std::remove(pendingAttach_.begin(), pendingAttach_.end(), &collider),
                         pendingAttach_.end());
}

void PhysicsWorld::ForgetCollider(const Collider2D& collider) {
    for (auto* list : {&queue_, &dispatching_})
        for (Event& e : *list) {
            if (e.a == &collider)
                e.a = nullptr;
            if (e.b == &collider)
                e.b = nullptr;
        }
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (ca->multiFixture_ || cb->multiFixture_) {
        if (pairs_[MakePair(ca, cb)]++ > 0)
            return;
    }
    Event& e = queue_.emplace_back();
    e.a = ca;
    e.b = cb;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.begin = true;
    if (e.trigger)
        return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.pointCount = contact->GetManifold()->pointCount;
    for (int i = 0; i < e.pointCount; ++i)
        e.points[i] = ToVector(wm.points[i]);
    e.normal = ToVector(wm.normal);
    b2Vec2 at = e.pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
    e.velocityA = ToVector(fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    e.velocityB = ToVector(fb->GetBody()->GetLinearVelocityFromWorldPoint(at));
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (ca->multiFixture_ || cb->multiFixture_) {
        auto it = pairs_.find(MakePair(ca, cb));
        if (it == pairs_.end())
            return;
        if (--it->second > 0)
            return;
        pairs_.erase(it);
    }
    // Solid contacts have no end hook.
    if (!fa->IsSensor() && !fb->IsSensor())
        return;
    Event& e = queue_.emplace_back();
    e.a = ca;
    e.b = cb;
    e.trigger = true;
    e.begin = false;
}

void PhysicsWorld::Step(float dt) {
    FlushAttachments();
    PushPoses();
    world_->Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    PullPoses();
}

void PhysicsWorld::FlushAttachments() {
    if (pendingAttach_.empty())
        return;
    std::vector<Collider2D*> pending;
    pending.swap(pendingAttach_);
    for (Collider2D* c : pending) {
        if (!c->attachPending_)
            continue;
        c->attachPending_ = false;
        if (c->isActiveAndEnabled())
            c->Attach();
    }
}

void PhysicsWorld::PushPoses() {
    for (PhysicsBody* pb : bodies_) {
        const Transform& t = pb->object->transform();
        Vector3 p = t.position();
        float r = t.rotation();
        if (p.x == pb->syncedPosition.x && p.y == pb->syncedPosition.y && r == pb->syncedRotation)
            continue;
        pb->body->SetTransform({p.x, p.y}, r * mathf::DEG2RAD);
        pb->syncedPosition = {p.x, p.y};
        pb->syncedRotation = r;
    }
}

void PhysicsWorld::PullPoses() {
    for (PhysicsBody* pb : bodies_) {
        const b2Body* b = pb->body;
        if (b->GetType() == b2_staticBody)
            continue;
        Transform& t = pb->object->transform();
        const b2Vec2& p = b->GetPosition();
        float r = b->GetAngle() * mathf::RAD2DEG;
        if (!t.parent()) {
            t.SetLocalPosition({p.x, p.y, t.localPosition().z});
            t.SetLocalRotation(r);
            pb->syncedPosition = {p.x, p.y};
            pb->syncedRotation = r;
        } else {
            // Read back what the parent chain makes of it, so rounding is not taken for a move.
            t.SetPosition({p.x, p.y, t.position().z});
            t.SetRotation(r);
            Vector3 now = t.position();
            pb->syncedPosition = {now.x, now.y};
            pb->syncedRotation = t.rotation();
        }
    }
}

void PhysicsWorld::DispatchEvents() {
    if (queue_.empty() || dispatchingNow_)
        return;
    dispatchingNow_ = true;
    // Hooks may end contacts (disable, destroy); those events go to the next dispatch.
    dispatching_.swap(queue_);
    for (std::size_t i = 0; i < dispatching_.size(); ++i)
        Deliver(dispatching_[i]);
    dispatching_.clear();
    dispatchingNow_ = false;
}

void PhysicsWorld::Deliver(Event& e) {
    if (!e.a || !e.b)
        return;
    DeliverTo(e, true);
    if (!e.a || !e.b)
        return;
    DeliverTo(e, false);
}

void PhysicsWorld::DeliverTo(Event& e, bool toA) {
    Collider2D* self = toA ? e.a : e.b;
    Collider2D* other = toA ? e.b : e.a;
    Object& obj = self->object();
    if (!obj.activeInHierarchy() || obj.destroyed())
        return;

    Collision2D collision;
    if (!e.trigger) {
        collision.collider = other;
        collision.rigidbody = other->attachedRigidbody();
        collision.otherCollider = self;
        collision.otherRigidbody = self->attachedRigidbody();
        Vector2 n = toA ? -e.normal : e.normal;
        collision.contactCount = e.pointCount;
        for (int i = 0; i < e.pointCount; ++i)
            collision.contacts[static_cast<std::size_t>(i)] = {e.points[i], n};
        collision.relativeVelocity = toA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    }

    // Hooks may add or destroy components; destroyed ones stay in memory until the frame ends.
    receivers_.clear();
    for (auto& c : obj.components())
        receivers_.push_back(c.get());
    const std::size_t count = receivers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = receivers_[i];
        if (!e.a || !e.b || !obj.activeInHierarchy() || obj.destroyed())
            return;
        if (c->destroyed())
            continue;
        if (e.trigger) {
            if (e.begin)
                c->OnTriggerEnter(*other);
            else
                c->OnTriggerExit(*other);
        } else {
            c->OnCollisionEnter(collision);
        }
    }
}

}  // namespace engine
