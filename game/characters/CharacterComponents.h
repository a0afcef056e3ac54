#pragma once

namespace engine {
class ComponentRegistry;
}

// The runner agent, infection, colour fader and character catalogue, for templates.
void RegisterCharacterComponents(engine::ComponentRegistry& registry);
