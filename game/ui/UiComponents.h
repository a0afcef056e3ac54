#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the UI manager, the popups, the tweens and the widgets for templates (the layouts
// under assets/Layout/).
void RegisterGameUiComponents(engine::ComponentRegistry& registry);

// The shops, the roulette, the stage lists, the objectives and the options.
void RegisterShopAndStageUiComponents(engine::ComponentRegistry& registry);
