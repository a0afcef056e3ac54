#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or, without one, a plain rectangle of its colour) filling its rectangle.
//
// - Simple: the sprite stretched over the rectangle, or with preserveAspect as large as fits,
//   centred.
// - Sliced: the sprite's 9-slice border (from its atlas) keeps its corners at texel size (divided
//   by pixelsPerUnitMultiplier) while the edges and middle stretch; a rectangle smaller than
//   the corners shrinks them evenly. A sprite without a border draws as Simple.
// - Filled: only fillAmount (0–1) of it shows. Horizontal fills from fillOrigin 0 = left,
//   1 = right; Vertical from 0 = bottom, 1 = top; Radial360 sweeps round the centre starting
//   at fillOrigin 0 = bottom, 1 = right, 2 = top, 3 = left, clockwise unless fillClockwise is off.
//
// UI art is made in reference pixels: a sprite's native size is its texel size in canvas units.
class Image : public Graphic, public SpriteTarget {
  public:
    std::string atlasPath;
    std::string sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    float pixelsPerUnitMultiplier = 1.0f;

    // The atlas in use: the one set here, else the one atlasPath names.
    const std::shared_ptr<SpriteAtlas>& atlas();
    void SetAtlas(std::shared_ptr<SpriteAtlas> atlas);
    // Shows the sprite of that name from the current atlas; false (nothing changes) if none.
    bool SetSpriteByName(std::string_view name) override;
    void UseAtlas(std::string_view path) override { atlasPath = std::string(path); }
    // Shows a picture made at run time (a snapshot): its rectangle of the texture. Replaces the
    // atlas sprite until ClearPicture.
    void SetPicture(std::shared_ptr<Texture> texture, RectF rect, Vector2 pivot = {0.5f, 0.5f});
    void ClearPicture();
    const std::shared_ptr<Texture>& picture() const { return picture_; }

    // The sprite drawn now and its texture; null for a plain rectangle.
    const Sprite* currentSprite();
    const Texture* currentTexture();

    // Sizes the rectangle to the sprite's native size; false without a sprite.
    bool SetNativeSize();

    void DrawUi(UiDrawContext& context) override;
    bool DrawsInsideRect() const override { return true; }

  private:
    void DrawSimple(UiDrawContext& ctx, const Sprite& s, const Texture& t, RectF dest);
    void DrawSliced(UiDrawContext& ctx, const Sprite& s, const Texture& t, RectF dest);
    void DrawFilled(UiDrawContext& ctx, const Sprite* s, const Texture* t, RectF dest);

    AtlasSource atlasSource_;
    std::shared_ptr<Texture> picture_;
    Sprite pictureSprite_;
};

}  // namespace engine::ui
