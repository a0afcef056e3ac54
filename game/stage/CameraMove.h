#pragma once

#include <functional>

#include "engine/math/Vector.h"
#include "game/stage/ObjectRoot.h"

// The camera mover that glides to the next step's position on a step change. Until the glide is
// built the camera does not move and the arrival is immediate: CameraMove keeps the target and
// runs the action at once.
class CameraMoveStep : public ObjectRoot {
  public:
    engine::Vector2 targetPosition;
    // How many moves this mover was given (read by tests and the developer overlay).
    int moveCount = 0;

    void CameraMove(engine::Vector2 target, std::function<void()> onArrival);

    void Awake() override;
};
