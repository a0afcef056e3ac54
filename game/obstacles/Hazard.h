#pragma once

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "engine/render/ParticleEmitter.h"
#include "game/obstacles/ObjectRoot.h"
#include "game/obstacles/ZombieCount.h"

class AI;
class StageObjectCheck;
class HazardGroup;

// What thorns and sand monsters share: they kill every runner that touches them and burst blood
// when the victim's death clip ends. The burst emits for emissionTime seconds of game time; a
// second burst within that time restarts the clock, so blood flows until emissionTime after the
// last victim. Killed humans are reported lost by their own agent; zombies count only on the
// counting forms, or on a group counter above the hazard.
class KillingHazard : public ObjectRoot {
  public:
    // Serialised.
    engine::Ref<engine::ParticleEmitter> blood;  // hidden until the first burst
    float emissionTime = 1.0f;

    // Run-time.
    engine::RoutineHandle emissionHandle;

    // Write-only: the group counter above this hazard, set by the counter on its creation.
    void Parent(HazardGroup* counter) { parent = counter; }
    HazardGroup* GetParent() const { return parent.get(); }

    void Awake() override;
    void Reset() override;
    void ProcessHuman(engine::Collider2D& other) override;
    // Kill, then the group counter above, if any, counts the zombie.
    void ProcessZombie(engine::Collider2D& other) override;

    // Shows the blood and (re)starts its emission timer; what the victim's agent calls.
    void Burst();

  protected:
    // Tells the runner to die the way this hazard kills.
    virtual void Kill(AI& runner, std::function<void()> burst) = 0;
    // The blood objects this hazard shows.
    virtual std::vector<engine::ParticleEmitter*> Bloods() const;
    // Forgets a blood reference the template got wrong.
    virtual void DropBlood(engine::ParticleEmitter* b);

  private:
    void KillRunner(engine::Collider2D& other);
    engine::Routine EndEmission();

    engine::Ref<HazardGroup> parent;
};

// Spikes: a runner that touches them trips and dies where it is, its body left lying.
class Thorn : public KillingHazard {
  public:
    // Serialised: a second burst shown with the first.
    engine::Ref<engine::ParticleEmitter> blood2;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;

  protected:
    void Kill(AI& runner, std::function<void()> burst) override;
    std::vector<engine::ParticleEmitter*> Bloods() const override;
    void DropBlood(engine::ParticleEmitter* b) override;
};

// A maw in the sand: a runner that touches it is pulled in and vanishes.
class SandMonster : public KillingHazard {
  public:
    // The point the victims are pulled to, below the monster's position.
    static constexpr float MAW_DROP = 0.2f;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;

  protected:
    void Kill(AI& runner, std::function<void()> burst) override;
};

// The counting form of an obstacle for zombie stages: the obstacle's own reaction first, then
// every zombie it swallows is counted on its label and reported killed to the game controller
// (once per zombie, whoever counted it first). The stage's demand grows by PassCount on every
// reset.
template <typename Base>
class Counting : public Base, public ZombieCount {
  public:
    void Reset() override {
        Base::Reset();
        CountReset();
    }
    void ProcessZombie(engine::Collider2D& other) override {
        Base::ProcessZombie(other);
        CountZombie(other);
    }
    bool StageClearCheck() override { return CountReached(); }
    bool StageFailCheck() override { return CountOutOfReach(); }
};

class Thorn_Zombie final : public Counting<Thorn> {};
class SandMonster_Zombie final : public Counting<SandMonster> {};

// A counter for a whole group of thorns or sand monsters placed on its object or below it: each
// zombie any of them kills is counted here. A counting hazard under a counter therefore never
// counts itself: the counter reports the zombie first.
class HazardGroup : public ObjectRoot, public ZombieCount {
  public:
    void Reset() override { CountReset(); }
    bool StageClearCheck() override { return CountReached(); }
    bool StageFailCheck() override { return CountOutOfReach(); }

    // Called by the hazards it adopted when they kill a zombie.
    void ProcessParent(engine::Collider2D& other) { CountZombie(other); }

  protected:
    // Every hazard of type H on this object or below it reports to this counter.
    template <typename H>
    void Adopt() {
        for (H* hazard : object().GetComponentsInChildren<H>(true))
            hazard->Parent(this);
    }
};

class Thorn_Zombie_Parent final : public HazardGroup {
  public:
    void Awake() override;
};

class SandMonster_Zombie_Parent final : public HazardGroup {
  public:
    void Awake() override;
};

// A heavy block that comes down in a timed cycle. The block (pressObject) starts raised where the
// template puts it and strokes down to the press's own position along animationCurve in
// pressTime, rises back in releaseTime, and strokes again, for as long as the attempt lasts.
// The press's own collider covers the area the block lands on: switched off while the first
// stroke comes down, a trigger for one frame when it lands, then solid until the next reset, so
// the area blocks runners from the first landing on.
class Press : public ObjectRoot {
  public:
    // Serialised.
    engine::Ref<engine::Object> pressObject;
    float pressTime = 1.0f;
    float releaseTime = 1.0f;
    // Stroke fraction (0–1 of pressTime) → blend fraction; straight by default.
    engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    // Run-time.
    engine::Vector3 startPosition;  // the block raised (its world position at creation)
    engine::Vector3 endPosition;    // the block down (the press's own world position)
    bool press = true;              // the block has come down in this attempt
    engine::RoutineHandle pressHandle;

    bool IsPressed() const { return press; }

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void Reset() override;

  private:
    engine::Routine Cycle();
    void PlaceBlock(engine::Vector3 from, engine::Vector3 to, float fraction);
};
