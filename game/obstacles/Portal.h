#pragma once

// Portals, stair feet and heads, and raised floors.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/obstacles/ObjectRoot.h"

class AI;
class StageObjectCheck;

// A raised floor (a stair, a terrace): runners on it are drawn at its sorting order and their
// sprites lifted, the more the nearer they are to one of the floor's high points, so that they
// seem to climb. Runners come on and go off through the floor's own trigger, or from code (stair
// heads and feet, the stair goal, the stair step). The runner's own position never changes: only
// its sprite (the runner's first child) is moved and re-sorted.
class FloorInOut : public engine::Component {
  public:
    // The sorting order runners are drawn at when they leave a floor by walking off it.
    static constexpr int DEFAULT_LAYER = 5;

    int in_Layer = -5;
    float maxDistance = 1.0f;  // from the nearest high point, where the lift reaches 0; above 0
    float depth = 0.0f;        // lift, in world units, on a high point
    std::vector<engine::Vector2> pos;                 // high points, offsets from the floor
    std::vector<engine::Ref<engine::Object>> humans;  // runners now on the floor

    int In_Layer() const { return in_Layer; }
    // depth on a high point, falling linearly to 0 at maxDistance from the nearest one, and 0
    // beyond; 0 everywhere without high points.
    float GetDepth(engine::Vector2 position) const;
    // Puts a runner on the floor at once: its sorting order and lift. Twice changes nothing.
    void RegisterHuman(AI& runner);
    // Takes a runner off the floor: its lift goes, its sorting order stays (the caller puts it on
    // another floor or takes it off the field). A runner not on the floor changes nothing.
    void ReleaseHuman(AI& runner);
    // Forgets every runner.
    void Reset();
    bool Has(const engine::Object& runner) const;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider2D& other) override;
    void OnTriggerExit(engine::Collider2D& other) override;

  private:
    // Takes a runner off the list and its lift away; false when it was not on the floor.
    bool TakeOff(engine::Object& runner);
};

// A teleporter: a runner (human or zombie) that touches it is shifted by the offset from the
// portal to its exit and runs on as before.
class Portal : public ObjectRoot {
  public:
    engine::Ref<engine::Object> Exit;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void ProcessHuman(engine::Collider2D& other) override;
    void ProcessZombie(engine::Collider2D& other) override;

  private:
    void Teleport(engine::Collider2D& other);
};

// The head of a stair, where runners come out. Contacts with it are ignored: runners are put
// there by the stair foot and the stair step.
class Stair_Portal_Out : public ObjectRoot {
  public:
    engine::Ref<::FloorInOut> floorInOut;
    engine::Vector2 direction{0.0f, -1.0f};

    ::FloorInOut* FloorInOut() const { return floorInOut.get(); }
    engine::Vector2 Direction() const { return direction; }
    // The head's world position plus a fresh random offset in x and y, each in [−0.01, 0.01],
    // so that runners arriving together do not sit on top of each other.
    engine::Vector3 Position() const;
    // Places the runner at the head, sends it on in `direction` at its present speed and puts it
    // on the head's floor.
    void SetDirection(AI& runner);

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void OnTriggerEnter(engine::Collider2D& other) override;
    void Reset() override;
};

// The foot of a stair: a human that reaches it leaves its floor and comes out at the head.
// Zombies do not climb.
class Stair_Portal_In : public ObjectRoot {
  public:
    engine::Ref<::FloorInOut> floorInOut;
    engine::Ref<Stair_Portal_Out> portal_Out;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void Reset() override;
    void ProcessHuman(engine::Collider2D& other) override;
};
