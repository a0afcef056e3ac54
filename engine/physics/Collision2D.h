#pragma once

#include <array>

#include "engine/math/Vector.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Object;

struct ContactPoint2D {
    Vector2 point;
    // Points from the collider that was hit toward the one receiving the event: the direction
    // the receiver is pushed.
    Vector2 normal;
};

// What a component learns when its object's collider starts touching another solid collider.
// Valid only during the OnCollisionEnter call.
struct Collision2D {
    // The other object's collider, and the body it rides on (null when it has no Rigidbody2D:
    // a line, a wall).
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    // The receiving object's own collider and body.
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    // The other collider's velocity relative to the receiver's at the first contact point, as
    // it was before the solver pushed them apart (a ball falling on a line sees the line come
    // up at it: +y).
    Vector2 relativeVelocity;
    int contactCount = 0;
    std::array<ContactPoint2D, 2> contacts{};

    Object& object() const;  // the other object
    // The first contact's normal; zero when there is no contact point.
    Vector2 normal() const { return contactCount > 0 ? contacts[0].normal : Vector2{}; }
};

}  // namespace engine
