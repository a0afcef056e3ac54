/*
 * Turns world-space shapes into pixel-space triangles and quads for a renderer. The constructor
 * sets the clip and the destructor lifts it, so drawing belongs within the painter's lifetime, and
 * both the renderer and the camera must outlive it. Polylines, circles and arrows all come down to
 * Line, which converts its end points and builds a thin quad. Fill and Label convert their own
 * points and go to the renderer directly.
 */
#include "engine/render/DebugPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

RectI ClipOf(const Camera& camera) {
    RectF r = camera.PixelRect();
    return {static_cast<int>(std::round(r.x)), static_cast<int>(std::round(r.y)),
            static_cast<int>(std::round(r.w)), static_cast<int>(std::round(r.h))};
}

}  // namespace

DebugPainter::DebugPainter(Renderer& target, const Camera& camera)
    : target_(target), camera_(camera) {
    target_.SetClipRect(ClipOf(camera_));
}

DebugPainter::~DebugPainter() {
    // This removes the clip altogether; one set before the painter was made is not put back.
    target_.SetClipRect(std::nullopt);
}

Vector2 DebugPainter::ToScreen(Vector2 world) const {
    return camera_.WorldToScreenPoint({world.x, world.y, 0.0f});
}

void DebugPainter::Line(Vector2 a, Vector2 b, Color color, float widthPixels) {
    Vector2 p = ToScreen(a), q = ToScreen(b);
    Vector2 d{q.x - p.x, q.y - p.y};
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Written as a negation so that NaN is caught too. A zero length would divide by zero below,
    // and an infinite one has no usable direction.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    float h = std::max(widthPixels, 1.0f) * 0.5f;
    // The line's perpendicular, half the width long. From pixel (10, 10) to (20, 10) at width 4 it
    // is (0, 2), so the quad spans y 8 to 12.
    Vector2 n{-d.y / length * h, d.x / length * h};
    const Vertex v[4] = {{{p.x + n.x, p.y + n.y}, color, {}},
                         {{q.x + n.x, q.y + n.y}, color, {}},
                         {{q.x - n.x, q.y - n.y}, color, {}},
                         {{p.x - n.x, p.y - n.y}, color, {}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    target_.DrawTriangles(nullptr, v, indices);
}

void DebugPainter::Polyline(std::span<const Vector2> points, bool closed, Color color,
                            float widthPixels) {
    for (std::size_t i = 1; i < points.size(); ++i)
        Line(points[i - 1], points[i], color, widthPixels);
    // With two points the closing line would only retrace the first, which would show with a
    // translucent colour.
    if (closed && points.size() > 2)
        Line(points.back(), points.front(), color, widthPixels);
}

void DebugPainter::Circle(Vector2 center, float radius, Color color, float widthPixels) {
    // Enough corners that the outline looks round at its size on the screen.
    float pixels = radius * camera_.PixelsPerUnit();
    // A radius of 20 pixels gives 16 corners; 5 pixels is raised to 8 and 100 pixels is held at
    // 48.
    int corners = std::clamp(static_cast<int>(pixels * 0.8f), 8, 48);
    std::vector<Vector2> ring;
    ring.reserve(static_cast<std::size_t>(corners));
    for (int i = 0; i < corners; ++i) {
        // The angle stops one step short of a full turn, since the closed polyline joins the last
        // corner to the first.
        float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(corners);
        ring.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
    Polyline(ring, true, color, widthPixels);
}

void DebugPainter::Arrow(Vector2 from, Vector2 to, Color color, float widthPixels) {
    Line(from, to, color, widthPixels);
    Vector2 d{to.x - from.x, to.y - from.y};
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(length > 0.0f))
        return;
    // A head of fixed pixel size, so short arrows still show which way they point.
    float head = 8.0f / std::max(camera_.PixelsPerUnit(), 1e-3f);
    Vector2 u{d.x / length, d.y / length};
    // At 40 pixels per unit the head is 0.2 units long, so an arrow from (0, 0) to (1, 0) gets
    // strokes from its tip to (0.8, 0.12) and (0.8, -0.12).
    Vector2 back{to.x - u.x * head, to.y - u.y * head};
    Vector2 side{-u.y * head * 0.6f, u.x * head * 0.6f};
    Line(to, {back.x + side.x, back.y + side.y}, color, widthPixels);
    Line(to, {back.x - side.x, back.y - side.y}, color, widthPixels);
}

void DebugPainter::Fill(std::span<const Vector2> points, Color color) {
    if (points.size() < 3)
        return;
    std::vector<Vertex> v;
    v.reserve(points.size());
    for (Vector2 p : points)
        v.push_back({ToScreen(p), color, {}});
    std::vector<int> indices;
    // A fan around the first point: four points give triangles 0 1 2 and 0 2 3. It matches the
    // outline only when the polygon is convex.
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    target_.DrawTriangles(nullptr, v, indices);
}

void DebugPainter::Label(Vector2 at, const std::string& text, Color color, int pixelSize) {
    auto texture = FontCache::Instance().Render(FontCache::DEFAULT_FONT, text, pixelSize, color);
    // No texture, as for an empty text, means no plate either.
    if (!texture)
        return;
    Vector2 p = ToScreen(at);
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    const float pad = 4.0f;
    // The plate goes first so the text lands on top; a 60 by 20 texture gets one of 68 by 28.
    target_.DrawQuad(
        Quad{.destination = {p.x - w * 0.5f - pad, p.y - h * 0.5f - pad, w + 2 * pad, h + 2 * pad},
             .tint = Color{0.0f, 0.0f, 0.0f, 0.6f}});
    // The colour is already in the rendered texture, so the tint is white to leave it unchanged.
    // The local shared pointer keeps the texture alive during the call.
    target_.DrawQuad(Quad{.texture = texture.get(),
                          .destination = {p.x - w * 0.5f, p.y - h * 0.5f, w, h},
                          .tint = Color::White()});
}

}  // namespace engine
