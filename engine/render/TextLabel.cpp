/*
 * Draws the text as one quad from a texture that FontCache renders for the final pixel size, so
 * the quad takes the texture's own width and height; a size below the cache's minimum draws
 * nothing.
 */
#include "engine/render/TextLabel.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

void TextLabel::Draw(DrawContext& context) {
    if (text.empty() || color.a <= 0.0f)
        return;
    float scale = std::fabs(transform().lossyScale().y);
    int px = static_cast<int>(std::lround(fontSize * scale * context.camera.PixelsPerUnit()));
    if (px < FontCache::MIN_PIXEL_SIZE)
        return;
    // Opacity is left to the tint, so a fade alone keeps asking the cache with the same arguments.
    auto texture = FontCache::Instance().Render(font, text, px, color.WithAlpha(1.0f));
    if (!texture)
        return;
    Vector2 at = context.camera.WorldToScreenPoint(transform().position());
    float w = static_cast<float>(texture->width());
    float h = static_cast<float>(texture->height());
    float ax = alignment == TextAlignment::Left
                   ? 0.0f
                   : (alignment == TextAlignment::Right ? w : w * 0.5f);
    Quad q;
    q.texture = texture.get();
    q.destination = RectF{at.x - ax, at.y - h * 0.5f, w, h};
    q.angle = -transform().rotation();
    q.center = {ax, h * 0.5f};
    q.tint = Color::White().WithAlpha(color.a);
    context.renderer.DrawQuad(q);
}

}  // namespace engine
