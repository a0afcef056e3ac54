#pragma once

namespace engine {

class ComponentRegistry;

// Registers Rigidbody2D and the collider shapes with their serialised fields (called by
// RegisterEngineComponents).
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
