#pragma once

namespace engine {

class ComponentRegistry;

// Registers SpriteAnimator, AnimationPlayer and ColorProperty with their serialised fields.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace engine
