#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "game/obstacles/ObjectRoot.h"

class AI;
class StageObjectCheck;
class FloorInOut;

// One row of a spawner's list.
struct SpawnData {
    int CreateCount = 0;
    engine::Color Color;
    float HumanSize = 1.0f;
    bool Zombie = false;
};

// A point in the stage from which a group of runners walks into the play field one after
// another. It makes all its runners once, on creation, keeps them hidden, and on Spawn shows and
// launches them in order at random points of a short line across it.
class SpawnManager : public engine::Component {
  public:
    std::vector<SpawnData> spawnData;  // "SpawnData" in templates
    // Seconds to wait, before StartDelay, for the player's first stroke (0: no wait).
    float WaitForLine = 0.0f;
    float StartDelay = 0.0f;
    float Delay = 0.05f;
    float CreateWide = 1.0f;
    float LimitSpeed = 1.0f;
    float AccelSpeed = 0.85f;
    int step = 1;
    engine::Vector2 direction;
    engine::Vector2 wideDirection;
    engine::RoutineHandle spawnHandle;
    std::vector<engine::Object*> m_instanceList;
    std::vector<engine::Object*> m_doubleList;

    int Step() const { return step; }

    void Spawn(int s);
    virtual void Reset();
    void Clear();
    void StageClear();
    void DoubleSpawn();
    virtual void HumanSetting(AI& runner);
    const std::vector<engine::Object*>& GetHumanList() const { return m_instanceList; }

    void Awake() override;
    // The stage check's rules for a spawner, run once every stage object has been checked
    // (whether a trigger starts it and which steps have a marker are known by then): it has
    // runners, and every step before its own ends at a marker unless a trigger starts it.
    void Check(StageObjectCheck& check) const;

  protected:
    // The fields a kind of spawner adds, checked after its runners.
    virtual void CheckOwnFields(StageObjectCheck& /*check*/) const {}
};

// A spawner whose runners appear standing on a raised floor.
class StairSpawnerManager : public SpawnManager {
  public:
    engine::Ref<FloorInOut> floorInOut;  // "FloorInOut" in templates

    void Reset() override;
    void HumanSetting(AI& runner) override;

  protected:
    void CheckOwnFields(StageObjectCheck& check) const override;
};

// A stage object that starts a spawner when the first human walks over it.
class SpawnerCall : public ObjectRoot {
  public:
    engine::Ref<SpawnManager> spawnManager;  // "SpawnManager" in templates
    bool spawn = false;

    void OnTriggerEnter(engine::Collider2D& other) override;
    void Reset() override;
    void Check(StageObjectCheck& check) const override;
};
