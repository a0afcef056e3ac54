#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine::ui {
class Graphic;
class Image;
class RectTransform;
}  // namespace engine::ui

// Small animations of UI elements, placed in the layouts. A tween runs while its component is
// enabled: every frame it moves its clock by the scaled frame time (so it stands still while the
// game's time scale is 0), forward or in reverse, evaluates its curve at clock / time, clamps
// that to [0, 1] and blends between its start and end values. A run ends when the clock reaches
// time going forward, or 0 going back.
//
// A tween left enabled in the layout runs from its stored clock when its object first shows.
// The target of each tween defaults to the matching component of its own object.

// Fades a graphic: its alpha becomes the blend factor (a blend from 0 to 1). At the end of a run
// it only stops; no final value is forced.
class TweenAlpha : public engine::Component {
  public:
    engine::Ref<engine::ui::Graphic> target;
    float time = 1.0f;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float curTime = 0.0f;
    bool reverse = false;
    // The target's colour captured on creation; the tween rewrites its alpha.
    engine::Color color;

    void Play();
    // A run from the end back to the start.
    void ReservePlay();

    void Awake() override;
    void Update() override;

  private:
    engine::ui::Graphic* Target();
};

// What a colour or scale tween does at the end of a run: stays (once), runs the other way
// (pingpong) or runs the same way again (loop).
enum class TweenLoop : int { once = 0, pingpong = 1, loop = 2 };

// The common clock of the colour, position and scale tweens: a completion action called once
// at the end of a run (then cleared), the exact final value set, then the tween stops; the
// colour and scale tweens then start their next run by their loop kind.
class TweenBase : public engine::Component {
  public:
    float time = 1.0f;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    std::function<void()> completeAction;
    float curTime = 0.0f;
    bool reverse = false;

    void Update() override;

  protected:
    // Applies the blend factor (0 start, 1 end).
    virtual void Apply(float k) = 0;
    virtual TweenLoop LoopKind() const { return TweenLoop::once; }
    void StartRun(bool backwards);
    void Forward() { StartRun(false); }
    void Backward() { StartRun(true); }
};

// What the colour and scale tweens share: the loop kind, and the jumps to the start or end value
// that stop the tween.
class TweenLooping : public TweenBase {
  public:
    TweenLoop type = TweenLoop::once;

    void Play() { Forward(); }
    void ReversePlay() { Backward(); }
    // The start or end value, and the tween stops.
    void SetStartPosition();
    void SetEndPosition();

  protected:
    TweenLoop LoopKind() const override { return type; }
};

// Blends an image's colour from startColor to endColor.
class TweenColor : public TweenLooping {
  public:
    engine::Ref<engine::ui::Image> target;
    engine::Color startColor = engine::Color::White();
    engine::Color endColor = engine::Color::White();

  protected:
    void Apply(float k) override;

  private:
    engine::ui::Image* Target();
};

// Moves an element's anchored position from startPosition to endPosition. Always stops at the
// end of a run.
class TweenPosition : public TweenBase {
  public:
    engine::Ref<engine::ui::RectTransform> rect;
    engine::Vector2 startPosition;
    engine::Vector2 endPosition;

    void Play();
    void ReservePlay();
    // Jumps to the start or end position; a running tween keeps running.
    void SetStartPosition();
    void SetEndPosition();

  protected:
    void Apply(float k) override;

  private:
    engine::ui::RectTransform* Rect();
};

// Scales an element from startScale to endScale (x and y; the depth scale is set to 0).
class TweenScale : public TweenLooping {
  public:
    engine::Ref<engine::ui::RectTransform> rect;
    engine::Vector2 startScale{1.0f, 1.0f};
    engine::Vector2 endScale{1.0f, 1.0f};

  protected:
    void Apply(float k) override;

  private:
    void SetScale(engine::Vector2 s);
};
