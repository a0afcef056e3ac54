#pragma once

// The stage classes call a few objects that belong to later work: the raised floors and the
// stair head (portals and floors), the waiting groups, and the camera step mover. Each is
// declared here with just what the stage code calls, and the behaviour written next to it is
// what it does until that work replaces it.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/stage/ObjectRoot.h"

class AI;

// A raised floor (a stair, a terrace): runners on it are drawn at its sorting order and lifted.
// Until the portals and floors work brings the floor itself, it lifts nobody: GetDepth is 0 and
// RegistHuman, ReleaseHuman and Reset keep no list and change nothing.
class FloorInOut : public engine::Component {
  public:
    int in_Layer = -5;

    int In_Layer() const { return in_Layer; }
    float GetDepth(engine::Vector2 /*position*/) const { return 0.0f; }
    void RegistHuman(AI& /*runner*/) {}
    void ReleaseHuman(AI& /*runner*/) {}
    void Reset() {}
};

// The head of a stair, where runners come out. Direction and Position are already what the
// stage code needs; the stair entry itself (placing and sending on runners that reach the foot)
// comes with the portals work.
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

// A waiting group: runners standing still until a moving human touches them. Until the waiting
// groups work fills it, nothing sets touch or aIs, so the stage's list of woken humans is empty.
class WaitHuman : public ObjectRoot {
  public:
    bool touch = false;
    std::vector<AI*> aIs;

    bool Touch() const { return touch; }
    const std::vector<AI*>& AIs() const { return aIs; }

    void Awake() override;
};

// The camera mover that glides to the next step's position on a step change. Until the camera
// movers work brings the glide, the camera does not move and the arrival is immediate:
// CameraMove keeps the target and runs the action at once.
class CameraMoveStep : public ObjectRoot {
  public:
    engine::Vector2 targetPosition;
    // How many moves this mover was given (read by tests and the developer overlay).
    int moveCount = 0;

    void CameraMove(engine::Vector2 target, std::function<void()> onArrival);

    void Awake() override;
};
