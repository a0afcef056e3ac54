#pragma once

// Internal to engine/physics: the one place where lengths cross between the game's units and
// Box2D's. Nothing outside this folder includes it.

#include <box2d/box2d.h>

#include "engine/math/Vector.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_units {

constexpr float S = PhysicsWorld::LENGTH_SCALE;

// Positions, sizes, velocities, forces and impulses (masses are the same on both sides).
inline b2Vec2 ToBox(Vector2 v) {
    return {v.x * S, v.y * S};
}
inline Vector2 FromBox(const b2Vec2& v) {
    return {v.x / S, v.y / S};
}
inline float ToBox(float length) {
    return length * S;
}
inline float FromBox(float length) {
    return length / S;
}

}  // namespace engine::physics_units
