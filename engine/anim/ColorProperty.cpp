/*
 * Gives one component control over the colour of whichever drawable sits on its object. The target
 * is looked up at each use, so no pointer to it is kept. FadeTo records the two colours and the
 * duration, and Advance, called by the AnimationSystem while the component is enabled, blends
 * between them until t reaches 1.
 */
#include "engine/anim/ColorProperty.h"

#include "engine/anim/AnimationTargets.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

ColorTarget* ColorProperty::Target() const {
    for (auto& c : object().components())
        if (auto* t = dynamic_cast<ColorTarget*>(c.get()))
            return t;
    return nullptr;
}

Color ColorProperty::GetColor() const {
    ColorTarget* t = Target();
    return t ? t->GetColor() : Color::White();
}

void ColorProperty::SetColor(Color color) {
    fading_ = false;
    done_ = {};
    if (ColorTarget* t = Target())
        t->SetColor(color);
}

void ColorProperty::FadeTo(Color to, float seconds, std::function<void()> done) {
    // Written as a negation so that a NaN duration also takes the immediate path.
    if (!(seconds > 0.0f)) {
        SetColor(to);
        if (done)
            done();
        return;
    }
    from_ = GetColor();
    to_ = to;
    duration_ = seconds;
    elapsed_ = 0.0f;
    fading_ = true;
    done_ = std::move(done);
}

void ColorProperty::OnEnable() {
    AnimationSystem::Register(this, scene());
}

void ColorProperty::OnDisable() {
    AnimationSystem::Unregister(this);
}

ColorProperty::~ColorProperty() {
    AnimationSystem::Unregister(this);
}

void ColorProperty::Advance(Scene& s) {
    if (!fading_)
        return;
    elapsed_ += unscaledTime ? s.time.unscaledDeltaTime : s.time.deltaTime;
    const float t = elapsed_ / duration_;
    ColorTarget* target = Target();
    if (target)
        target->SetColor(Color::Lerp(from_, to_, t));
    if (t < 1.0f)
        return;
    fading_ = false;
    // The callback may start the next fade.
    auto done = std::move(done_);
    // A moved-from std::function has an unspecified state, so it is emptied here. This has to
    // precede the call, since a new fade stores its own callback in done_.
    done_ = {};
    if (done)
        done();
}

}  // namespace engine
