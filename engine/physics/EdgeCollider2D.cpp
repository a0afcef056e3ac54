/*
 * Hands its points to AddEdges, shifted by the offset when there is one, and rebuilds the fixtures
 * after each change.
 */
#include "engine/physics/EdgeCollider2D.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> value) {
    points = std::move(value);
    Rebuild();
}

void EdgeCollider2D::SetEdgeRadius(float value) {
    edgeRadius = value;
    Rebuild();
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& builder) const {
    // Without an offset the points go through uncopied.
    if (offset == Vector2{}) {
        builder.AddEdges(points, edgeRadius);
        return;
    }
    std::vector<Vector2> moved;
    moved.reserve(points.size());
    for (Vector2 p : points)
        moved.push_back(p + offset);
    builder.AddEdges(moved, edgeRadius);
}

}  // namespace engine
