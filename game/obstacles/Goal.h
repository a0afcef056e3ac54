#pragma once

// Goals: where runners are counted. Each goal shows "count/required" on a label and pulses it
// whenever it counts one.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/TextLabel.h"
#include "game/obstacles/ObjectRoot.h"

class AI;
class StageObjectCheck;
class FloorInOut;

// The label every goal shares: the text "{0}/{1}" and the pulse clip on the label's
// AnimationPlayer.
class GoalLabel {
  public:
    static constexpr const char* PULSE_CLIP = "UI_Play_GoalCount_01";

    static std::string Text(int count, int required);
    // Writes the text; with pulse, plays the pulse clip from its start.
    static void Show(engine::TextLabel* label, int count, int required, bool pulse);
    // Stops the pulse and puts the label back at the scale it had when the goal was created.
    static void StopPulse(engine::TextLabel* label, engine::Vector3 restScale);

    // What a goal shows for each arrival: its arrival effect (a goal's optional `arrival`
    // object, the template Prefabs/Effect/Goal_Arrival) bursts its emitters and plays its
    // ARRIVAL_CLIP from the start: a small pop and a "+1" rising from the goal. A sound for an
    // arrival belongs here too.
    static constexpr const char* ARRIVAL_CLIP = "UI_Play_PlusOne";
    static void PlayArrival(engine::Object* arrival);
};

// A goal that finishes the humans it counts: they coast to its centre and celebrate. The first
// PassCount humans are passed; every further one is reported lost. Zombies pass through.
class Goal : public ObjectRoot {
  public:
    engine::Ref<engine::TextLabel> label;
    engine::Ref<engine::Object> arrival;  // optional: the pop and "+1" of each arrival
    int PassCount = 1;
    int currentPassCount = 0;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    // Count 0, the controller's pass-need total += PassCount, label "0/N", pulse stopped.
    void Reset() override;
    void ProcessHuman(engine::Collider2D& other) override;
    bool StageClearCheck() override;
    bool StageFailCheck() override;

  protected:
    // What every human goal checks: a trigger and a label; `kind` names it in the messages.
    void CheckGoal(StageObjectCheck& check, const char* kind) const;
    // The shared first part of every human goal: a human not yet in the controller's books is
    // counted, shown and reported (passed while the count stays within PassCount, lost after).
    // Returns false when the runner had already been counted (here or by any goal).
    bool CountHuman(AI& runner);

  private:
    engine::Vector3 labelScale_{1.0f, 1.0f, 1.0f};
};

// A goal the humans run through: counted like a Goal, then sent on at their speed in the goal's
// direction (straight down the screen, turned by the goal's rotation).
class Goal_Pass : public Goal {
  public:
    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void ProcessHuman(engine::Collider2D& other) override;
};

// A goal at the top of a stair: a human it counts leaves the field (its object is switched off)
// and its floor. A human already counted is left alone entirely.
class Goal_Stair : public Goal {
  public:
    engine::Ref<::FloorInOut> floorInOut;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void Reset() override;
    void ProcessHuman(engine::Collider2D& other) override;
};

// A goal for zombies: every zombie that enters is counted as killed and suffers `setting`
// (a sand monster's maw or thorns). Humans inside are watched, and counted on the first frame
// after they turn.
class Goal_Zombie : public ObjectRoot {
  public:
    engine::Ref<engine::TextLabel> label;
    engine::Ref<engine::Object> arrival;  // optional: the pop and "+1" of each arrival
    int PassCount = 1;
    ObstacleType setting = ObstacleType::SandMonster;
    int currentPassCount = 0;
    std::vector<engine::Ref<engine::Collider2D>> humanList;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void Reset() override;
    void ProcessHuman(engine::Collider2D& other) override;
    void ProcessZombie(engine::Collider2D& other) override;
    void OnTriggerExit(engine::Collider2D& other) override;
    void Update() override;
    bool StageClearCheck() override;
    bool StageFailCheck() override;

  private:
    engine::Vector3 labelScale_{1.0f, 1.0f, 1.0f};
};
