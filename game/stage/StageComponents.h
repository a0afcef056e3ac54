#pragma once

namespace engine {
class ComponentRegistry;
}

// The stage controller, spawners, stage objects and step markers, for templates.
void RegisterStageComponents(engine::ComponentRegistry& registry);
