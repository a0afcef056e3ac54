/*
 * Blends a sprite's tint over time in a routine that advances once per frame. StartChangeColor
 * records the starting tint and replaces a routine still running, Reset only stops it, and Fade
 * does the blending and reports back at the end.
 */
#include "game/characters/ChangeColor.h"

#include <algorithm>

#include "engine/core/Scene.h"

void ChangeColor::StartChangeColor(float waitTime, float time, engine::Color endColor,
                                   std::function<void()> complete) {
    engine::SpriteRenderer* s = sprite.get();
    startColor = s ? s->color : engine::Color{};
    StopRoutine(fadeHandle);
    fadeHandle = StartRoutine(Fade(waitTime, time, endColor, std::move(complete)));
}

void ChangeColor::Reset() {
    StopRoutine(fadeHandle);
}

engine::Routine ChangeColor::Fade(float waitTime, float time, engine::Color endColor,
                                  std::function<void()> complete) {
    co_await engine::WaitSeconds(waitTime);
    float process = 0.0f;
    while (process < time) {
        process += scene().time.deltaTime;
        // The clamp makes the last step land exactly on endColor: with a time of 0.5 and a process
        // of 0.52 the ratio is 1, not 1.04.
        if (engine::SpriteRenderer* s = sprite.get())
            s->color =
                engine::Color::Lerp(startColor, endColor, std::clamp(process / time, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    // The handle goes before the call: a completion may start the next fade.
    fadeHandle = {};
    if (complete)
        complete();
}
