#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"

// The infection behaviour of a zombie runner: while its infection is on, every human it bumps
// into is told to turn (AI::Infect). It marks its runner as a zombie by tag on
// creation and owns the zombie's blood burst.
class Zombie : public engine::Component {
  public:
    engine::Ref<engine::SpriteRenderer> sprite;
    bool enableInfection = false;
    engine::Ref<engine::ParticleEmitter> blood;

    // Write-only property: switches the infection.
    void EnableInfection(bool value) { enableInfection = value; }
    void BloodEffect();

    void Awake() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision2D& collision) override;

  private:
    // Switches the burst's emission off after a second.
    engine::Routine StopBlood();
};
