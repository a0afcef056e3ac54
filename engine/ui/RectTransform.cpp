/*
 * Computes where a UI element lies on its canvas from its anchors, pivot and local scale. Sizes
 * and frames are worked out recursively from the parent rectangle up to the root canvas, which
 * supplies its own size and an identity frame. Nothing is cached here, so each query walks the
 * ancestors again and sees changes at once.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/UiParts.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

// A negative scale swaps the corners, so the result is rebuilt from the smaller one: origin 100,
// scale -1, x 10 and width 30 give corners 90 and 60, hence x 60, width 30.
UiRect UiFrame::Apply(const UiRect& local) const {
    Vector2 a = Apply(Vector2{local.x, local.y});
    Vector2 b = Apply(Vector2{local.x + local.w, local.y + local.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Ancestors without a RectTransform are passed over, and their scale does not enter the layout.
RectTransform* RectTransform::parentRect() const {
    for (Object* p = object().parent(); p; p = p->parent())
        if (auto* r = p->GetComponent<RectTransform>())
            return r;
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>())
            return c;
    return nullptr;
}

bool RectTransform::isCanvasRoot() const {
    if (!GetComponent<Canvas>())
        return false;
    for (Object* p = object().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>())
            return false;
    return true;
}

// Anchors 0 to 1 in a parent 900 wide with sizeDelta -40 give 860.
Vector2 RectTransform::SizeIn(Vector2 parentSize) const {
    return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

UiFrame RectTransform::FrameIn(const UiRect& pr, const UiFrame& pf) const {
    Vector2 aMin{pr.x + anchorMin.x * pr.w, pr.y + anchorMin.y * pr.h};
    Vector2 aMax{pr.x + anchorMax.x * pr.w, pr.y + anchorMax.y * pr.h};
    // The pivot's place in the parent's own units; the parent's frame then carries it to the
    // canvas, where it becomes the origin of this element's frame.
    Vector2 at{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
               aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    Vector3 s = transform().localScale();
    return {pf.Apply(at), {pf.scale.x * s.x, pf.scale.y * s.y}};
}

Vector2 RectTransform::size() const {
    if (isCanvasRoot())
        return GetComponent<Canvas>()->size();
    RectTransform* p = parentRect();
    return SizeIn(p ? p->size() : Vector2{});
}

UiRect RectTransform::rect() const {
    Vector2 s = size();
    // A root ignores its pivot so that its units start at the bottom left, as the identity frame
    // from CanvasFrame requires.
    Vector2 pv = isCanvasRoot() ? Vector2{0.0f, 0.0f} : pivot;
    return {-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

UiFrame RectTransform::CanvasFrame() const {
    if (isCanvasRoot())
        return {};
    // Outside any canvas an element is laid into an empty rectangle at the origin.
    RectTransform* p = parentRect();
    return p ? FrameIn(p->rect(), p->CanvasFrame()) : FrameIn(UiRect{}, UiFrame{});
}

UiRect RectTransform::CanvasRect() const {
    return CanvasFrame().Apply(rect());
}

void RectTransform::SetSize(Vector2 newSize) {
    if (isCanvasRoot())
        return;
    Vector2 now = size();
    // The anchors' span stays the same, so the change in size goes wholly into sizeDelta: from 860
    // to 800, -40 becomes -100.
    sizeDelta = {sizeDelta.x + (newSize.x - now.x), sizeDelta.y + (newSize.y - now.y)};
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // The size must be read before the anchors change. anchoredPosition is left alone, so the
    // element can move.
    Vector2 s = size();
    anchorMin = min;
    anchorMax = max;
    SetSize(s);
}

void RectTransform::Awake() {
    UiParts::Of(scene()).Refresh(object());
}

void RectTransform::OnDestroy() {
    UiParts::Of(scene()).Refresh(object());
}

}  // namespace engine::ui
