#pragma once

namespace engine {
class Camera;
}

// What any part of the game may ask of the running game, below the game controller that
// answers it (game/flow/GameManager): its main camera and the device's vibration. Found through
// Seam<GameHost>.
class GameHost {
  public:
    virtual ~GameHost() = default;

    // The camera the play field is seen through; null before start-up placed one.
    virtual engine::Camera* MainCamera() const = 0;
    // A short vibration, at most one each VIBRATE_INTERVAL.
    virtual void Vibrate() = 0;
};
