/*
 * Gives the registry a type name for each animation component and ties field names to the members
 * that hold their values. The quoted names are what serialised data refers to, so changing one
 * breaks data that uses the old name, while a C++ member can be renamed freely.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/ColorProperty.h"
#include "engine/anim/SpriteAnimator.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register<SpriteAnimator>("SpriteAnimator", [](FieldList<SpriteAnimator>& f) {
        f.Add("library", &SpriteAnimator::library)
            .Add("clip", &SpriteAnimator::clip)
            .Add("speed", &SpriteAnimator::speed);
    });
    registry.Register<AnimationPlayer>("AnimationPlayer", [](FieldList<AnimationPlayer>& f) {
        f.Add("clips", &AnimationPlayer::clips)
            .Add("playOnEnable", &AnimationPlayer::playOnEnable)
            .Add("unscaledTime", &AnimationPlayer::unscaledTime);
    });
    registry.Register<ColorProperty>("ColorProperty", [](FieldList<ColorProperty>& f) {
        f.Add("unscaledTime", &ColorProperty::unscaledTime);
    });
}

}  // namespace engine
