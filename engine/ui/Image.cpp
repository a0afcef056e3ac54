/*
 * Chooses what an image shows and turns it into quads or triangles in target pixels. A picture set
 * at run time wins over the atlas sprite, and currentSprite and currentTexture apply that same
 * order so that rectangle and texture belong together. DrawUi maps the element's rectangle to
 * pixels, fits it if the aspect is kept, then hands it to the simple, sliced or filled path. With
 * no sprite or texture the same shapes are drawn in plain colour.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/math/Vector.h"

namespace engine::ui {

const std::shared_ptr<SpriteAtlas>& Image::atlas() {
    return atlasSource_.Get(atlasPath);
}

void Image::SetAtlas(std::shared_ptr<SpriteAtlas> a) {
    atlasSource_.Set(std::move(a));
    atlasPath.clear();
}

// The name is looked up before it is stored, so a failed call keeps the old sprite. While a
// picture is set the new name is stored but stays hidden until ClearPicture.
bool Image::SetSpriteByName(std::string_view name) {
    const auto& a = atlas();
    if (!a || !a->Find(name))
        return false;
    sprite = std::string(name);
    return true;
}

void Image::SetPicture(std::shared_ptr<Texture> texture, RectF rect, Vector2 pivot) {
    picture_ = std::move(texture);
    pictureSprite_ = Sprite{"picture", rect, pivot};
}

// pictureSprite_ may keep its old rectangle, because it is read only while picture_ is set.
void Image::ClearPicture() {
    picture_.reset();
}

// The result points into this image or its atlas, so use it at once rather than keep it across a
// change of picture or atlas.
const Sprite* Image::currentSprite() {
    if (picture_)
        return &pictureSprite_;
    const auto& a = atlas();
    return a && !sprite.empty() ? a->Find(sprite) : nullptr;
}

const Texture* Image::currentTexture() {
    if (picture_)
        return picture_.get();
    const auto& a = atlas();
    // A name the atlas lacks gives no texture either, so DrawUi falls back to the plain rectangle
    // instead of drawing the whole atlas.
    return a && currentSprite() ? a->texture().get() : nullptr;
}

bool Image::SetNativeSize() {
    const Sprite* s = currentSprite();
    RectTransform* r = rectTransform();
    if (!s || !r)
        return false;
    // A multiplier of zero or less counts as 1, which keeps the division valid. A 200 x 100 sprite
    // with multiplier 2 becomes 100 x 50 canvas units.
    float m = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    r->SetSize({s->rect.w / m, s->rect.h / m});
    return true;
}

void Image::DrawUi(UiDrawContext& ctx) {
    Color c = drawColor();
    if (c.a <= 0.0f)
        return;
    RectF dest = ctx.ToPixels(ctx.rect);
    if (dest.w < 0.01f || dest.h < 0.01f)
        return;
    const Sprite* s = currentSprite();
    const Texture* t = currentTexture();
    if ((type == ImageType::Simple || type == ImageType::Filled) && preserveAspect && s &&
        s->rect.w > 0.0f && s->rect.h > 0.0f) {
        // The smaller ratio makes both sides fit. A 100 x 50 sprite in 200 x 200 pixels gets k =
        // min(2, 4) = 2, so it is drawn 200 x 100 and starts 50 pixels down.
        float k = std::min(dest.w / s->rect.w, dest.h / s->rect.h);
        float w = s->rect.w * k;
        float h = s->rect.h * k;
        dest = {dest.x + (dest.w - w) * 0.5f, dest.y + (dest.h - h) * 0.5f, w, h};
    }
    // This comes before the null check because DrawFilled accepts a missing sprite or texture, so
    // a plain rectangle can be partly filled too.
    if (type == ImageType::Filled) {
        DrawFilled(ctx, s, t, dest);
        return;
    }
    if (!s || !t) {
        ctx.renderer.DrawQuad(Quad{.destination = dest, .tint = c});
        return;
    }
    if (type == ImageType::Sliced && !s->border.empty())
        DrawSliced(ctx, *s, *t, dest);
    else
        DrawSimple(ctx, *s, *t, dest);
}

void Image::DrawSimple(UiDrawContext& ctx, const Sprite& s, const Texture& t, RectF dest) {
    Quad q;
    q.texture = &t;
    q.source = s.rect;
    q.destination = dest;
    q.tint = drawColor();
    ctx.renderer.DrawQuad(q);
}

void Image::DrawSliced(UiDrawContext& ctx, const Sprite& s, const Texture& t, RectF dest) {
    float m = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    // A border of 20 texels at scale 1.5 and multiplier 2 covers 15 pixels.
    float k = ctx.scale / m;  // target pixels per texel of the border
    float left = s.border.left * k, right = s.border.right * k;
    float top = s.border.top * k, bottom = s.border.bottom * k;
    // Corners larger than the rectangle shrink evenly so that opposite ones meet.
    if (left + right > dest.w && left + right > 0.0f) {
        // With left 30, right 60 and a width of 45, f is 0.5 and the sides become 15 and 30. Only
        // the target sizes shrink; the source columns below still use the full border, so the
        // corners are scaled and not cropped.
        float f = dest.w / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > dest.h && top + bottom > 0.0f) {
        float f = dest.h / (top + bottom);
        top *= f;
        bottom *= f;
    }
    // Patch edges snap to whole pixels so that neighbouring patches meet without a seam; each
    // patch is a plain (scaled) copy, which every back end draws fast.
    const std::array<float, 4> xs{std::round(dest.x), std::round(dest.x + left),
                                  std::round(dest.x + dest.w - right), std::round(dest.x + dest.w)};
    const std::array<float, 4> ys{std::round(dest.y), std::round(dest.y + top),
                                  std::round(dest.y + dest.h - bottom),
                                  std::round(dest.y + dest.h)};
    // Source edges in texels, matching xs and ys index by index; row 0 is the top in both.
    const std::array<float, 4> us{s.rect.x, s.rect.x + s.border.left,
                                  s.rect.x + s.rect.w - s.border.right, s.rect.x + s.rect.w};
    const std::array<float, 4> vs{s.rect.y, s.rect.y + s.border.top,
                                  s.rect.y + s.rect.h - s.border.bottom, s.rect.y + s.rect.h};
    Quad q;
    q.texture = &t;
    q.tint = drawColor();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            q.destination = {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            q.source = {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            // Drops patches with no area: a side without a border, or a middle squeezed away when
            // the corners meet.
            if (q.destination.w <= 0.0f || q.destination.h <= 0.0f || q.source.w <= 0.0f ||
                q.source.h <= 0.0f)
                continue;
            ctx.renderer.DrawQuad(q);
        }
}

namespace {

// The point where a ray from the centre of the unit square at an angle (degrees, y up) leaves it.
Vector2 SquareEdge(float degrees) {
    float a = degrees * mathf::DEG2RAD;
    float c = std::cos(a);
    float s = std::sin(a);
    // Stretches the unit direction until its longer component is 0.5, which puts the point on the
    // square's border: 45 degrees gives (1, 1), 0 degrees gives (1, 0.5). Sine and cosine are
    // never both zero, so the divisor is positive.
    float t = 0.5f / std::max(std::fabs(c), std::fabs(s));
    return {0.5f + c * t, 0.5f + s * t};
}

}  // namespace

void Image::DrawFilled(UiDrawContext& ctx, const Sprite* s, const Texture* t, RectF dest) {
    float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f)
        return;
    // The shown part as a polygon fan in normalised coordinates over the image (y up).
    std::vector<Vector2> outline;
    bool fan = false;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            // Origin 1 grows from the far side: a fill of 0.25 covers 0.75 to 1. Other origin
            // values fill from 0.
            float a = fillOrigin == 1 ? 1.0f - fill : 0.0f;
            float b = fillOrigin == 1 ? 1.0f : fill;
            outline = {{a, 0.0f}, {b, 0.0f}, {b, 1.0f}, {a, 1.0f}};
            break;
        }
        case FillMethod::Vertical: {
            float a = fillOrigin == 1 ? 1.0f - fill : 0.0f;
            float b = fillOrigin == 1 ? 1.0f : fill;
            outline = {{0.0f, a}, {1.0f, a}, {1.0f, b}, {0.0f, b}};
            break;
        }
        case FillMethod::Radial360: {
            static constexpr float START[] = {-90.0f, 0.0f, 90.0f, 180.0f};
            float start = START[std::clamp(fillOrigin, 0, 3)];
            // Angles are counted with y up, so a clockwise sweep is negative.
            float sweep = 360.0f * fill * (fillClockwise ? -1.0f : 1.0f);
            fan = true;
            outline.push_back({0.5f, 0.5f});
            outline.push_back(SquareEdge(start));
            // Every corner the sweep passes, then its end.
            float step = sweep < 0.0f ? -1.0f : 1.0f;
            std::vector<float> corners;
            // The corners lie at 45 degrees plus multiples of 90. Start angles run from -90 to 180
            // and a sweep spans up to 360 either way, so angles from -450 to 540 are needed; this
            // range covers -675 to 765.
            for (int k = -8; k <= 8; ++k) {
                float corner = 45.0f + 90.0f * static_cast<float>(k);
                float along = (corner - start) * step;
                // Both bounds are strict, since the start and end points are added separately and
                // a corner equal to one of them would be doubled.
                if (along > 0.0f && along < std::fabs(sweep))
                    corners.push_back(corner);
            }
            // The fan needs its points in sweep order, which for a clockwise sweep is descending
            // angle. Half a clockwise fill from the bottom starts at -90, passes -135 and -225 and
            // ends at -270: bottom middle, bottom left, top left, top middle.
            std::sort(corners.begin(), corners.end(),
                      [&](float x, float y) { return (x - start) * step < (y - start) * step; });
            for (float corner : corners)
                outline.push_back(SquareEdge(corner));
            outline.push_back(SquareEdge(start + sweep));
            break;
        }
    }
    Color c = drawColor();
    auto tw = t ? static_cast<float>(t->width()) : 1.0f;
    auto th = t ? static_cast<float>(t->height()) : 1.0f;
    RectF src = s && t ? s->rect : RectF{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<Vertex> vertices;
    vertices.reserve(outline.size());
    for (Vector2 p : outline) {
        // The outline has y up while target pixels and texels have y down, so position and texture
        // coordinate both flip y.
        Vector2 px{dest.x + p.x * dest.w, dest.y + (1.0f - p.y) * dest.h};
        Vector2 uv{(src.x + p.x * src.w) / tw, (src.y + (1.0f - p.y) * src.h) / th};
        vertices.push_back(Vertex{px, c, uv});
    }
    std::vector<int> indices;
    if (fan) {
        // Each triangle joins the centre, vertex 0, to two neighbouring border points. The half
        // fill above has 5 vertices and gives 3 triangles.
        for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i)
            indices.insert(indices.end(), {0, i, i + 1});
    } else {
        indices = {0, 1, 2, 0, 2, 3};
    }
    ctx.renderer.DrawTriangles(s && t ? t : nullptr, vertices, indices);
}

}  // namespace engine::ui
