#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "game/obstacles/ObjectRoot.h"

class AI;
class StageObjectCheck;
class FloorInOut;
class Stair_Portal_Out;

// A step marker: it ends step `step` of a multi-step stage. Humans that reach it stop and report
// to the game controller; when every moving human has gathered, the camera moves on and they are
// launched again in NextDirection.
class Step : public ObjectRoot {
  public:
    int step = 1;
    float angle = 0.0f;  // degrees
    engine::Vector2 nextCameraPosition;
    std::vector<AI*> touchList;

    int CurrentStep() const { return step; }
    engine::Vector2 NextCameraPosition() const { return nextCameraPosition; }
    // 0.1 × (sin angle, −cos angle): straight down for angle 0.
    virtual engine::Vector2 NextDirection() const;
    // Once per gathered human, right after it was launched into the next step.
    virtual void StepStart(AI& runner);

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void Reset() override;
    void ProcessHuman(engine::Collider2D& other) override;
};

// A step marker at the top of a stair: gathered humans wait hidden at the out-stair and come out
// there for the next step.
class Step_Stair : public Step {
  public:
    engine::Ref<FloorInOut> floorInOut;
    engine::Ref<Stair_Portal_Out> outStair;

    engine::Vector2 NextDirection() const override;
    void StepStart(AI& runner) override;
    void ProcessHuman(engine::Collider2D& other) override;
    void Check(StageObjectCheck& check) const override;
};
