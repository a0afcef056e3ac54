/*
 * Hands the outline to ShapeBuilder shifted by the offset, with `points` itself left unshifted;
 * SetPoints swaps the outline and rebuilds.
 */
#include "engine/physics/PolygonCollider2D.h"

namespace engine {

void PolygonCollider2D::SetPoints(std::vector<Vector2> value) {
    points = std::move(value);
    Rebuild();
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& builder) const {
    std::vector<Vector2> moved;
    moved.reserve(points.size());
    for (Vector2 p : points)
        moved.push_back(p + offset);
    builder.AddPolygon(moved);
}

}  // namespace engine
