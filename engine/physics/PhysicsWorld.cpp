/*
 * Keeps a Box2D world and the scene's objects in step. Each fixed step attaches waiting colliders,
 * teleports bodies whose objects were moved, runs the solver and copies the poses of non-static
 * bodies back to their transforms. Box2D's contact callbacks only queue events; component hooks
 * get them after the step, or earlier when a collider with queued events is forgotten. Events hold
 * raw collider pointers and are counted per collider, so that those of a collider going away can
 * be found and blanked. Lengths cross through ToBox and FromBox, and angles are degrees outside
 * Box2D and radians inside.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <box2d/box2d.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using physics_units::FromBox;
using physics_units::ToBox;

namespace {
// The pointer must have been stored from a Collider2D*, since reinterpret_cast adjusts nothing for
// a derived class.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Collects the colliders of the fixtures a query meets, each once.
class OverlapQuery : public b2QueryCallback {
  public:
    OverlapQuery(std::uint16_t mask, std::function<bool(b2Fixture*)> test)
        : mask_(mask), test_(std::move(test)) {}
    bool ReportFixture(b2Fixture* f) override {
        // Box2D takes true as "go on", so a rejected fixture does not end the search. Testing the
        // mask first spares filtered fixtures the exact shape test.
        if ((f->GetFilterData().categoryBits & mask_) == 0 || !test_(f))
            return true;
        Collider2D* c = ColliderOf(f);
        if (std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return true;
    }
    std::vector<Collider2D*> found;

  private:
    std::uint16_t mask_;
    std::function<bool(b2Fixture*)> test_;
};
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

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    return scene.Module<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      listener_(std::make_unique<Listener>(*this)),
      world_(std::make_unique<b2World>(ToBox(Vector2{0.0f, GRAVITY}))) {
    // Box2D keeps only the raw pointer, so listener_ must stay alive as long as world_ can call
    // it.
    world_->SetContactListener(listener_.get());
    world_->SetAllowSleeping(false);
    // Without continuous collision a fast body can skip a thin line: at 50 units/s and a 0.02 s
    // step it moves 1 unit between checks.
    world_->SetContinuousPhysics(false);
    scene_.AddSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
    scene_.RemoveSystem(this);
}

// Events go out after Step returns because Box2D's world is locked while stepping, and hooks may
// create or destroy bodies and fixtures.
void PhysicsWorld::FixedStep(Scene&, float dt) {
    Step(dt);
    DispatchEvents();
}

Vector2 PhysicsWorld::gravity() const {
    return FromBox(world_->GetGravity());
}

void PhysicsWorld::SetGravity(Vector2 g) {
    world_->SetGravity(ToBox(g));
}

bool PhysicsWorld::continuousCollision() const {
    return world_->GetContinuousPhysics();
}

void PhysicsWorld::SetContinuousCollision(bool on) {
    world_->SetContinuousPhysics(on);
}

int PhysicsWorld::bodyCount() const {
    return world_->GetBodyCount();
}

int PhysicsWorld::contactCount() const {
    return world_->GetContactCount();
}

std::vector<Collider2D*> PhysicsWorld::Colliders() const {
    std::vector<Collider2D*> out;
    for (const PhysicsBody* body : bodies_)
        for (Collider2D* c : body->colliders)
            if (c->fixtureCount() > 0)
                out.push_back(c);
    return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vector2 point, std::uint16_t mask) const {
    b2Vec2 p = ToBox(point);
    // A circle of no size rather than TestPoint, which never finds an edge (edges have a radius).
    b2CircleShape dot;
    dot.m_radius = 0.0f;
    b2Transform at(p, b2Rot(0.0f));
    OverlapQuery query(mask, [&](b2Fixture* f) {
        const b2Shape* shape = f->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child)
            if (b2TestOverlap(&dot, 0, shape, child, at, f->GetBody()->GetTransform()))
                return true;
        return false;
    });
    // QueryAABB reports fixtures by their enlarged broad-phase boxes, so it finds too many; the
    // exact test in the lambda decides.
    b2AABB box;
    box.lowerBound = p;
    box.upperBound = p;
    world_->QueryAABB(&query, box);
    return std::move(query.found);
}

std::vector<Collider2D*> PhysicsWorld::OverlapBox(Vector2 center, Vector2 size, float angle,
                                                  std::uint16_t mask) const {
    b2PolygonShape shape;
    // Negative sizes count as their absolute value, and the slop minimum keeps the polygon from
    // collapsing: a size of (-2, 0) becomes half extents of ToBox(1) and b2_linearSlop.
    b2Vec2 half = ToBox(Vector2{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f});
    half.x = std::max(half.x, b2_linearSlop);
    half.y = std::max(half.y, b2_linearSlop);
    b2Transform at(ToBox(center), b2Rot(angle * mathf::DEG2RAD));
    shape.SetAsBox(half.x, half.y);
    OverlapQuery query(mask, [&](b2Fixture* f) {
        const b2Body* body = f->GetBody();
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
            if (b2TestOverlap(&shape, 0, f->GetShape(), child, at, body->GetTransform()))
                return true;
        return false;
    });
    b2AABB box;
    shape.ComputeAABB(&box, at, 0);
    world_->QueryAABB(&query, box);
    // The result is a member of a local object, which a plain return would copy.
    return std::move(query.found);
}

void PhysicsWorld::AddBody(PhysicsBody& body) {
    body.slot = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
}

// Removes in constant time by moving the last body into the gap, so the list order changes. With
// four bodies, removing slot 1 puts the body of slot 3 there. The removed body's slot is set to -1
// last, because when it is itself the last entry the line before has just written its old slot
// again. A second call does nothing.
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

// Clearing the flag matters even when the collider is no longer in pendingAttach_: during a flush
// it may sit in the list being walked, and FlushAttachments skips entries whose flag is off.
void PhysicsWorld::CancelAttach(Collider2D& collider) {
    if (!collider.attachPending_)
        return;
    collider.attachPending_ = false;
    pendingAttach_.erase(std::remove(pendingAttach_.begin(), pendingAttach_.end(), &collider),
                         pendingAttach_.end());
}

void PhysicsWorld::ForgetCollider(Collider2D& collider) {
    if (collider.queuedEvents_ == 0)
        return;
    // A scene on its way out delivers nothing more: every object goes anyway.
    const bool deliver = !scene_.tearingDown();
    // Exits it caused (its fixtures went when it was disabled) are owed to the other side; an
    // enter not yet delivered for the same pair cancels its exit instead. Its own events were
    // queued last, so the lists are searched from the back until all of them are found.
    std::vector<Event> exits;
    std::vector<PairKey> undeliveredBegins;
    for (auto* list : {&queue_, &dispatching_})
        for (auto it = list->rbegin(); it != list->rend() && collider.queuedEvents_ > 0; ++it) {
            Event& e = *it;
            if (e.a != &collider && e.b != &collider)
                continue;
            if (e.begin)
                undeliveredBegins.push_back(MakePair(e.a, e.b));
            else if (e.a && e.b)
                exits.push_back(e);
            Drop(e);
        }
    // Delivery waits until the scan is over: hooks can queue new events, and growing queue_ would
    // invalidate the iterators above.
    for (Event& e : exits) {
        if (!deliver)
            break;
        if (std::find(undeliveredBegins.begin(), undeliveredBegins.end(), MakePair(e.a, e.b)) !=
            undeliveredBegins.end())
            continue;
        // To the side that goes on only; the destroyed collider hears nothing more.
        DeliverTo(e, e.a != &collider);
    }
}

// Both colliders must be non-null. Each event counts once for either side until Drop takes it off,
// and ForgetCollider relies on that balance to know when to stop searching.
void PhysicsWorld::Queue(const Event& e) {
    ++e.a->queuedEvents_;
    ++e.b->queuedEvents_;
    queue_.push_back(e);
}

// Blanks the event but leaves it in its list, so indices and iterators of a running loop stay
// valid. Dropping it again changes nothing.
void PhysicsWorld::Drop(Event& e) {
    if (e.a)
        --e.a->queuedEvents_;
    if (e.b)
        --e.b->queuedEvents_;
    e.a = e.b = nullptr;
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    // Only the pair's first touching fixture makes an event. If a ball touches two segments of a
    // line, the count goes 0 to 1 and queues an enter, then 1 to 2 and returns; EndContact returns
    // at 1 and queues the exit at 0.
    if (ca->multiFixture_ || cb->multiFixture_) {
        if (pairs_[MakePair(ca, cb)]++ > 0)
            return;
    }
    Event e;
    e.a = ca;
    e.b = cb;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.begin = true;
    // Box2D computes no manifold for sensors, so there are no points or normal to read.
    if (e.trigger) {
        Queue(e);
        return;
    }
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.pointCount = contact->GetManifold()->pointCount;
    for (int i = 0; i < e.pointCount; ++i)
        e.points[i] = FromBox(wm.points[i]);
    // The normal is a unit direction from A to B, so it is not converted as a length.
    e.normal = {wm.normal.x, wm.normal.y};
    b2Vec2 at = e.pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
    // The contact update at the start of a Box2D step comes before the solver, so these are still
    // the approach velocities. They are taken at the contact point and so include the spin of the
    // bodies.
    e.velocityA = FromBox(fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    e.velocityB = FromBox(fb->GetBody()->GetLinearVelocityFromWorldPoint(at));
    Queue(e);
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
    Event e;
    e.a = ca;
    e.b = cb;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.begin = false;
    if (!e.trigger) {
        // No contact point is left to measure at, so these are the velocities of the centres of
        // mass.
        e.velocityA = FromBox(fa->GetBody()->GetLinearVelocity());
        e.velocityB = FromBox(fb->GetBody()->GetLinearVelocity());
    }
    Queue(e);
}

// The order matters: newly attached colliders take part in this same step, and poses set by game
// code must reach the bodies before PullPoses writes the bodies' poses back over them.
void PhysicsWorld::Step(float dt) {
    FlushAttachments();
    PushPoses();
    world_->Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    PullPoses();
}

void PhysicsWorld::FlushAttachments() {
    if (pendingAttach_.empty())
        return;
    // Attaching may queue more; those wait for the next step. The two lists trade storage.
    std::vector<Collider2D*>& pending = attaching_;
    pending.clear();
    pending.swap(pendingAttach_);
    for (Collider2D* c : pending) {
        if (!c->attachPending_)
            continue;
        // Cleared before Attach, so the collider can be queued again from there on; a disabled one
        // is just let go.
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
        // The comparison is exact, so the synced values must be just what the transform reports,
        // or an unmoved object would be teleported every step. Depth (z) is ignored.
        if (p.x == pb->syncedPosition.x && p.y == pb->syncedPosition.y && r == pb->syncedRotation)
            continue;
        // This places static bodies too, and SetTransform leaves the body's velocity as it was.
        pb->body->SetTransform(ToBox(Vector2{p.x, p.y}), r * mathf::DEG2RAD);
        pb->syncedPosition = {p.x, p.y};
        pb->syncedRotation = r;
    }
}

void PhysicsWorld::PullPoses() {
    for (PhysicsBody* pb : bodies_) {
        const b2Body* b = pb->body;
        // The solver does not move static bodies, so their transforms stay the source of the pose.
        if (b->GetType() == b2_staticBody)
            continue;
        Transform& t = pb->object->transform();
        const Vector2 p = FromBox(b->GetPosition());
        float r = b->GetAngle() * mathf::RAD2DEG;
        // Without a parent, local and world pose are the same, so the values can be written and
        // remembered directly. Box2D has no z, so the object's own is kept.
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
    for (std::size_t i = 0; i < dispatching_.size(); ++i) {
        Deliver(dispatching_[i]);
        // Dropped only after delivery, so that while the hooks run ForgetCollider can still find
        // this event and blank it.
        Drop(dispatching_[i]);
    }
    dispatching_.clear();
    dispatchingNow_ = false;
}

void PhysicsWorld::Deliver(Event& e) {
    if (!e.a || !e.b)
        return;
    DeliverTo(e, true);
    // A hook on the first side may have destroyed either collider, in which case ForgetCollider
    // has blanked the event and the second side is not called.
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
        // With a floor as A and a ball as B the stored normal is (0, 1): the ball gets (0, 1), the
        // floor (0, -1). If the ball falls at (0, -3) on a floor at rest, the ball's
        // relativeVelocity is (0, 3).
        Vector2 n = toA ? -e.normal : e.normal;
        collision.contactCount = e.pointCount;
        for (int i = 0; i < e.pointCount; ++i)
            collision.contacts[static_cast<std::size_t>(i)] = {e.points[i], n};
        collision.relativeVelocity = toA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    }

    // Hooks may add or destroy components; destroyed ones stay in memory until the frame ends.
    // The receivers are copied to a list of this delivery's own, one per nesting depth:
    // deliveries nest when a hook destroys another collider (its exits go out at once). The
    // lists are kept between deliveries, so a step's events allocate nothing.
    if (deliveryDepth_ == receiverLists_.size())
        receiverLists_.emplace_back();
    // This reference is held while hooks run, and a nested delivery may append another list, so
    // receiverLists_ must keep references valid as it grows.
    std::vector<Component*>& receivers = receiverLists_[deliveryDepth_];
    receivers.clear();
    for (auto& c : obj.components())
        receivers.push_back(c.get());
    ++deliveryDepth_;
    // Restores the depth on every way out, including the early return inside the loop.
    struct Leave {
        std::size_t& depth;
        ~Leave() { --depth; }
    } leave{deliveryDepth_};
    const std::size_t count = receivers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = receivers[i];
        // Checked again before each component, since the previous hook may have deactivated or
        // destroyed the object or had the event blanked through the reference e.
        if (!e.a || !e.b || !obj.activeInHierarchy() || obj.destroyed())
            return;
        // Only destroyed() is tested here, so a disabled component on an active object still gets
        // the call.
        if (c->destroyed())
            continue;
        if (e.trigger) {
            if (e.begin)
                c->OnTriggerEnter(*other);
            else
                c->OnTriggerExit(*other);
        } else if (e.begin) {
            c->OnCollisionEnter(collision);
        } else {
            c->OnCollisionExit(collision);
        }
    }
}

}  // namespace engine
