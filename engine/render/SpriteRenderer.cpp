/*
 * Turns a sprite's texel rectangle into textured quads on the camera's target. Draw resolves the
 * atlas and the sprite's name on each call, converts texels to target pixels and places the quad
 * by its pivot; tiled sprites go on to DrawTiled, which issues one quad per tile. Without an atlas
 * or a matching sprite nothing is drawn.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

const std::shared_ptr<SpriteAtlas>& SpriteRenderer::atlas() {
    return atlasSource_.Get(atlasPath);
}

void SpriteRenderer::SetAtlas(std::shared_ptr<SpriteAtlas> a) {
    atlasSource_.Set(std::move(a));
    // Must be emptied: a path left here would differ from the source's cleared one, and the next
    // atlas() call would load it over the handed atlas.
    atlasPath.clear();
}

bool SpriteRenderer::SetSpriteByName(std::string_view name) {
    const auto& a = atlas();
    if (!a || !a->Find(name))
        return false;
    sprite = std::string(name);
    return true;
}

Vector2 SpriteRenderer::WorldSize() {
    const auto& a = atlas();
    const Sprite* s = a ? a->Find(sprite) : nullptr;
    if (!s)
        return {};
    Vector3 scale = transform().lossyScale();
    if (tiled)
        return {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
    return {s->rect.w / a->pixelsPerUnit() * std::fabs(scale.x),
            s->rect.h / a->pixelsPerUnit() * std::fabs(scale.y)};
}

void SpriteRenderer::Draw(DrawContext& context) {
    const auto& a = atlas();
    if (!a || color.a <= 0.0f)
        return;
    const Sprite* s = a->Find(sprite);
    if (!s)
        return;
    Vector3 scale = transform().lossyScale();
    // Target pixels per texel: 50 pixels a unit over 100 texels a unit gives 0.5, so 32 texels at
    // scale 2 cover 32 pixels.
    float ppu = context.camera.PixelsPerUnit() / a->pixelsPerUnit();
    float w = s->rect.w * ppu * std::fabs(scale.x);
    float h = s->rect.h * ppu * std::fabs(scale.y);
    // Also keeps the tile size that DrawTiled divides by away from zero.
    if (w < 0.01f || h < 0.01f)
        return;
    Vector2 at = context.camera.WorldToScreenPoint(transform().position());
    if (tiled) {
        DrawTiled(context, *a, *s, at, scale, w, h);
        return;
    }
    bool fx = flipX != (scale.x < 0.0f);
    bool fy = flipY != (scale.y < 0.0f);
    // The pivot in target pixels from the quad's top-left corner, mirrored with the picture.
    float px = (fx ? 1.0f - s->pivot.x : s->pivot.x) * w;
    // Pivot y counts from the bottom but py from the top: a pivot of 0.25 on a height of 40 gives
    // 30, or 10 when flipped.
    float py = (fy ? s->pivot.y : 1.0f - s->pivot.y) * h;
    Quad q;
    q.texture = a->texture().get();
    q.source = s->rect;
    q.destination = RectF{at.x - px, at.y - py, w, h};
    q.angle = -transform().rotation();
    q.center = {px, py};
    q.tint = color;
    q.flipX = fx;
    q.flipY = fy;
    context.renderer.DrawQuad(q);
}

void SpriteRenderer::DrawTiled(DrawContext& context, const SpriteAtlas& a, const Sprite& s,
                               Vector2 at, Vector3 scale, float tileW, float tileH) {
    float unit = context.camera.PixelsPerUnit();
    float areaW = size.x * std::fabs(scale.x) * unit;
    float areaH = size.y * std::fabs(scale.y) * unit;
    if (areaW < 0.01f || areaH < 0.01f)
        return;
    // The area's top-left corner and its turning point (the pivot), in target pixels.
    float px = s.pivot.x * areaW;
    float py = (1.0f - s.pivot.y) * areaH;
    float left = at.x - px, top = at.y - py;
    // Tiles start at the area's bottom-left corner, as the sprite's own picture does.
    int columns = static_cast<int>(std::ceil(areaW / tileW - 1e-4f));
    // The small allowance stops a rounding excess, such as 3.00001 tiles, from adding a sliver
    // row; 2.5 tiles still give 3.
    int rows = static_cast<int>(std::ceil(areaH / tileH - 1e-4f));
    const float angle = -transform().rotation();  // the same for every tile
    for (int j = 0; j < rows; ++j) {
        // Rows go upwards: with areaH 50 and tileH 20, y0 is 30, 10, then -10, and the last row
        // loses its top 10 pixels.
        float y0 = areaH - (j + 1) * tileH;  // from the top
        float cutTop = y0 < 0.0f ? -y0 : 0.0f;
        for (int i = 0; i < columns; ++i) {
            float x0 = i * tileW;
            float wPart = std::fmin(tileW, areaW - x0);
            float hPart = tileH - cutTop;
            Quad q;
            q.texture = a.texture().get();
            q.source = RectF{s.rect.x, s.rect.y + cutTop / tileH * s.rect.h,
                             s.rect.w * wPart / tileW, s.rect.h * hPart / tileH};
            q.destination = RectF{left + x0, top + y0 + cutTop, wPart, hPart};
            q.angle = angle;
            // Measured from each tile's own corner this is the same target point, at, so the tiles
            // turn as one sheet.
            q.center = {px - x0, py - (y0 + cutTop)};
            q.tint = color;
            context.renderer.DrawQuad(q);
        }
    }
}

}  // namespace engine
