#pragma once

namespace engine {
class ComponentRegistry;
}

// Goals, portals, stairs and raised floors.
void RegisterGoalAndPortalComponents(engine::ComponentRegistry& registry);
// Hazards, falls and rivers, charms and stumbles, waiting groups.
void RegisterHazardComponents(engine::ComponentRegistry& registry);
