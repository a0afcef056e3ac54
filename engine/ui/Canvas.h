#pragma once

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
}

namespace engine::ui {

// The root of a screen-space UI: a layout made for a reference resolution (900 x 1600 by
// default), scaled onto the pixels it covers — a camera's viewport, or the whole target.
//
// Scaling (screenMatchMode):
// - MatchWidthOrHeight: with matchWidthOrHeight 0 the canvas is as wide as the reference (its
//   height follows the screen's shape); with 1 it is as tall as the reference (its width
//   follows); in between, the scale is the geometric blend
//   2^lerp(log2(W / refW), log2(H / refH), match).
// - Expand: the whole reference rectangle always fits; the canvas is the reference size or
//   larger in one direction (match width on tall screens, height on wide ones).
// - Shrink: the canvas is the reference size or smaller in one direction.
// Canvas units are reference pixels; one unit is scaleFactor() target pixels.
//
// Canvases are drawn after the world in increasing sortingOrder (ties: hierarchy order); only
// a canvas with no canvas above it is a root, nested ones are plain rectangles.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
  public:
    Vector2 referenceResolution{900.0f, 1600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;
    // Covers this camera's viewport; none: the whole target.
    Ref<Camera> worldCamera;

    void Awake() override;
    // Live canvases are on their scene's SceneList<Canvas>.
    void OnEnable() final;
    void OnDisable() final;

    // The size of what the canvas is drawn on; the UI system sets it every frame. Until then,
    // the current simulated screen.
    void SetTargetSize(int width, int height);
    int targetWidth() const;
    int targetHeight() const;

    // The pixels the canvas covers, origin top left. (With a camera this also tells the camera
    // the target's size, which is why a const canvas may change it.)
    RectF PixelRect() const;
    // Target pixels per canvas unit.
    float scaleFactor() const;
    // In canvas units.
    Vector2 size() const;

    // Between canvas units (origin bottom left, y up) and target pixels (origin top left).
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;
    RectF CanvasToScreen(const UiRect& r) const;

    // The screen's safe area (the part free of notches and rounded corners) in canvas units,
    // and as anchors over the canvas: (0, 0) bottom left to (1, 1) top right.
    UiRect SafeAreaRect() const;
    std::pair<Vector2, Vector2> SafeAreaAnchors() const;

  private:
    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

}  // namespace engine::ui
