#pragma once

#include <functional>
#include <optional>

#include "engine/math/Color.h"

namespace engine {

class Collider2D;
class DebugPainter;
class Scene;

// How one collider is drawn, or nothing to leave it out.
struct ColliderLook {
    Color outline;
    // Filled under the outline (triggers' areas); transparent: not filled.
    Color fill{0.0f, 0.0f, 0.0f, 0.0f};
    float widthPixels = 2.0f;
};
using ColliderStyle = std::function<std::optional<ColliderLook>(const Collider2D&)>;

// Solid colliders in cyan, triggers in yellow with a faint fill.
std::optional<ColliderLook> DefaultColliderLook(const Collider2D& collider);

// Draws every collider of the scene's physics world as the world holds it (circles, polygons,
// edges with their skin), styled by `style` (DefaultColliderLook when empty). Returns how many
// colliders it drew. Lives above physics and render, which know nothing of each other.
int DrawColliders(Scene& scene, DebugPainter& painter, const ColliderStyle& style = {});

}  // namespace engine
