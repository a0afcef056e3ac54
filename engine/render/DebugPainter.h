#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Camera;
class Renderer;

// Draws outlines, arrows and small labels in world units through a camera, over whatever the
// frame has drawn already: the stuff of debug views and editors. Line widths and text sizes are
// in target pixels, so they read the same at any zoom. Everything is clipped to the camera's
// viewport.
class DebugPainter {
  public:
    DebugPainter(Renderer& target, const Camera& camera);
    ~DebugPainter();
    DebugPainter(const DebugPainter&) = delete;
    DebugPainter& operator=(const DebugPainter&) = delete;

    void Line(Vector2 a, Vector2 b, Color color, float widthPixels = 2.0f);
    void Polyline(std::span<const Vector2> points, bool closed, Color color,
                  float widthPixels = 2.0f);
    void Circle(Vector2 center, float radius, Color color, float widthPixels = 2.0f);
    // A line from `from` to `to` with a head at `to`.
    void Arrow(Vector2 from, Vector2 to, Color color, float widthPixels = 2.0f);
    // A filled, convex polygon (a trigger's area, tinted).
    void Fill(std::span<const Vector2> points, Color color);
    // One line of text centred on the world point, on a dark plate so it reads over anything.
    void Label(Vector2 at, const std::string& text, Color color, int pixelSize = 28);

    const Camera& camera() const { return camera_; }

  private:
    Vector2 ToScreen(Vector2 world) const;

    Renderer& target_;
    const Camera& camera_;
};

}  // namespace engine
