#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/SpriteRenderer.h"

// A colour fader on every runner: after a delay it blends the runner's sprite tint towards a
// target over a given time, then calls a completion callback. It holds at most one fade:
// starting a new one, or Reset, ends the previous one without its completion. Times are scaled
// game time, so a fade stands still while the game is paused.
class ChangeColor : public engine::Component {
  public:
    // Serialised: the sprite to tint (the runner's).
    engine::Ref<engine::SpriteRenderer> sprite;

    engine::Color startColor;
    engine::RoutineHandle fadeHandle;

    // Remembers the present tint as startColor, stops the running fade and starts a new one.
    void StartChangeColor(float waitTime, float time, engine::Color endColor,
                          std::function<void()> complete);
    // Stops the running fade; the tint stays where the fade left it.
    void Reset();

  private:
    engine::Routine Fade(float waitTime, float time, engine::Color endColor,
                         std::function<void()> complete);
};
