#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// A scrolled list: a content rectangle moved inside a viewport (usually a child with a Mask)
// by dragging, with a flick carrying on after release and slowing down. The content never
// leaves the viewport's edges: a content taller (wider) than the viewport stops with its edge at
// the viewport's edge; a smaller one stays at its start (top, or left). Only the content's
// anchoredPosition changes, along the enabled axes.
//
// Code may place the content directly (the game scrolls a list to its start by setting the
// content's anchoredPosition); SetContentPosition does the same and clamps.
class ScrollRect : public Component {
  public:
    Ref<RectTransform> content;
    // None: the scroll list's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    // Share of the flick speed left after one second.
    float decelerationRate = 0.135f;
    // Below this speed (canvas units per second) a flick stops.
    static constexpr float STOP_SPEED = 1.0f;

    RectTransform* viewRect() const;
    Vector2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }

    // The content's anchoredPosition, clamped as a drag would clamp it.
    void SetContentPosition(Vector2 anchoredPosition);
    // The position the content would take: p moved back inside the limits.
    Vector2 ClampPosition(Vector2 anchoredPosition) const;
    // 0 at the start (top, left) to 1 at the end; 0 for an axis with nothing to scroll.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 normalized);

    // Called by the event system; the delta is in canvas units.
    void BeginDrag();
    void Drag(Vector2 canvasDelta, float unscaledDeltaTime);
    void EndDrag();

    // Flick: uses the unscaled frame time, so lists scroll while the game is paused.
    void Update() override;
    void OnDisable() override;

  private:
    // How far the content can move from its start, in canvas units (both ≥ 0).
    Vector2 Range() const;
    // The content's offset from its start in canvas units (x right, y up) at a position.
    Vector2 OffsetAt(Vector2 anchoredPosition) const;
    Vector2 ParentScale() const;

    Vector2 velocity_;
    bool dragging_ = false;
};

}  // namespace engine::ui
