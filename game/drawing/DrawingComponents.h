#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the drawing's component types for templates: Line, Eraser, LineFactory, PenManager.
void RegisterDrawingComponents(engine::ComponentRegistry& registry);
