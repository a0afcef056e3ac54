#pragma once

namespace engine {

class ComponentRegistry;

// Registers the engine's own component types (names and serialised fields) so that templates can
// name them and Instantiate can clone them. Called once at start-up, before the game registers its
// own; calling it again is harmless.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
