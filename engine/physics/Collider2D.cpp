/*
 * Turns a collider's outline into Box2D fixtures on a body and rebuilds them when its settings
 * change. Enabling queues the collider with its scene's PhysicsWorld; Attach then chooses a
 * Rigidbody2D's body, or a static one of the collider's own, and BuildFixtures lets BuildShapes
 * fill a ShapeBuilder whose shapes become fixtures. The builder maps points into the body's frame
 * and Box2D lengths before testing or splitting them. body_ is null while detached, and the
 * pointers in fixtures_ belong to that Box2D body, so they must be destroyed or dropped before
 * body_ is cleared.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using physics_units::ToBox;

namespace {

// Reads back the pointer that BuildFixtures stores in the user data of each fixture it creates.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Box2D welds polygon points closer than half its linear slop and asserts on what is left
// degenerate; we keep well clear of that.
constexpr float MIN_LENGTH = b2_linearSlop;
// Compared with areas of points already mapped to Box2D lengths, not with the collider's own
// units.
constexpr float MIN_AREA = b2_linearSlop * b2_linearSlop;

// Twice the signed area of the triangle o, a, b, positive for a counter-clockwise turn: (0,0),
// (1,0), (0,1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum; the modulo joins the last point to the first. A unit square gives 1
// counter-clockwise and -1 clockwise.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0.0f;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5f * a;
}

bool FarApart(Vector2 a, Vector2 b) {
    return (a - b).SqrMagnitude() >= MIN_LENGTH * MIN_LENGTH;
}

// Needs a, b, c counter-clockwise. A point on an edge counts as inside, so Triangulate won't clip
// an ear that another vertex touches.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon.
std::vector<std::array<Vector2, 3>> Triangulate(std::vector<Vector2> p) {
    std::vector<std::array<Vector2, 3>> out;
    // Each pass erases exactly one vertex, by either branch, so the loop ends; five points yield
    // at most three triangles.
    while (p.size() > 3) {
        const std::size_t n = p.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n; ++i) {
            Vector2 a = p[(i + n - 1) % n];
            Vector2 b = p[i];
            Vector2 c = p[(i + 1) % n];
            if (Cross(a, b, c) <= 0.0f)
                continue;  // reflex or flat corner
            bool empty = true;
            for (std::size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n)
                    continue;
                if (PointInTriangle(p[j], a, b, c))
                    empty = false;
            }
            if (!empty)
                continue;
            // Cutting off tip b leaves a to c as an edge of the remaining outline.
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // A self-intersecting outline has no ear left: drop a flat corner and go on.
        if (!clipped)
            p.erase(p.begin());
    }
    if (p.size() == 3)
        out.push_back({p[0], p[1], p[2]});
    return out;
}

}  // namespace

// ---- ShapeBuilder

Collider2D::ShapeBuilder::ShapeBuilder(const Collider2D& collider, const PhysicsBody& body)
    : collider_(collider), sameObject_(body.object == &collider.object()) {
    const Transform& t = collider.transform();
    Vector3 s = t.lossyScale();
    scale_ = {s.x, s.y};
    // On the body's own object only scale separates the two frames, so the body's pose is needed
    // just for a collider on another object.
    if (!sameObject_) {
        const Transform& bt = body.object->transform();
        bodyPosition_ = bt.position().XY();
        bodyRotation_ = bt.rotation();
    }
}

Collider2D::ShapeBuilder::~ShapeBuilder() = default;

// Both give Box2D lengths in the body's frame.
Vector2 Collider2D::ShapeBuilder::Map(Vector2 local) const {
    constexpr float S = PhysicsWorld::LENGTH_SCALE;
    // The body's frame carries no scale, so it is multiplied in here. The other path goes through
    // world space, then undoes the body's position and rotation: with the body at (10,0) turned 90
    // degrees, world point (10,2) becomes (2,0) before the length scale.
    if (sameObject_)
        return {local.x * scale_.x * S, local.y * scale_.y * S};
    Vector2 world = collider_.transform().TransformPoint(local).XY();
    return mathf::Rotate(world - bodyPosition_, -bodyRotation_) * S;
}

float Collider2D::ShapeBuilder::MapRadius(float r) const {
    // A Box2D circle cannot become an ellipse, so the larger axis wins, sign ignored: radius 0.5
    // under scale (-3,2) becomes 1.5 before ToBox.
    return ToBox(r * std::max(std::fabs(scale_.x), std::fabs(scale_.y)));
}

void Collider2D::ShapeBuilder::AddCircle(Vector2 center, float radius) {
    float r = MapRadius(radius);
    // Written as a negated comparison so that a NaN radius is refused too.
    if (!(r >= MIN_LENGTH)) {
        log::Warn("{} on '{}': radius {} is too small; no shape", "CircleCollider2D",
                  collider_.object().name, radius);
        return;
    }
    auto shape = std::make_unique<b2CircleShape>();
    Vector2 c = Map(center);
    shape->m_p = {c.x, c.y};
    shape->m_radius = r;
    shapes_.push_back(std::move(shape));
}

// The points must already be mapped, and count may not exceed b2_maxPolygonVertices, the size of
// the local array.
void Collider2D::ShapeBuilder::AddConvex(const Vector2* points, int count) {
    auto shape = std::make_unique<b2PolygonShape>();
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i)
        v[i] = {points[i].x, points[i].y};
    shape->Set(v, count);
    shapes_.push_back(std::move(shape));
}

void Collider2D::ShapeBuilder::AddPolygon(const std::vector<Vector2>& points) {
    std::vector<Vector2> p;
    p.reserve(points.size());
    for (Vector2 q : points) {
        Vector2 m = Map(q);
        // Measured from the last point kept, not the last one given, so a run of tiny steps
        // collapses without losing the overall shape.
        if (p.empty() || FarApart(p.back(), m))
            p.push_back(m);
    }
    // The outline closes itself, so an end point repeating the start would make a zero-length
    // edge.
    while (p.size() > 1 && !FarApart(p.front(), p.back()))
        p.pop_back();
    float area = p.size() >= 3 ? SignedArea(p) : 0.0f;
    if (std::fabs(area) < MIN_AREA) {
        log::Warn("collider on '{}': polygon of {} points has no area; no shape",
                  collider_.object().name, points.size());
        return;
    }
    // The convexity test and Triangulate both expect counter-clockwise order; a scale mirrored on
    // one axis also flips the winding.
    if (area < 0.0f)
        std::reverse(p.begin(), p.end());

    // A convex outline with too many vertices for one Box2D polygon is triangulated as well. Flat
    // corners give a cross product of 0 and still pass as convex.
    bool convex = p.size() <= static_cast<std::size_t>(b2_maxPolygonVertices);
    for (std::size_t i = 0, n = p.size(); i < n && convex; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0.0f)
            convex = false;
    if (convex) {
        AddConvex(p.data(), static_cast<int>(p.size()));
        return;
    }
    for (const auto& t : Triangulate(std::move(p))) {
        if (!FarApart(t[0], t[1]) || !FarApart(t[1], t[2]) || !FarApart(t[2], t[0]))
            continue;
        // Cross is twice the triangle's area, hence the factor of 2.
        if (Cross(t[0], t[1], t[2]) < 2.0f * MIN_AREA)
            continue;
        AddConvex(t.data(), 3);
    }
}

void Collider2D::ShapeBuilder::AddEdges(const std::vector<Vector2>& points, float radius) {
    // Without a positive radius the edges get Box2D's usual polygon skin.
    float r = radius > 0.0f ? MapRadius(radius) : b2_polygonRadius;
    // The line stays open: n points make at most n - 1 edges, and fewer than two make none.
    for (std::size_t i = 1; i < points.size(); ++i) {
        Vector2 a = Map(points[i - 1]);
        Vector2 b = Map(points[i]);
        if (!FarApart(a, b))
            continue;
        auto shape = std::make_unique<b2EdgeShape>();
        shape->SetTwoSided({a.x, a.y}, {b.x, b.y});
        shape->m_radius = r;
        shapes_.push_back(std::move(shape));
    }
}

// ---- Collider2D

Object& Collision2D::object() const {
    return collider->object();
}

void Collider2D::OnEnable() {
    PhysicsWorld::Of(scene()).QueueAttach(*this);
}

// The queued request is withdrawn as well, since a collider may be disabled before it was
// attached; Detach then does nothing.
void Collider2D::OnDisable() {
    PhysicsWorld::Of(scene()).CancelAttach(*this);
    Detach();
}

void Collider2D::OnDestroy() {
    PhysicsWorld::Of(scene()).ForgetCollider(*this);
}

// The search starts at the collider's own object and climbs, so the nearest Rigidbody2D wins; one
// without a body is passed over.
Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const Object* o = &object(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->hasBody())
                return rb;
    return nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return body_ ? body_->rigidbody : nullptr;
}

void Collider2D::Attach() {
    Rigidbody2D* rb = FindRigidbody();
    PhysicsBody* target = rb ? &rb->record_ : nullptr;
    // Already on the right body: the fixtures stay, with their contacts, unless there are none
    // yet.
    if (body_ && body_ == (target ? target : &ownBody_)) {
        if (fixtures_.empty())
            Rebuild();
        return;
    }
    Detach();
    if (target) {
        body_ = target;
    } else {
        PhysicsWorld& physics = PhysicsWorld::Of(scene());
        const Transform& t = transform();
        Vector3 p = t.position();
        float r = t.rotation();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToBox(Vector2{p.x, p.y});
        def.angle = r * mathf::DEG2RAD;
        // Box2D keeps this address, so ownBody_ must not move while the body exists.
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&ownBody_);
        ownBody_.body = physics.world().CreateBody(&def);
        ownBody_.object = &object();
        ownBody_.syncedPosition = {p.x, p.y};
        ownBody_.syncedRotation = r;
        physics.AddBody(ownBody_);
        body_ = &ownBody_;
    }
    body_->colliders.push_back(this);
    BuildFixtures();
    // Applied after the fixtures exist, because they are what the body's mass is computed from in
    // Box2D.
    if (rb)
        rb->ApplyMass();
}

void Collider2D::Detach() {
    if (!body_)
        return;
    // Must come first: DestroyFixtures reaches the Box2D body through body_.
    DestroyFixtures();
    auto& riders = body_->colliders;
    riders.erase(std::remove(riders.begin(), riders.end(), this), riders.end());
    if (body_ == &ownBody_) {
        PhysicsWorld& physics = PhysicsWorld::Of(scene());
        // The record is taken out of the world's bookkeeping while its Box2D body is still valid.
        physics.RemoveBody(ownBody_);
        physics.world().DestroyBody(ownBody_.body);
        ownBody_.body = nullptr;
    } else if (body_->rigidbody) {
        body_->rigidbody->ApplyMass();
    }
    body_ = nullptr;
}

void Collider2D::BuildFixtures() {
    ShapeBuilder builder(*this, *body_);
    BuildShapes(builder);
    // True when a concave outline was split into triangles or a line has several segments.
    multiFixture_ = builder.shapes_.size() > 1;

    b2FixtureDef def;
    def.friction = friction;
    def.restitution = bounciness;
    def.restitutionThreshold = ToBox(bounceThreshold);
    def.density = 1.0f;
    def.isSensor = isTrigger;
    // Checked on the full ints before narrowing: 0x10001 would be stored as 0x0001.
    if ((categoryBits & ~0xFFFF) != 0 || (maskBits & ~0xFFFF) != 0)
        log::Warn(
            "collider on '{}': categoryBits {:#x} and maskBits {:#x} are 16-bit masks; the "
            "higher bits are dropped",
            object().name, categoryBits, maskBits);
    def.filter.categoryBits = static_cast<std::uint16_t>(categoryBits);
    def.filter.maskBits = static_cast<std::uint16_t>(maskBits);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    fixtures_.reserve(builder.shapes_.size());
    for (auto& shape : builder.shapes_) {
        // CreateFixture clones the shape, so the builder may free its own copy on return.
        def.shape = shape.get();
        fixtures_.push_back(body_->body->CreateFixture(&def));
    }
}

void Collider2D::DestroyFixtures() {
    // Ends the touching contacts: triggers get their exits.
    for (b2Fixture* f : fixtures_)
        body_->body->DestroyFixture(f);
    fixtures_.clear();
}

// For a body that is already gone, along with its fixtures: the pointers are only dropped, as
// destroying them through body_ would touch freed memory. An active collider queues again to find
// another body.
void Collider2D::BodyLost() {
    fixtures_.clear();
    body_ = nullptr;
    if (isActiveAndEnabled())
        PhysicsWorld::Of(scene()).QueueAttach(*this);
}

// Picks up the current fields and scale on the same body. A detached collider needs nothing, since
// Attach builds from the same fields later.
void Collider2D::Rebuild() {
    if (!body_)
        return;
    DestroyFixtures();
    BuildFixtures();
    if (body_->rigidbody)
        body_->rigidbody->ApplyMass();
}

void Collider2D::SetTrigger(bool trigger) {
    if (isTrigger == trigger)
        return;
    isTrigger = trigger;
    Rebuild();
}

// Live fixtures are refiltered in place, keeping their contacts instead of rebuilding. Without
// fixtures the stored bits wait for BuildFixtures.
void Collider2D::SetFilter(int category, int mask) {
    categoryBits = category & 0xFFFF;
    maskBits = mask & 0xFFFF;
    b2Filter filter;
    filter.categoryBits = static_cast<std::uint16_t>(categoryBits);
    filter.maskBits = static_cast<std::uint16_t>(maskBits);
    for (b2Fixture* f : fixtures_)
        f->SetFilterData(filter);
}

// Walks the contacts of the whole body, which may carry other colliders. Box2D also lists pairs
// whose bounding boxes merely overlap, hence the IsTouching test, and either collider may be
// fixture A.
bool Collider2D::IsTouching(const Collider2D& other) const {
    if (!body_)
        return false;
    for (b2ContactEdge* ce = body_->body->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (!c->IsTouching())
            continue;
        const Collider2D* a = ColliderOf(c->GetFixtureA());
        const Collider2D* b = ColliderOf(c->GetFixtureB());
        if ((a == this && b == &other) || (a == &other && b == this))
            return true;
    }
    return false;
}

// Reports the live Box2D fixtures at the body's pose, not the authored outline: a concave polygon
// comes back as triangles, and a detached collider gives an empty list.
std::vector<ColliderShape> Collider2D::WorldShapes() const {
    using physics_units::FromBox;
    std::vector<ColliderShape> shapes;
    for (const b2Fixture* fixture : fixtures_) {
        const b2Body* body = fixture->GetBody();
        auto world = [body](const b2Vec2& local) { return FromBox(body->GetWorldPoint(local)); };
        const b2Shape* shape = fixture->GetShape();
        ColliderShape out;
        switch (shape->GetType()) {
            case b2Shape::e_circle: {
                const auto* circle = static_cast<const b2CircleShape*>(shape);
                out.kind = ColliderShape::Kind::Circle;
                out.points.push_back(world(circle->m_p));
                out.radius = FromBox(circle->m_radius);
                break;
            }
            case b2Shape::e_polygon: {
                const auto* polygon = static_cast<const b2PolygonShape*>(shape);
                out.kind = ColliderShape::Kind::Polygon;
                for (int i = 0; i < polygon->m_count; ++i)
                    out.points.push_back(world(polygon->m_vertices[i]));
                break;
            }
            case b2Shape::e_edge: {
                const auto* edge = static_cast<const b2EdgeShape*>(shape);
                out.kind = ColliderShape::Kind::Edge;
                out.points = {world(edge->m_vertex1), world(edge->m_vertex2)};
                out.radius = FromBox(edge->m_radius);
                break;
            }
            case b2Shape::e_chain: {
                const auto* chain = static_cast<const b2ChainShape*>(shape);
                out.kind = ColliderShape::Kind::Edge;
                for (int i = 0; i < chain->m_count; ++i)
                    out.points.push_back(world(chain->m_vertices[i]));
                out.radius = FromBox(chain->m_radius);
                break;
            }
            // Continues the fixture loop, so an unknown shape adds no entry.
            default:
                continue;
        }
        shapes.push_back(std::move(out));
    }
    return shapes;
}

}  // namespace engine
