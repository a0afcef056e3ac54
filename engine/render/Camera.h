#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

// An orthographic camera looking along +z from its object's position (the game's sits at
// z = -100). It shows 2 * orthographicSize world units from the bottom to the top of its viewport;
// the width follows the viewport's aspect.
//
// Coordinates: screen points are target pixels with the origin at the top left (as input events);
// world y points up; the viewport is normalised with (0, 0) at the bottom left of the target and
// (1, 1) at its top right.
class Camera : public Component {
  public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};
    // Clear the viewport to the background before drawing.
    bool clear = true;
    Vector2 viewportPosition{0.0f, 0.0f};
    Vector2 viewportSize{1.0f, 1.0f};
    // Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth = 0.0f;

    // The size in pixels of what the camera draws on; until a renderer sets it, the current
    // simulated screen.
    void SetTargetSize(int width, int height);
    int targetWidth() const;
    int targetHeight() const;

    // The viewport in target pixels (origin top left).
    RectF PixelRect() const;
    float aspect() const;
    // Target pixels per world unit.
    float PixelsPerUnit() const;

    Vector2 WorldToScreenPoint(Vector3 world) const;
    // On the z = 0 plane.
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    // Normalised viewport coordinates (0–1 across the viewport, y up).
    Vector2 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector2 viewport) const;

    // Draws the scene through this camera once into a fresh off-screen target and reads it back.
    // Empty (and one logged error) when the target cannot be made.
    Image RenderToImage(int width, int height);

    // Live cameras are on their scene's SceneList<Camera>.
    void OnEnable() final;
    void OnDisable() final;

  private:
    std::optional<std::pair<int, int>> targetSize_;
};

}  // namespace engine
