#pragma once

#include <string>

#include "engine/math/Vector.h"

// Values shared by the whole game.
class Global {
  public:
    Global() = delete;

    static inline const std::string TAG_HUMAN = "Human";
    static inline const std::string TAG_ZOMBIE = "Zombie";

    // Corners of the play field, published by the stage and moved with the camera.
    static inline engine::Vector2 BorderLine01{0.0f, 0.0f};  // lower left
    static inline engine::Vector2 BorderLine02{0.0f, 0.0f};  // upper right
};
