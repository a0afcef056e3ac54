/*
 * Draws a scene's physics colliders as a debug overlay and returns how many were drawn. Each
 * collider first gets a look, from the caller's style or from the default. Its world-space shapes
 * then go to the painter one by one, drawn according to their kind.
 */
#include "engine/DebugColliders.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugPainter.h"

namespace engine {

std::optional<ColliderLook> DefaultColliderLook(const Collider2D& collider) {
    if (collider.isTrigger)
        return ColliderLook{{1.0f, 0.85f, 0.1f, 1.0f}, {1.0f, 0.85f, 0.1f, 0.15f}};
    return ColliderLook{{0.2f, 0.9f, 1.0f, 1.0f}};
}

int DrawColliders(Scene& scene, DebugPainter& painter, const ColliderStyle& style) {
    int drawn = 0;
    for (const Collider2D* collider : PhysicsWorld::Of(scene).Colliders()) {
        // An empty std::function tests false and would throw if called, so the default look stands
        // in for it.
        std::optional<ColliderLook> look =
            style ? style(*collider) : DefaultColliderLook(*collider);
        if (!look)
            continue;
        // Counts colliders, not shapes: one made of three polygons adds 1.
        ++drawn;
        for (const ColliderShape& shape : collider->WorldShapes()) {
            switch (shape.kind) {
                case ColliderShape::Kind::Circle:
                    painter.Circle(shape.points.front(), shape.radius, look->outline,
                                   look->widthPixels);
                    break;
                case ColliderShape::Kind::Polygon:
                    if (look->fill.a > 0.0f)
                        painter.Fill(shape.points, look->fill);
                    painter.Polyline(shape.points, true, look->outline, look->widthPixels);
                    break;
                case ColliderShape::Kind::Edge: {
                    // An edge's skin is what runners bounce off: as wide as it is on screen.
                    float skin = 2.0f * shape.radius * painter.camera().PixelsPerUnit();
                    // A radius of 0.05 at 100 pixels per unit gives a 10-pixel skin; at 10 pixels
                    // per unit it would be 1, so the look's width (2 by default) takes over.
                    painter.Polyline(shape.points, false, look->outline,
                                     std::max(look->widthPixels, skin));
                    break;
                }
            }
        }
    }
    return drawn;
}

}  // namespace engine
