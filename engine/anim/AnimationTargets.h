#pragma once

#include <string_view>

#include "engine/math/Color.h"

namespace engine {

// A drawable an animator can show a sprite on (a sprite renderer, a UI image).
class SpriteTarget {
  public:
    virtual ~SpriteTarget() = default;
    // Shows the sprite of that name from the drawable's current atlas; false if there is none.
    virtual bool SetSpriteByName(std::string_view name) = 0;
    // Takes its sprites from the atlas at that path from now on (a clip library that names its
    // atlas: a runner that turns into a zombie wears the zombie's pictures).
    virtual void UseAtlas(std::string_view path) = 0;
};

// A drawable with a colour property that clips and faders animate.
class ColorTarget {
  public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

}  // namespace engine
