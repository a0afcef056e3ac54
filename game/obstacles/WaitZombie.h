#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/obstacles/ObjectRoot.h"

class AI;
class StageObjectCheck;

// Zombies placed in the stage under `root`: they stand until the stage starts, then run off in
// `direction`, and again from wherever they are at every step change. Contacts with the group
// are ignored; its zombies report themselves like any runner. They are not part of the game
// controller's created zombies.
class WaitZombie : public ObjectRoot {
  public:
    // Serialised.
    engine::Ref<engine::Object> root;  // the parent of the group's runners
    engine::Vector2 direction;
    float limitSpeed = 1.0f;
    float accelSpeed = 1.7f;

    // Run-time: the members found under root on creation, and each one's world position then.
    std::vector<AI*> aIs;
    std::vector<engine::Vector3> positionList;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void Reset() override;
    void StageStart() override;
};
