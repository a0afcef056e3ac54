#pragma once

namespace engine {
class ComponentRegistry;
}

namespace engine::ui {

// Registers the UI toolkit's component types and their serialised fields (docs/ui-format.md).
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine::ui
