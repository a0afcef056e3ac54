#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle in pixels (or texels), origin top left.
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr bool operator==(const RectF&) const = default;
};

struct RectI {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    constexpr bool operator==(const RectI&) const = default;
};

// One corner of a triangle: target pixels, colour (multiplies the texture), texture
// coordinates in 0–1.
struct Vertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

// A textured (or plain) rectangle, turned about a point of it.
struct Quad {
    const Texture* texture = nullptr;  // null: a plain rectangle of the tint
    RectF source;                      // texels; empty: the whole texture
    RectF destination;                 // target pixels
    float angle = 0.0f;                // degrees, clockwise on the target
    Vector2 center;                    // turning point, relative to destination's corner
    Color tint;
    bool flipX = false;
    bool flipY = false;
};

// Where frames are drawn: a window, an off-screen surface, or nothing. Coordinates are target
// pixels with the origin at the top left; everything is alpha-blended.
class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    virtual void Clear(Color color) = 0;
    // Triangles from the vertices, three indices each (empty indices: consecutive triples), in
    // one draw call.
    virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) = 0;
    virtual void DrawQuad(const Quad& quad) = 0;
    // Drawing outside the rectangle is dropped; nothing: the whole target.
    virtual void SetClipRect(std::optional<RectI> rect) = 0;
    // Shows the frame (a window); a surface keeps it.
    virtual void Present() = 0;
    // What has been drawn since the last Present (a window) or ever (a surface).
    virtual Image ReadPixels() = 0;

    // Draw calls since the last Present, for tests and the benchmark.
    int drawCalls() const { return drawCalls_; }

  protected:
    int drawCalls_ = 0;
};

// Draws nothing and reads back a blank image: headless runs, the server side of tests.
class NullRenderer final : public Renderer {
  public:
    NullRenderer(int w, int h) : width_(w), height_(h) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    void Clear(Color) override {}
    void DrawTriangles(const Texture*, std::span<const Vertex>, std::span<const int>) override {
        ++drawCalls_;
    }
    void DrawQuad(const Quad&) override { ++drawCalls_; }
    void SetClipRect(std::optional<RectI>) override {}
    void Present() override { drawCalls_ = 0; }
    Image ReadPixels() override { return Image(width_, height_); }

  private:
    int width_;
    int height_;
};

}  // namespace engine
