/*
 * Adds one circle, built from the offset and radius.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

void CircleCollider2D::BuildShapes(ShapeBuilder& builder) const {
    builder.AddCircle(offset, radius);
}

}  // namespace engine
