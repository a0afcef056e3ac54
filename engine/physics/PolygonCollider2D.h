#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// A simple polygon (convex or not, either winding) in its object's frame, moved by the offset.
class PolygonCollider2D : public Collider2D {
  public:
    std::vector<Vector2> points;

    void SetPoints(std::vector<Vector2> value);

  protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace engine
