#pragma once

#include <string>

#include "engine/anim/AnimationTargets.h"
#include "engine/render/Drawable.h"
#include "engine/render/FontCache.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// A line of text in the world at its object's position, vertically centred there; the
// alignment says which side of the text the position is.
class TextLabel : public Drawable, public ColorTarget {
  public:
    std::string text;
    // A family name for fontconfig or a font file.
    std::string font = FontCache::DEFAULT_FONT;
    // Height of a line in world units, at scale 1.
    float fontSize = 0.5f;
    Color color;
    TextAlignment alignment = TextAlignment::Center;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(DrawContext& context) override;
};

}  // namespace engine
