#pragma once

#include <optional>

#include "engine/DebugColliders.h"

namespace engine {
class Camera;
class Renderer;
class Scene;
}  // namespace engine

// The game's debug view over the field, for level designers and for tracking down faults: every
// collider as the physics world holds it (runners, drawn lines, walls, obstacles' triggers), the
// play field's border, each spawner's line and launch direction, every moving runner's heading
// and speed, and each goal's count against its demand. It only draws: the game plays as usual
// under it. The game's kinds choose the colours; the shapes come from the engine.
class DebugView {
  public:
    bool shown = false;

    // Draws over the world through the game's main camera, or through `camera` when given.
    // Returns what it drew (colliders, spawners, runners, goals) for tests; nothing when hidden.
    struct Drawn {
        int colliders = 0;
        int spawners = 0;
        int runners = 0;
        int goals = 0;
    };
    Drawn Draw(engine::Scene& scene, engine::Renderer& target,
               const engine::Camera* camera = nullptr) const;

    // The colours of the game's kinds.
    static std::optional<engine::ColliderLook> LookOf(const engine::Collider2D& collider);
};
