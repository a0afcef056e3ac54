#pragma once

#include <functional>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class ColorTarget;

// Sets and fades the colour of the ColorTarget on its object (the first component that is one),
// so that a fader need not know which drawable it talks to. Fades advance in the Animate step.
class ColorProperty : public Component, public Animated {
  public:
    // Serialised.
    bool unscaledTime = false;  // fades run while the game is paused

    // White when the object has no colour target.
    Color GetColor() const;
    // Ends a fade without its callback.
    void SetColor(Color color);
    // From the current colour to `to` over `seconds`; done runs when it arrives. A duration of
    // 0 or less sets the colour (and runs done) at once.
    void FadeTo(Color to, float seconds, std::function<void()> done = {});
    void FadeAlpha(float alpha, float seconds, std::function<void()> done = {}) {
        FadeTo(GetColor().WithAlpha(alpha), seconds, std::move(done));
    }
    bool isFading() const { return fading_; }

    void OnEnable() override;
    void OnDisable() override;
    ~ColorProperty() override;
    void Advance(Scene& scene) override;

  private:
    ColorTarget* Target() const;

    Color from_;
    Color to_;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    bool fading_ = false;
    std::function<void()> done_;
};

}  // namespace engine
