/*
 * Converts between world, viewport and screen coordinates, with PixelRect as the shared base: it
 * turns the normalised viewport into target pixels, and the aspect and scale follow from it.
 * Screen conversions go through viewport coordinates, where y flips. Nothing is cached, so a
 * changed field or target size counts from the next call.
 */
#include "engine/render/Camera.h"

#include "engine/core/SceneList.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/services/Screen.h"

namespace engine {

// A size that is not positive in both directions is ignored and the previous one stays.
void Camera::SetTargetSize(int width, int height) {
    if (width > 0 && height > 0)
        targetSize_ = std::pair{width, height};
}

int Camera::targetWidth() const {
    return targetSize_ ? targetSize_->first : Screen::Current().width();
}

int Camera::targetHeight() const {
    return targetSize_ ? targetSize_->second : Screen::Current().height();
}

RectF Camera::PixelRect() const {
    float w = static_cast<float>(targetWidth());
    float h = static_cast<float>(targetHeight());
    // Flips y to measure from the top: a viewport at y 0.5 with height 0.5 on 800 pixels starts at
    // row 0, the upper half.
    return RectF{viewportPosition.x * w, (1.0f - viewportPosition.y - viewportSize.y) * h,
                 viewportSize.x * w, viewportSize.y * h};
}

float Camera::aspect() const {
    RectF r = PixelRect();
    return r.h > 0.0f ? r.w / r.h : 1.0f;
}

float Camera::PixelsPerUnit() const {
    // The floor avoids a division by zero. At size 5 and 800 pixels the result is 800 / 10 = 80.
    float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return PixelRect().h / (2.0f * size);
}

Vector2 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 eye = transform().position();
    float halfH = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    float halfW = halfH * aspect();
    return {0.5f + (world.x - eye.x) / (2.0f * halfW), 0.5f + (world.y - eye.y) / (2.0f * halfH)};
}

Vector3 Camera::ViewportToWorldPoint(Vector2 v) const {
    Vector3 eye = transform().position();
    float halfH = orthographicSize;
    float halfW = halfH * aspect();
    return {eye.x + (v.x - 0.5f) * 2.0f * halfW, eye.y + (v.y - 0.5f) * 2.0f * halfH, 0.0f};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
    RectF r = PixelRect();
    Vector2 v = WorldToViewportPoint(world);
    return {r.x + v.x * r.w, r.y + (1.0f - v.y) * r.h};
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
    RectF r = PixelRect();
    // An empty viewport has no inverse, so the camera's own x and y are returned.
    if (r.w <= 0.0f || r.h <= 0.0f)
        return transform().position().XY();
    return ViewportToWorldPoint({(screen.x - r.x) / r.w, 1.0f - (screen.y - r.y) / r.h});
}

Image Camera::RenderToImage(int width, int height) {
    auto target = SdlRenderer::CreateOffscreen(width, height);
    if (!target)
        return {};
    // Drawing reads the target size through this camera, so it is replaced for the one draw and
    // then put back, including the unset state.
    auto saved = targetSize_;
    SetTargetSize(width, height);
    target->Clear(Color::Clear());
    RenderSystem::DrawCamera(scene(), *this, *target);
    target->Present();
    targetSize_ = saved;
    return target->ReadPixels();
}

void Camera::OnEnable() {
    SceneList<Camera>::Of(scene()).Add(this);
}

void Camera::OnDisable() {
    SceneList<Camera>::Of(scene()).Remove(this);
}

}  // namespace engine
