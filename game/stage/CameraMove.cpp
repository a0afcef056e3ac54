#include "game/stage/CameraMove.h"

void CameraMoveStep::CameraMove(engine::Vector2 target, std::function<void()> onArrival) {
    targetPosition = target;
    ++moveCount;
    // No glide yet: the move ends as it starts, so the arrival's action runs at once.
    if (onArrival)
        onArrival();
}

void CameraMoveStep::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::CameraMove;
}
