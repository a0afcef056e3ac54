/*
 * Converts between canvas units, with the origin at the bottom left and y upwards, and target
 * pixels, with the origin at the top left and y downwards. The conversions and the safe area rest
 * on PixelRect, the pixels the canvas covers, and scaleFactor, the pixels per canvas unit. Both
 * are worked out anew at each call. Enabling and disabling put the canvas into the scene's canvas
 * list and take it out.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/SceneList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/services/Screen.h"

namespace engine::ui {

void Canvas::Awake() {
    if (!GetComponent<RectTransform>())
        object().AddComponent<RectTransform>();
}

void Canvas::SetTargetSize(int width, int height) {
    // Zero stands for no size of its own: targetWidth and targetHeight then follow the current
    // screen, each axis by itself.
    targetWidth_ = std::max(width, 0);
    targetHeight_ = std::max(height, 0);
}

int Canvas::targetWidth() const {
    return targetWidth_ > 0 ? targetWidth_ : Screen::Current().width();
}

int Canvas::targetHeight() const {
    return targetHeight_ > 0 ? targetHeight_ : Screen::Current().height();
}

RectF Canvas::PixelRect() const {
    auto w = static_cast<float>(targetWidth());
    auto h = static_cast<float>(targetHeight());
    if (Camera* cam = worldCamera.get()) {
        // Although this method is const, it passes the target size on to the camera at each call,
        // before asking for the camera's rectangle.
        cam->SetTargetSize(targetWidth(), targetHeight());
        return cam->PixelRect();
    }
    return {0.0f, 0.0f, w, h};
}

float Canvas::scaleFactor() const {
    RectF p = PixelRect();
    // Keeps zero and negative sizes out of the divisions and logarithms below, and gives callers a
    // factor they can divide by.
    if (p.w <= 0.0f || p.h <= 0.0f || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f)
        return 1.0f;
    float sw = p.w / referenceResolution.x;
    float sh = p.h / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sw, sh);
        case ScreenMatchMode::Shrink:
            return std::max(sw, sh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blends the ratios by their logarithms, so 0 gives the width ratio and 1 the height ratio.
    // With sw 1, sh 4 and match 0.5 the logarithms 0 and 2 average to 1, giving 2, not 2.5.
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(sw);
    float lh = std::log2(sh);
    return std::exp2(lw + (lh - lw) * match);
}

Vector2 Canvas::size() const {
    RectF p = PixelRect();
    float s = scaleFactor();
    return {p.w / s, p.h / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 c) const {
    RectF p = PixelRect();
    float s = scaleFactor();
    return {p.x + c.x * s, p.y + p.h - c.y * s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    RectF p = PixelRect();
    float s = scaleFactor();
    return {(screen.x - p.x) / s, (p.y + p.h - screen.y) / s};
}

RectF Canvas::CanvasToScreen(const UiRect& r) const {
    RectF p = PixelRect();
    float s = scaleFactor();
    // The rectangle's upper edge, r.y + r.h, becomes the pixel y. With p.y 0, p.h 2000 and s 2, a
    // rectangle at y 100 of height 50 starts at pixel 1700 and is 100 high.
    return {p.x + r.x * s, p.y + p.h - (r.y + r.h) * s, r.w * s, r.h * s};
}

UiRect Canvas::SafeAreaRect() const {
    // The safe area is kept in screen pixels with the origin at the top left; the canvas may
    // cover only part of the target, so the area is taken relative to the canvas's own pixels.
    ScreenRect a = Screen::Current().safeArea();
    const Screen& screen = Screen::Current();
    // Scales screen pixels to target pixels: a 540 wide target on a 1080 wide screen gives 0.5, so
    // an inset of 100 becomes 50.
    float sx = static_cast<float>(targetWidth()) / static_cast<float>(std::max(screen.width(), 1));
    float sy =
        static_cast<float>(targetHeight()) / static_cast<float>(std::max(screen.height(), 1));
    RectF px{static_cast<float>(a.x) * sx, static_cast<float>(a.y) * sy,
             static_cast<float>(a.width) * sx, static_cast<float>(a.height) * sy};
    Vector2 topLeft = ScreenToCanvas({px.x, px.y});
    Vector2 bottomRight = ScreenToCanvas({px.x + px.w, px.y + px.h});
    // With y upwards the lower corner has the smaller y, so it supplies the origin and the height
    // is top minus bottom.
    return {topLeft.x, bottomRight.y, bottomRight.x - topLeft.x, topLeft.y - bottomRight.y};
}

std::pair<Vector2, Vector2> Canvas::SafeAreaAnchors() const {
    UiRect r = SafeAreaRect();
    Vector2 s = size();
    if (s.x <= 0.0f || s.y <= 0.0f)
        return {{0.0f, 0.0f}, {1.0f, 1.0f}};
    // The fractions are not clamped: a canvas covering only part of the target can get anchors
    // below 0 or above 1.
    return {{r.x / s.x, r.y / s.y}, {r.xMax() / s.x, r.yMax() / s.y}};
}

void Canvas::OnEnable() {
    SceneList<Canvas>::Of(scene()).Add(this);
}

void Canvas::OnDisable() {
    SceneList<Canvas>::Of(scene()).Remove(this);
}

}  // namespace engine::ui
