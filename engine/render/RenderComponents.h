#pragma once

namespace engine {

class ComponentRegistry;

// Registers Camera, SpriteRenderer, LineRenderer, TextLabel and ParticleEmitter with their
// serialised fields (called by RegisterEngineComponents).
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
