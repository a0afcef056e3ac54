#pragma once

#include <vector>

#include "engine/math/Vector.h"

class b2Body;

namespace engine {

class Object;
class Rigidbody2D;
class Collider2D;

// One Box2D body and the object whose pose it follows: a Rigidbody2D's body, or the static body
// a collider makes for itself when no Rigidbody2D is above it. Engine-internal; the physics world
// keeps a dense list of these for the per-step pose sync.
struct PhysicsBody {
    b2Body* body = nullptr;
    Object* object = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null for a collider's own static body
    std::vector<Collider2D*> colliders;
    // The object's world pose as physics last wrote or read it; a differing pose before a step
    // means someone moved the object, and the body is teleported there.
    Vector2 syncedPosition;
    float syncedRotation = 0.0f;  // degrees
    int slot = -1;                // index in the world's list
};

}  // namespace engine
