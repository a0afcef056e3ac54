#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationTargets.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Drawable.h"
#include "engine/render/Gradient.h"
#include "engine/render/LineGeometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

// What a line is painted with: a texture (none: plain colour) and a tint over the gradient.
struct LineMaterial {
    std::shared_ptr<Texture> texture;
    Color color;
};

// A thick polyline through its positions: width from widthCurve over 0–1 along the line (times
// widthMultiplier), colour from colorGradient over the same 0–1 times the material's tint, round
// joins and caps. The whole line is one draw call. The tint is what colour animations change.
class LineRenderer : public Drawable, public ColorTarget {
  public:
    LineRenderer();

    std::vector<Vector3> positions;
    // Positions are world points; otherwise local to the object.
    bool useWorldSpace = true;
    AnimationCurve widthCurve;
    float widthMultiplier = 1.0f;
    Gradient colorGradient;
    // Serialised material: a PNG path under the assets folder (empty: none) and the tint. With
    // textureSprite set, texturePath names an atlas (its JSON) and the line is textured with that
    // sprite of it: u along the line, v across.
    std::string texturePath;
    std::string textureSprite;
    Color materialColor;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPosition(int index, Vector3 p);

    // Width at the two ends; setting them makes the curve a straight ramp between them.
    float startWidth() const { return widthCurve.Evaluate(0.0f) * widthMultiplier; }
    float endWidth() const { return widthCurve.Evaluate(1.0f) * widthMultiplier; }
    void SetWidth(float start, float end);
    void SetEndWidth(float w) { SetWidth(startWidth(), w); }
    // Width and colour at t along the line (0–1), before the camera's scaling.
    float WidthAt(float t) const { return widthCurve.Evaluate(t) * widthMultiplier; }
    Color ColorAt(float t) const;

    LineMaterial material();

    Color GetColor() const override { return materialColor; }
    void SetColor(Color c) override { materialColor = c; }

    void Draw(DrawContext& context) override;
    // The triangles of the last Draw, in target pixels.
    const LineGeometry& geometry() const { return geometry_; }

  private:
    std::shared_ptr<Texture> texture_;
    std::string loadedTexture_;
    std::string loadedSprite_;
    // The part of the texture in use, normalised (the whole texture unless a sprite is named).
    RectF uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<LinePoint> points_;
    LineGeometry geometry_;
};

}  // namespace engine
