#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/TextLabel.h"
#include "game/obstacles/Goal.h"

class AI;

// The counter of the obstacles that win zombie stages (counting thorns, sand monsters, pits and
// rivers, and the group counters above thorns and sand monsters): how many zombies must be
// destroyed here, how many were since the last reset, and the label showing "{count}/{needed}"
// whose object pulses the goals' clip on every new count (the goals' label, GoalLabel). The label
// is optional.
class ZombieCount {
  public:
    static constexpr const char* PULSE_CLIP = GoalLabel::PULSE_CLIP;

    // Serialised.
    engine::Ref<engine::TextLabel> label;
    int PassCount = 0;

    // Run-time.
    int currentPassCount = 0;

  protected:
    // Before every attempt: the count back to 0, the demand added to the game controller's books,
    // the label rewritten and its pulse stopped.
    void CountReset();
    // A zombie destroyed here: counted and reported killed unless the controller has it already
    // (another obstacle or a group counter above this one counted it). Humans and objects without
    // a runner agent are never counted.
    void CountZombie(engine::Collider2D& other);
    void CountZombie(AI* runner);
    bool CountReached() const { return currentPassCount >= PassCount; }
    // The demand can no longer be met: not reached, and too few zombies are left in play.
    bool CountOutOfReach() const;

  private:
    void WriteLabel();
};
