#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "game/core/Enums.h"

class StageObjectCheck;

// Abstract base of every stage object that reacts to runners (goals, hazards, falls, portals,
// stairs, charms, waiting groups, spawner triggers, camera movers, step markers). It turns a
// runner entering its trigger into ProcessHuman or ProcessZombie, by the runner's tag, and gives
// every object the same life-cycle operations, which the stage's ObjectManager fans out.
class ObjectRoot : public engine::Component {
  public:
    ObstacleType obstacleType = ObstacleType::Obstacle;

    // The object's own collider, looked up on creation.
    engine::Collider2D* collider() const { return collider_.get(); }

    // Creation hook: looks up the collider. Concrete classes call it first, then set
    // obstacleType.
    void Awake() override;
    // Dispatch by tag: "Human" → ProcessHuman, "Zombie" → ProcessZombie, anything else nothing.
    void OnTriggerEnter(engine::Collider2D& other) override;

    virtual void ProcessHuman(engine::Collider2D& /*other*/) {}
    virtual void ProcessZombie(engine::Collider2D& /*other*/) {}
    virtual void Reset() {}
    virtual bool StageClearCheck() { return true; }
    virtual bool StageFailCheck() { return false; }
    virtual void StageStart() {}
    virtual void CameraMoveEnd() {}

    // The stage check's rules for this kind: its own fields, references and collider, reported
    // to `check`, with the facts the rules across objects need. Each kind checks itself, so a new
    // kind is checked without touching the stage check. Runs on a stage made from its template
    // and not started, inactive objects included. The base has nothing to check.
    virtual void Check(StageObjectCheck& /*check*/) const {}

  private:
    engine::Ref<engine::Collider2D> collider_;
};
