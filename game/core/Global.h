#pragma once

#include <string>

#include "engine/math/Vector.h"

// Values shared by the whole game.
class Global {
  public:
    Global() = delete;

    static inline const std::string TAG_HUMAN = "Human";
    static inline const std::string TAG_ZOMBIE = "Zombie";

    // The design frame the main camera fits to the screen, in pixels.
    static constexpr int DEFAULT_CAMERA_WIDTH = 900;
    static constexpr int DEFAULT_CAMERA_HEIGHT = 1600;

    // Corners of the play field, published by the stage and moved with the camera.
    static inline engine::Vector2 BorderLine01{0.0f, 0.0f};  // lower left
    static inline engine::Vector2 BorderLine02{0.0f, 0.0f};  // upper right

    // How long a runner keeps going without progress, published by the stage (0: for ever).
    // Patience: seconds without reaching ground it has not covered before in this run.
    // Stamina: seconds of running in all, however much ground it covers.
    static inline float RunnerPatience = 0.0f;
    static inline float RunnerStamina = 0.0f;
};
