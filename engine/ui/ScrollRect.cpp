/*
 * Keeps a content rectangle within its viewport by measuring both in canvas space and turning the
 * needed correction into a change of anchoredPosition. Range and OffsetAt do the measuring,
 * ClampPosition applies the limits, and the setters, Drag and Update pass their target through it.
 * BeginDrag clears velocity_, Drag builds it up, EndDrag keeps or drops it, and Update spends it
 * once dragging_ is false.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace engine::ui {

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get())
        return v;
    return GetComponent<RectTransform>();
}

// Canvas units per unit of anchoredPosition, used as a divisor by the callers. A scale near zero
// therefore becomes 1, so a collapsed parent can't produce infinite positions.
Vector2 ScrollRect::ParentScale() const {
    RectTransform* c = content.get();
    RectTransform* p = c ? c->parentRect() : nullptr;
    Vector2 s = p ? p->CanvasFrame().scale : Vector2{1.0f, 1.0f};
    return {std::fabs(s.x) > 1e-6f ? std::fabs(s.x) : 1.0f,
            std::fabs(s.y) > 1e-6f ? std::fabs(s.y) : 1.0f};
}

Vector2 ScrollRect::Range() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v)
        return {};
    UiRect cr = c->CanvasRect();
    UiRect vr = v->CanvasRect();
    // Never negative, because ClampPosition passes it to std::clamp as the upper bound, which must
    // not lie below 0. Content smaller than the viewport gets 0 and is held at its start.
    return {std::max(0.0f, cr.w - vr.w), std::max(0.0f, cr.h - vr.h)};
}

Vector2 ScrollRect::OffsetAt(Vector2 p) const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v)
        return {};
    Vector2 s = ParentScale();
    UiRect cr = c->CanvasRect();
    // Where the content would be with anchoredPosition p.
    cr.x += (p.x - c->anchoredPosition.x) * s.x;
    cr.y += (p.y - c->anchoredPosition.y) * s.y;
    UiRect vr = v->CanvasRect();
    // Scrolling along a list moves its content left (x) or up (y).
    return {vr.x - cr.x, cr.yMax() - vr.yMax()};
}

// Only enabled axes are limited; the other coordinate comes back as given. With a viewport 400
// high, content 1000 high and a parent scale of 2, range.y is 600; an off.y of 650 changes p.y by
// (600 - 650) / 2 = -25.
Vector2 ScrollRect::ClampPosition(Vector2 p) const {
    if (!content)
        return p;
    Vector2 off = OffsetAt(p);
    Vector2 range = Range();
    Vector2 s = ParentScale();
    if (horizontal) {
        float want = std::clamp(off.x, 0.0f, range.x);
        // The sign is opposite to the y case because moving content right lowers off.x, while
        // moving it up raises off.y.
        p.x -= (want - off.x) / s.x;
    }
    if (vertical) {
        float want = std::clamp(off.y, 0.0f, range.y);
        p.y += (want - off.y) / s.y;
    }
    return p;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    if (RectTransform* c = content.get())
        c->anchoredPosition = ClampPosition(p);
}

Vector2 ScrollRect::normalizedPosition() const {
    if (!content)
        return {};
    Vector2 off = OffsetAt(content->anchoredPosition);
    Vector2 range = Range();
    return {range.x > 0.0f ? std::clamp(off.x / range.x, 0.0f, 1.0f) : 0.0f,
            range.y > 0.0f ? std::clamp(off.y / range.y, 0.0f, 1.0f) : 0.0f};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    RectTransform* c = content.get();
    if (!c)
        return;
    Vector2 p = c->anchoredPosition;
    Vector2 off = OffsetAt(p);
    Vector2 range = Range();
    Vector2 s = ParentScale();
    if (horizontal)
        p.x -= (std::clamp(n.x, 0.0f, 1.0f) * range.x - off.x) / s.x;
    if (vertical)
        p.y += (std::clamp(n.y, 0.0f, 1.0f) * range.y - off.y) / s.y;
    c->anchoredPosition = ClampPosition(p);
    // A flick still running would carry the content away from the position just set.
    velocity_ = {};
}

void ScrollRect::BeginDrag() {
    dragging_ = true;
    velocity_ = {};
}

void ScrollRect::Drag(Vector2 delta, float dt) {
    RectTransform* c = content.get();
    if (!c)
        return;
    if (!horizontal)
        delta.x = 0.0f;
    if (!vertical)
        delta.y = 0.0f;
    Vector2 s = ParentScale();
    Vector2 before = c->anchoredPosition;
    Vector2 want{before.x + delta.x / s.x, before.y + delta.y / s.y};
    // The speed below is taken from the clamped move, so pushing against an edge builds up no
    // flick.
    Vector2 got = ClampPosition(want);
    c->anchoredPosition = got;
    if (dt > 0.0f) {
        // The release speed follows the last moves, smoothed so one jittery frame does not
        // decide the flick.
        Vector2 now{(got.x - before.x) * s.x / dt, (got.y - before.y) * s.y / dt};
        // A 0.02 s frame moves the speed 20% of the way to the newest value; from 0.1 s on, the
        // newest value replaces it.
        float k = std::clamp(dt * 10.0f, 0.0f, 1.0f);
        velocity_ = {velocity_.x + (now.x - velocity_.x) * k,
                     velocity_.y + (now.y - velocity_.y) * k};
    }
}

void ScrollRect::EndDrag() {
    dragging_ = false;
    if (!inertia)
        velocity_ = {};
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::Update() {
    RectTransform* c = content.get();
    // Relies on velocity_ being set to exactly zero when a flick ends, so idle lists skip the
    // layout queries.
    if (!c || dragging_ || (velocity_.x == 0.0f && velocity_.y == 0.0f))
        return;
    float dt = scene().time.unscaledDeltaTime;
    if (dt <= 0.0f)
        return;
    Vector2 s = ParentScale();
    Vector2 want{c->anchoredPosition.x + velocity_.x * dt / s.x,
                 c->anchoredPosition.y + velocity_.y * dt / s.y};
    Vector2 got = ClampPosition(want);
    c->anchoredPosition = got;
    // Stopped by an edge.
    if (std::fabs(got.x - want.x) > 1e-4f)
        velocity_.x = 0.0f;
    if (std::fabs(got.y - want.y) > 1e-4f)
        velocity_.y = 0.0f;
    // Raising the rate to dt makes the slowdown independent of frame rate: two half-second steps
    // at 0.135 keep about 0.367 each, or 0.135 together. A rate of 0 ends the flick after one
    // step.
    float keep = std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    velocity_ = {velocity_.x * keep, velocity_.y * keep};
    // Repeated scaling only approaches zero, so this cut-off is what ends a flick with a rate
    // between 0 and 1.
    if (std::hypot(velocity_.x, velocity_.y) < STOP_SPEED)
        velocity_ = {};
}

}  // namespace engine::ui
