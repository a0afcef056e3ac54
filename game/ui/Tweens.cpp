/*
 * Each Update moves a tween's clock by the scene's frame time, turns it into a blend factor
 * through Blend and writes the result to the target. TweenAlpha does all this by itself, while the
 * other tweens leave the clock to TweenBase and supply only Apply. RunEnded decides when a run is
 * over, and a finished or stopped tween disables its own component, so a start has to enable it
 * again.
 */
#include "game/ui/Tweens.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// A length of 0 counts as the end of the curve. The clock may overshoot: with time 0.5 and curTime
// 0.6 the curve is read at 1.2, and the clamp keeps the factor within 0 to 1 whatever it returns.
float Blend(const engine::AnimationCurve& curve, float curTime, float time) {
    float k = curve.Evaluate(time > 0.0f ? curTime / time : 1.0f);
    return std::clamp(k, 0.0f, 1.0f);
}

// Whether the run has reached its end this frame.
bool RunEnded(float curTime, float time, bool reverse) {
    // With a length of 0 each direction gets its own end value, so either run ends on its first
    // update.
    float p = time > 0.0f ? curTime / time : (reverse ? 0.0f : 1.0f);
    return reverse ? p <= 0.0f : p >= 1.0f;
}

}  // namespace

// ---- TweenAlpha

engine::ui::Graphic* TweenAlpha::Target() {
    if (!target.get())
        target = GetComponent<engine::ui::Graphic>();
    return target.get();
}

void TweenAlpha::Awake() {
    if (engine::ui::Graphic* g = Target())
        color = g->color;
}

void TweenAlpha::Play() {
    reverse = false;
    SetEnabled(true);
    curTime = 0.0f;
}

void TweenAlpha::ReservePlay() {
    reverse = true;
    SetEnabled(true);
    curTime = time;
}

void TweenAlpha::Update() {
    float dt = static_cast<float>(scene().time.deltaTime);
    curTime += reverse ? -dt : dt;
    // The whole stored colour is written back, so a red, green or blue set on the target by other
    // code is overwritten while the fade runs.
    color.a = Blend(animationCurve, curTime, time);
    if (engine::ui::Graphic* g = Target())
        g->color = color;
    if (RunEnded(curTime, time, reverse))
        SetEnabled(false);
}

// ---- The common clock

void TweenBase::StartRun(bool backwards) {
    reverse = backwards;
    SetEnabled(true);
    // The first value is applied at once, so the element does not wait for the next Update to
    // leave its old look.
    Apply(backwards ? 1.0f : 0.0f);
    curTime = backwards ? time : 0.0f;
}

void TweenBase::Update() {
    float dt = static_cast<float>(scene().time.deltaTime);
    curTime += reverse ? -dt : dt;
    Apply(Blend(animationCurve, curTime, time));
    if (!RunEnded(curTime, time, reverse))
        return;
    // The action is moved out and the member cleared before the call, so an action that stores a
    // new completeAction does not lose it.
    if (completeAction) {
        auto action = std::move(completeAction);
        completeAction = nullptr;
        action();
    }
    const bool wasReverse = reverse;
    // A forward run that ends at 1 continues under pingpong as a reverse run from 1, without a
    // jump; under loop it snaps back to 0.
    Apply(wasReverse ? 0.0f : 1.0f);
    SetEnabled(false);
    switch (LoopKind()) {
        case TweenLoop::once:
            break;
        case TweenLoop::pingpong:
            StartRun(!wasReverse);
            break;
        case TweenLoop::loop:
            StartRun(wasReverse);
            break;
    }
}

// ---- The looping tweens

void TweenLooping::SetStartPosition() {
    Apply(0.0f);
    SetEnabled(false);
}

void TweenLooping::SetEndPosition() {
    Apply(1.0f);
    SetEnabled(false);
}

// ---- TweenColor

engine::ui::Image* TweenColor::Target() {
    if (!target.get())
        target = GetComponent<engine::ui::Image>();
    return target.get();
}

void TweenColor::Apply(float k) {
    if (engine::ui::Image* image = Target())
        image->color = engine::Color::Lerp(startColor, endColor, k);
}

// ---- TweenPosition

engine::ui::RectTransform* TweenPosition::Rect() {
    if (!rect.get())
        rect = GetComponent<engine::ui::RectTransform>();
    return rect.get();
}

void TweenPosition::Apply(float k) {
    if (engine::ui::RectTransform* r = Rect())
        r->anchoredPosition = engine::Vector2::Lerp(startPosition, endPosition, k);
}

void TweenPosition::Play() {
    Forward();
}

void TweenPosition::ReservePlay() {
    Backward();
}

void TweenPosition::SetStartPosition() {
    Apply(0.0f);
}

void TweenPosition::SetEndPosition() {
    Apply(1.0f);
}

// ---- TweenScale

void TweenScale::SetScale(engine::Vector2 s) {
    if (!rect.get())
        rect = GetComponent<engine::ui::RectTransform>();
    engine::ui::RectTransform* r = rect.get();
    // Without a RectTransform the component's own transform is scaled.
    engine::Transform& t = r ? r->transform() : transform();
    t.SetLocalScale({s.x, s.y, 0.0f});
}

void TweenScale::Apply(float k) {
    SetScale(engine::Vector2::Lerp(startScale, endScale, k));
}
