#pragma once

#include "engine/anim/AnimationTargets.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace engine::ui {

class Canvas;

// What a UI element gets to draw itself with: the target, its canvas, and the mapping from
// canvas units to target pixels.
struct UiDrawContext {
    Renderer& renderer;
    const Canvas& canvas;
    RectF canvasPixels;  // the canvas's pixel rectangle
    float scale = 1.0f;  // target pixels per canvas unit
    // The element being drawn: its rectangle on the canvas and the scale of its own units.
    UiRect rect;
    Vector2 ownScale{1.0f, 1.0f};
    // What the element's masks leave of the target (pixels); none: all of it.
    std::optional<RectF> clip;

    // Whether a picture at these target pixels lies wholly outside the masks (a pixel of slack
    // covers the rounding of clip and picture edges), so that it need not be drawn.
    bool Hidden(const RectF& px) const {
        return clip && (px.x > clip->x + clip->w + 1.0f || px.x + px.w < clip->x - 1.0f ||
                        px.y > clip->y + clip->h + 1.0f || px.y + px.h < clip->y - 1.0f);
    }

    Vector2 ToPixels(Vector2 canvasPoint) const {
        return {canvasPixels.x + canvasPoint.x * scale,
                canvasPixels.y + canvasPixels.h - canvasPoint.y * scale};
    }
    RectF ToPixels(const UiRect& r) const {
        return {canvasPixels.x + r.x * scale, canvasPixels.y + canvasPixels.h - r.yMax() * scale,
                r.w * scale, r.h * scale};
    }
};

// Base of every UI element that draws: its colour and whether it catches the pointer. Drawn in
// hierarchy order under its canvas (parents before children, siblings in order), so later
// elements lie over earlier ones. An element with raycastTarget off lets the pointer through
// (labels over buttons, decorations).
class Graphic : public Component, public ColorTarget {
  public:
    Color color;
    bool raycastTarget = true;

    // Set by a button or toggle for its pressed and disabled looks; multiplies color. Not
    // serialised.
    Color stateTint;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    Color drawColor() const { return color * stateTint; }

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

    // Keep the scene's UiParts up to date; a graphic that overrides them calls these too.
    void Awake() override { UiParts::Of(scene()).Refresh(object()); }
    void OnDestroy() override { UiParts::Of(scene()).Refresh(object()); }

    virtual void DrawUi(UiDrawContext& context) = 0;
    // Whether everything DrawUi draws lies inside the element's rectangle (so that an element
    // wholly outside its masks can be skipped). Text that may overflow its box says no.
    virtual bool DrawsInsideRect() const { return false; }
    // Whether a canvas point lies on the element, given its rectangle on the canvas: inside it.
    virtual bool HitTest(Vector2 canvasPoint, const UiRect& canvasRect) const {
        return canvasRect.Contains(canvasPoint);
    }
};

// Clips what its object's children draw (and where they catch the pointer) to its object's
// rectangle. Masks inside masks clip to the overlap. The object's own graphic, if any, is drawn
// unclipped by its own mask.
class Mask : public Component {
  public:
    void Awake() override { UiParts::Of(scene()).Refresh(object()); }
    void OnDestroy() override { UiParts::Of(scene()).Refresh(object()); }
};

}  // namespace engine::ui
