#pragma once

#include <memory>
#include <string>

#include "engine/anim/AnimationTargets.h"
#include "engine/render/Drawable.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

// Draws one sprite of an atlas at its object's position, rotation and scale, tinted and
// optionally mirrored.
class SpriteRenderer : public Drawable, public SpriteTarget, public ColorTarget {
  public:
    // Serialised: the atlas by path (docs/render-format.md) and the sprite by name.
    std::string atlasPath;
    std::string sprite;
    Color color;
    bool flipX = false;
    bool flipY = false;
    // Tiled: the sprite is repeated at its own size to fill `size` (world units, before the
    // object's scale), placed by the sprite's pivot; the last row and column are cut to fit.
    // Walls, water and floors use it. Tiled sprites are not mirrored.
    bool tiled = false;
    Vector2 size{1.0f, 1.0f};

    // The atlas in use: the one set here, else the one atlasPath names.
    const std::shared_ptr<SpriteAtlas>& atlas();
    void SetAtlas(std::shared_ptr<SpriteAtlas> atlas);

    // False (nothing changes) when the atlas has no sprite of that name.
    bool SetSpriteByName(std::string_view name) override;
    void UseAtlas(std::string_view path) override { atlasPath = std::string(path); }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    // World size of the current sprite (or of the tiled area) at the object's scale; zero
    // without a sprite.
    Vector2 WorldSize();

    void Draw(DrawContext& context) override;

  private:
    // `scale`: the object's world scale; a tile is tileW x tileH target pixels.
    void DrawTiled(DrawContext& context, const SpriteAtlas& a, const Sprite& s, Vector2 at,
                   Vector3 scale, float tileW, float tileH);

    AtlasSource atlasSource_;
};

}  // namespace engine
