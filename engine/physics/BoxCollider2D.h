#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// An axis-aligned rectangle in its object's frame, centred on the offset.
class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1.0f, 1.0f};

    void SetSize(Vector2 value);

  protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace engine
