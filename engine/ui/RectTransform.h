#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine::ui {

class Canvas;

// A rectangle in canvas units: origin at the canvas's bottom left, y up.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    float xMax() const { return x + w; }
    float yMax() const { return y + h; }
    Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // Edges count as inside.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool operator==(const UiRect&) const = default;
};

// How an element's own units map onto its canvas: canvas = origin + scale * local. UI elements
// do not turn; the object's rotation is ignored.
struct UiFrame {
    Vector2 origin;
    Vector2 scale{1.0f, 1.0f};

    Vector2 Apply(Vector2 local) const {
        return {origin.x + scale.x * local.x, origin.y + scale.y * local.y};
    }
    UiRect Apply(const UiRect& local) const;
};

// The layout rectangle of a UI element, placed inside its parent's rectangle:
// - anchorMin / anchorMax: points of the parent's rectangle, normalised (0, 0) bottom left to
//   (1, 1) top right. Equal anchors pin the element to one point; different ones stretch it with
//   the parent.
// - sizeDelta: the size minus the anchors' span (with equal anchors simply the size).
// - pivot: the point of the element (normalised over its own rectangle) that anchoredPosition
//   places, relative to the anchors' reference point (the anchors' span at the pivot).
// - the object's local scale scales the element and its children about the pivot.
// A canvas's own rectangle is driven by the canvas: the whole canvas, anchors ignored.
class RectTransform : public Component {
  public:
    // Keep the scene's UiParts up to date.
    void Awake() override;
    void OnDestroy() override;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

    // The rectangle parent: the nearest ancestor with a RectTransform; null at the top.
    RectTransform* parentRect() const;
    // The nearest canvas at or above this element; null outside any canvas.
    Canvas* canvas() const;
    // True for the rectangle a canvas drives (a canvas object with no canvas above it).
    bool isCanvasRoot() const;

    // Size in its own units.
    Vector2 size() const;
    // The rectangle in its own units, relative to its pivot.
    UiRect rect() const;
    // Its own units onto the canvas.
    UiFrame CanvasFrame() const;
    // Where it is on its canvas (scales included).
    UiRect CanvasRect() const;

    // The same from the parent's side, for walks that go down the tree and already know it (not
    // for a canvas's own rectangle): the size inside a parent of that size, and the frame inside
    // a parent with that rectangle (its own units) and frame.
    Vector2 SizeIn(Vector2 parentSize) const;
    UiFrame FrameIn(const UiRect& parentRect, const UiFrame& parentFrame) const;

    // Changes sizeDelta so that size() becomes the given size under the current anchors.
    void SetSize(Vector2 newSize);
    void SetWidth(float width) { SetSize({width, size().y}); }
    void SetHeight(float height) { SetSize({size().x, height}); }
    // Pins the element at one point of its parent, keeping its current size.
    void SetAnchors(Vector2 min, Vector2 max);
};

}  // namespace engine::ui
