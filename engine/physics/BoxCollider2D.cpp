/*
 * Describes the box as four corners at half its size around the offset, and rebuilds the fixtures
 * on a resize.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 value) {
    size = value;
    Rebuild();
}

void BoxCollider2D::BuildShapes(ShapeBuilder& builder) const {
    Vector2 h = size * 0.5f;
    builder.AddPolygon({offset + Vector2{-h.x, -h.y}, offset + Vector2{h.x, -h.y},
                        offset + Vector2{h.x, h.y}, offset + Vector2{-h.x, h.y}});
}

}  // namespace engine
