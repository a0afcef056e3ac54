/*
 * Turns a list of positions into one textured, tinted triangle mesh per draw. Draw measures the
 * line, gives each point its t, pixel width and colour, lets LineGeometry build the triangles, and
 * then asks material() for the texture. That call must come before the uv remap, as it also
 * refreshes the sprite's rectangle.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

LineRenderer::LineRenderer() : widthCurve(AnimationCurve::Constant(0.0f, 1.0f, 0.1f)) {}

// Only replaces existing points; a line of three accepts 0 to 2 and never grows here.
void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        log::Error("line: position {} is outside the {} the line has", index, positionCount());
        return;
    }
    positions[static_cast<std::size_t>(index)] = p;
}

// The multiplier goes back to 1 so that the curve holds the widths themselves. SetEndWidth relies
// on this: with a curve start of 0.5 and a multiplier of 2 it passes 1 as start, and the drawn
// start width stays the same.
void LineRenderer::SetWidth(float start, float end) {
    widthMultiplier = 1.0f;
    widthCurve = AnimationCurve::Linear(0.0f, start, 1.0f, end);
}

Color LineRenderer::ColorAt(float t) const {
    Color g = colorGradient.Evaluate(t);
    return {g.r * materialColor.r, g.g * materialColor.g, g.b * materialColor.b,
            g.a * materialColor.a};
}

// Loads only when either name differs from the last one tried. The names are recorded before
// loading, so a failed load is logged once, not at every draw, and is retried only after a change.
LineMaterial LineRenderer::material() {
    if (texturePath != loadedTexture_ || textureSprite != loadedSprite_) {
        loadedTexture_ = texturePath;
        loadedSprite_ = textureSprite;
        texture_ = nullptr;
        // Without this reset, a whole texture set after an atlas sprite would still be cut to that
        // sprite's rectangle.
        uvRect_ = {0.0f, 0.0f, 1.0f, 1.0f};
        // The path comes from data: a resource path under the assets folder, like an atlas's.
        if (!texturePath.empty() && !textureSprite.empty()) {
            const Sprite* sprite = nullptr;
            if (auto atlas = SpriteAtlas::Get(texturePath); atlas && atlas->texture()) {
                sprite = atlas->Find(textureSprite);
                if (sprite) {
                    texture_ = atlas->texture();
                    auto w = static_cast<float>(texture_->width());
                    auto h = static_cast<float>(texture_->height());
                    // Pixels to fractions: x 64 and width 32 in a texture 256 wide give 0.25 and
                    // 0.125.
                    uvRect_ = {sprite->rect.x / w, sprite->rect.y / h, sprite->rect.w / w,
                               sprite->rect.h / h};
                }
            }
            if (!sprite)
                log::Error("line texture: no sprite '{}' in the atlas '{}'", textureSprite,
                           texturePath);
        } else if (!texturePath.empty()) {
            if (auto checked = Resources::CheckPath(texturePath); checked)
                texture_ = Texture::FromPng(Paths::Locate(Paths::AssetsDir(), texturePath));
            else
                log::Error("line texture: {}", checked.error());
        }
    }
    return {texture_, materialColor};
}

void LineRenderer::Draw(DrawContext& context) {
    // Cleared before the early returns, so geometry() is empty after a draw that showed nothing.
    geometry_.Clear();
    if (positions.empty() || materialColor.a <= 0.0f)
        return;
    const Camera& cam = context.camera;
    float ppu = cam.PixelsPerUnit();
    // t runs by length along the line, so the width curve and gradient do not bunch up where
    // points are dense.
    float total = 0.0f;
    // The full length is needed before any t is known: points at x = 0, 1 and 4 get t = 0, 0.25
    // and 1.
    for (std::size_t i = 1; i < positions.size(); ++i)
        total += Vector2::Distance(positions[i].XY(), positions[i - 1].XY());
    points_.clear();
    float run = 0.0f;
    float maxWidth = 0.0f;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i > 0)
            run += Vector2::Distance(positions[i].XY(), positions[i - 1].XY());
        // When all points coincide there is no length to divide by, so t is spread by index
        // instead.
        float t = total > 0.0f
                      ? run / total
                      : (positions.size() > 1
                             ? static_cast<float>(i) / static_cast<float>(positions.size() - 1)
                             : 0.0f);
        Vector3 world = useWorldSpace ? positions[i] : transform().TransformPoint(positions[i]);
        float w = std::max(0.0f, WidthAt(t)) * ppu;
        maxWidth = std::max(maxWidth, w);
        points_.push_back(LinePoint{cam.WorldToScreenPoint(world), w, ColorAt(t), t});
    }
    if (maxWidth <= 0.0f)
        return;
    // About 3 target pixels per rim step, so small lines stay cheap and big ones stay round.
    int segments =
        std::clamp(static_cast<int>(std::ceil(mathf::PI * maxWidth * 0.5f / 3.0f)), 2, 16);
    // A widest point of 10 pixels gives pi * 5 / 3 = 5.2, rounded up to 6 segments.
    geometry_.Build(points_, segments);
    if (geometry_.indices.empty())
        return;
    LineMaterial m = material();
    // Build writes uv over 0 to 1 afresh each draw, so this mapping is applied just once per mesh.
    if (m.texture && uvRect_ != RectF{0.0f, 0.0f, 1.0f, 1.0f})
        for (Vertex& v : geometry_.vertices)
            v.uv = {uvRect_.x + v.uv.x * uvRect_.w, uvRect_.y + v.uv.y * uvRect_.h};
    context.renderer.DrawTriangles(m.texture.get(), geometry_.vertices, geometry_.indices);
}

}  // namespace engine
