#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/obstacles/Hazard.h"
#include "game/obstacles/ObjectRoot.h"

class AI;
class StageObjectCheck;

// A hole or a cliff edge: a runner that touches it drops out of play under gravity, drawn at the
// sorting order `layer` (behind or in front of what is around the hole). A human is lost at
// once; a zombie loses its infection and is reported when it leaves the field.
class Fall : public ObjectRoot {
  public:
    // Serialised.
    int layer = 0;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void ProcessHuman(engine::Collider2D& other) override;
    void ProcessZombie(engine::Collider2D& other) override;

  private:
    void Drop(engine::Collider2D& other);
};

// A fall with water below: a runner drops fallHeight (give or take a random spread of up to
// `width`, drawn per runner) from where it touched, measured in a straight line, then lands in
// the water and drifts at flowDirection (units per second) until it leaves the field.
class FallRiver : public ObjectRoot {
  public:
    // Serialised.
    float fallHeight = 0.0f;
    float width = 0.0f;
    engine::Vector2 flowDirection;
    int layer = 0;

    // Run-time: the runners dropping that have not landed yet, each with the point (x, y) where
    // it touched and its spread, by the same index.
    std::vector<engine::Ref<AI>> humans;
    std::vector<engine::Vector2> humanInitPositions;
    std::vector<float> widths;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void Reset() override;
    void ProcessHuman(engine::Collider2D& other) override;
    void ProcessZombie(engine::Collider2D& other) override;
    void Update() override;

  private:
    void StartDropping(engine::Collider2D& other);
};

class Fall_Zombie final : public Counting<Fall> {};
class FallRiver_Zombie final : public Counting<FallRiver> {};
