/*
 * Converts points, rotations and scales between an object's local space and the world by walking
 * up the parent chain on each call. No world value is stored, so moving a parent shows in its
 * children at once, and a call costs more the deeper the object sits.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/Object.h"

namespace engine {

namespace {
// A scale of zero cannot be undone; the result is then 0 rather than infinity or NaN.
float SafeDiv(float a, float b) {
    return std::fabs(b) > 1e-12f ? a / b : 0.0f;
}

Vector3 ApplyLocal(Vector3 p, Vector3 pos, float rot, Vector3 scale) {
    Vector2 r = mathf::Rotate({p.x * scale.x, p.y * scale.y}, rot);
    return {pos.x + r.x, pos.y + r.y, pos.z + p.z * scale.z};
}

Vector3 UndoLocal(Vector3 p, Vector3 pos, float rot, Vector3 scale) {
    // The steps of ApplyLocal in reverse: move back, turn back, then divide by the scale.
    Vector2 r = mathf::Rotate({p.x - pos.x, p.y - pos.y}, -rot);
    return {SafeDiv(r.x, scale.x), SafeDiv(r.y, scale.y), SafeDiv(p.z - pos.z, scale.z)};
}
}  // namespace

Transform* Transform::parent() const {
    Object* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
    return owner_.childCount();
}

Transform& Transform::GetChild(int index) const {
    return owner_.GetChild(index)->transform();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = ApplyLocal(local, localPosition_, localRotation_, localScale_);
    const Transform* up = parent();
    return up ? up->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* up = parent();
    // The outermost parent is undone first, since TransformPoint applies it last.
    Vector3 inParent = up ? up->InverseTransformPoint(world) : world;
    return UndoLocal(inParent, localPosition_, localRotation_, localScale_);
}

Vector3 Transform::position() const {
    const Transform* up = parent();
    // localPosition_ is already in the parent's space, so this object's own rotation and scale
    // play no part: 3 under an unrotated parent at 10 with scale 2 gives 16.
    return up ? up->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    const Transform* up = parent();
    localPosition_ = up ? up->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    const Transform* up = parent();
    return up ? up->rotation() + localRotation_ : localRotation_;
}

void Transform::SetRotation(float worldDegrees) {
    const Transform* up = parent();
    localRotation_ = up ? worldDegrees - up->rotation() : worldDegrees;
}

Vector3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? Vector3::Scale(up->lossyScale(), localScale_) : localScale_;
}

Vector2 Transform::TransformDirection(Vector2 local) const {
    return mathf::Rotate(local, rotation());
}

}  // namespace engine
