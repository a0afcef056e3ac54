#include "game/obstacles/Portal.h"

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
