#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// A polyline that collides on both sides: each segment is an isolated two-sided Box2D edge
// (chain shapes would be one-sided). edgeRadius thickens it; 0 keeps Box2D's thin skin.
class EdgeCollider2D : public Collider2D {
  public:
    std::vector<Vector2> points;
    float edgeRadius = 0.0f;

    // Both rebuild the fixtures at once (the line was redrawn).
    void SetPoints(std::vector<Vector2> value);
    void SetEdgeRadius(float value);

  protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace engine
