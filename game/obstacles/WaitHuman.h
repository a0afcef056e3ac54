#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/obstacles/ObjectRoot.h"

class AI;
class StageObjectCheck;

// A waiting group: humans standing still under `root` until a runner enters the group's trigger.
// The first runner of an attempt wakes the whole group: every member runs off in the toucher's
// direction with its speed settings, fading to its tint; a zombie toucher also starts turning
// them at once. Until then the group's humans count as created and as waiting in the game
// controller's books.
class WaitHuman : public ObjectRoot {
  public:
    // Serialised.
    engine::Ref<engine::Object> root;  // the parent of the group's runners

    // Run-time: the members found under root on creation, and each one's local position then.
    std::vector<AI*> aIs;
    std::vector<engine::Vector3> positionList;
    bool touch = false;

    bool Touch() const { return touch; }
    const std::vector<AI*>& AIs() const { return aIs; }

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void Reset() override;
    void ProcessHuman(engine::Collider2D& other) override;
    void ProcessZombie(engine::Collider2D& other) override;
    // Nobody is left to wake an untouched group: only its own humans remain in play.
    bool StageFailCheck() override;

  private:
    void Wake(engine::Collider2D& other, bool byZombie);
};
