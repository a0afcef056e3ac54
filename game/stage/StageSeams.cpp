/*
 * Gives the stair head, the waiting group and the camera step mover their obstacle types on
 * waking, adds the scatter to the stair head's position, and completes a camera move within the
 * call that asks for it.
 */
#include "game/stage/StageSeams.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

engine::Vector3 Stair_Portal_Out::Position() const {
    engine::Vector3 p = transform().position();
    p.x += engine::Random::Global().Range(-0.01f, 0.01f);
    p.y += engine::Random::Global().Range(-0.01f, 0.01f);
    return p;
}

void Stair_Portal_Out::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Stair_Portal_Out;
}

void WaitHuman::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::WaitHuman;
}

void CameraMoveStep::CameraMove(engine::Vector2 target, std::function<void()> onArrival) {
    targetPosition = target;
    // Target and count are updated before the action runs, so an action that asks for another move
    // finds this one already recorded.
    ++moveCount;
    // No glide yet: the move ends as it starts, so the arrival's action runs at once.
    if (onArrival)
        onArrival();
}

void CameraMoveStep::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::CameraMove;
}
