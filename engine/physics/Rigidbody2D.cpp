/*
 * Keeps a Box2D body in step with a component's settings for as long as the component is enabled.
 * The member record_ ties the body to its object and riding colliders, and is what the physics
 * world is handed. Setting changes are stored first and then passed to the body if there is one,
 * so the next body starts from the same values. Readings come from the body while it exists,
 * otherwise from the transform or the pending velocity.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_units::FromBox;
using physics_units::ToBox;

namespace {
b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    // Reached only by a value outside the enumerators, which is treated as dynamic.
    return b2_dynamicBody;
}
}  // namespace

void Rigidbody2D::OnEnable() {
    CreateBody();
}

void Rigidbody2D::OnDisable() {
    DestroyBody();
}

void Rigidbody2D::CreateBody() {
    if (record_.body)
        return;
    PhysicsWorld& physics = PhysicsWorld::Of(scene());
    const Transform& t = transform();
    Vector3 p = t.position();
    float r = t.rotation();

    b2BodyDef def;
    def.type = ToBox2D(bodyType);
    def.position = ToBox(Vector2{p.x, p.y});
    def.angle = r * mathf::DEG2RAD;
    def.linearVelocity = ToBox(pendingVelocity_);
    def.linearDamping = linearDrag;
    def.angularDamping = angularDrag;
    def.gravityScale = gravityScale;
    def.fixedRotation = fixedRotation;
    // The body points back at a member of this component, so the component must keep its address
    // while the body lives.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&record_);
    // The stored velocity is spent on this body; a body made later starts at rest unless
    // SetVelocity is called in between.
    pendingVelocity_ = {};

    record_.body = physics.world().CreateBody(&def);
    record_.object = &object();
    record_.rigidbody = this;
    record_.syncedPosition = {p.x, p.y};
    record_.syncedRotation = r;
    physics.AddBody(record_);
    ApplyMass();

    // Colliders already enabled here or below now ride on this body; the world moves them over
    // before the next step.
    for (Collider2D* c : object().GetComponentsInChildren<Collider2D>())
        if (c->isActiveAndEnabled())
            physics.QueueAttach(*c);
}

void Rigidbody2D::DestroyBody() {
    if (!record_.body)
        return;
    PhysicsWorld& physics = PhysicsWorld::Of(scene());
    // The world is told first, while the record still holds its body; the pointer is cleared only
    // after Box2D has destroyed it.
    physics.RemoveBody(record_);
    // Ends every touching contact, so triggers get their exits.
    physics.world().DestroyBody(record_.body);
    record_.body = nullptr;
    // The riders are moved to a local list, so the loop does not depend on the record's own list,
    // already empty when BodyLost runs.
    auto riders = std::move(record_.colliders);
    record_.colliders.clear();
    for (Collider2D* c : riders)
        c->BodyLost();
}

void Rigidbody2D::ApplyMass() {
    b2Body* b = record_.body;
    if (!b || b->GetType() != b2_dynamicBody)
        return;
    // Fixtures have density 1: keep their centre and inertia distribution, scaled to our mass.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    float m = std::max(mass, MIN_MASS);
    // Inertia grows in proportion to mass: fixtures giving mass 2 and inertia 0.5, with our mass
    // at 3, end at inertia 0.75. Without fixture mass there is no ratio to scale by, and dividing
    // would fail.
    if (md.mass > 0.0f)
        md.I *= m / md.mass;
    md.mass = m;
    b->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType = type;
    if (!record_.body)
        return;
    record_.body->SetType(ToBox2D(type));
    // Box2D recomputes the mass from the fixtures when the type changes, which would replace ours.
    ApplyMass();
}

void Rigidbody2D::SetMass(float value) {
    mass = value;
    ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float value) {
    linearDrag = value;
    if (record_.body)
        record_.body->SetLinearDamping(value);
}

void Rigidbody2D::SetAngularDrag(float value) {
    angularDrag = value;
    if (record_.body)
        record_.body->SetAngularDamping(value);
}

void Rigidbody2D::SetGravityScale(float value) {
    gravityScale = value;
    if (record_.body)
        record_.body->SetGravityScale(value);
}

void Rigidbody2D::SetFixedRotation(bool value) {
    fixedRotation = value;
    if (!record_.body)
        return;
    record_.body->SetFixedRotation(value);
    // Changing this flag also resets the mass data in Box2D, so our mass is put back.
    ApplyMass();
}

Vector2 Rigidbody2D::velocity() const {
    if (!record_.body)
        return pendingVelocity_;
    return FromBox(record_.body->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (record_.body)
        record_.body->SetLinearVelocity(ToBox(v));
    else
        pendingVelocity_ = v;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!record_.body)
        return;
    // Force is scaled but mass is not, so acceleration scales like length: force 3 on mass 1
    // becomes 30 in Box2D, which is 3 units/s² here.
    if (mode == ForceMode2D::Force)
        record_.body->ApplyForceToCenter(ToBox(force), true);
    else
        record_.body->ApplyLinearImpulseToCenter(ToBox(force), true);
}

Vector2 Rigidbody2D::position() const {
    if (!record_.body)
        return transform().position().XY();
    return FromBox(record_.body->GetPosition());
}

float Rigidbody2D::rotation() const {
    if (!record_.body)
        return transform().rotation();
    // Box2D does not wrap the angle, so two full turns read as 720 degrees, not 0.
    return record_.body->GetAngle() * mathf::RAD2DEG;
}

}  // namespace engine
