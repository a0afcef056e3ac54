/*
 * Declares a collider whose only shape is a circle around its offset.
 */
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

  protected:
    void BuildShapes(ShapeBuilder& builder) const override;
};

}  // namespace engine
