#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the game's component types with their serialised fields, so that stage templates
// and the scene can name them. Called at start-up after the engine's own; calling it again is
// harmless.
void RegisterGameComponents(engine::ComponentRegistry& registry);

// Installs how the layers below find the game controller and the screens through their seams
// (StageBooks, GameFlow, GameHost, ScreenHost): as the managers themselves are found, or created
// on first use. RegisterGameComponents calls it; calling it again is harmless.
void InstallGameSeams();
