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
    float ppu = context.camera.PixelsPerUnit() / a->pixelsPerUnit();
    float w = s->rect.w * ppu * std::fabs(scale.x);
    float h = s->rect.h * ppu * std::fabs(scale.y);
    if (w < 0.01f || h < 0.01f)
        return;
    Vector2 at = context.camera.WorldToScreenPoint(transform().position());
    bool fx = flipX != (scale.x < 0.0f);
    bool fy = flipY != (scale.y < 0.0f);
    // The pivot in target pixels from the quad's top-left corner, mirrored with the picture.
    float px = (fx ? 1.0f - s->pivot.x : s->pivot.x) * w;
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

}  // namespace engine
