#pragma once

#include "engine/math/Color.h"
#include "game/obstacles/ObjectRoot.h"

class StageObjectCheck;

// A lure: a human that touches it stops running, drifts to the charm and stays there, lost for
// the stage. Zombies pass it by.
class Charm : public ObjectRoot {
  public:
    // Serialised ("Color"): the tint of the charm's artwork, the first sprite on its object or
    // below it.
    engine::Color color;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void ProcessHuman(engine::Collider2D& other) override;
};

// A patch of rough ground: a human that touches it stumbles, slows down and runs on when the
// stumble is over. Zombies pass it by.
class Stumble : public ObjectRoot {
  public:
    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void ProcessHuman(engine::Collider2D& other) override;
};
