#pragma once

// Portals, stair feet and heads, and raised floors.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/stage/ObjectRoot.h"

class AI;

// A raised floor (a stair, a terrace): runners on it are drawn at its sorting order and lifted.
// Until the floor itself is built it lifts nobody: GetDepth is 0 and RegistHuman, ReleaseHuman
// and Reset keep no list and change nothing.
class FloorInOut : public engine::Component {
  public:
    int in_Layer = -5;

    int In_Layer() const { return in_Layer; }
    float GetDepth(engine::Vector2 /*position*/) const { return 0.0f; }
    void RegistHuman(AI& /*runner*/) {}
    void ReleaseHuman(AI& /*runner*/) {}
    void Reset() {}
};

// The head of a stair, where runners come out. Direction and Position are what the stage code
// needs; the stair entry itself (placing and sending on runners that reach the foot) comes with
// the stair foot.
class Stair_Portal_Out : public ObjectRoot {
  public:
    engine::Ref<::FloorInOut> floorInOut;
    engine::Vector2 direction{0.0f, -1.0f};

    ::FloorInOut* FloorInOut() const { return floorInOut.get(); }
    engine::Vector2 Direction() const { return direction; }
    // The head's world position plus a fresh random offset in x and y, each in [−0.01, 0.01],
    // so that runners arriving together do not sit on top of each other.
    engine::Vector3 Position() const;

    void Awake() override;
};
