/*
 * Runs the hazards that kill runners on touch, their group counters, and the press that blocks an
 * area in a timed cycle. A touch goes through KillRunner to the kind's own Kill, which hands the
 * runner a callback; when that runs, Burst shows the blood and starts the routine that ends it.
 * Start-up, reset, burst and end all walk the list from Bloods, so a kind with more emitters
 * extends Bloods and DropBlood. The press works apart from this: Reset starts its endless Cycle.
 */
#include "game/obstacles/Hazard.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/characters/AI.h"
#include "game/core/GameSounds.h"
#include "game/obstacles/StageObjectCheck.h"

// ---- Thorns and sand monsters

void KillingHazard::Awake() {
    ObjectRoot::Awake();
    // The blood is hidden between bursts: on the hazard's own object it would hide the hazard.
    for (engine::ParticleEmitter* b : Bloods())
        if (&b->object() == &object()) {
            engine::log::Error(
                "the hazard on '{}': its blood must be on an object of its own (a child); that "
                "burst is not shown",
                object().name);
            // Bloods() returned a separate vector, so clearing the reference here does not disturb
            // the loop.
            DropBlood(b);
        }
}

void KillingHazard::DropBlood(engine::ParticleEmitter* b) {
    if (blood.get() == b)
        blood = nullptr;
}

void KillingHazard::Reset() {
    // A routine left from the last attempt could otherwise wake after the reset and cut short a
    // new burst.
    StopRoutine(emissionHandle);
    for (engine::ParticleEmitter* b : Bloods()) {
        b->Stop();
        b->Clear();
        b->object().SetActive(false);
    }
}

void KillingHazard::ProcessHuman(engine::Collider2D& other) {
    KillRunner(other);
}

void KillingHazard::ProcessZombie(engine::Collider2D& other) {
    KillRunner(other);
    if (HazardGroup* counter = parent.get())
        counter->ProcessParent(other);
}

void KillingHazard::KillRunner(engine::Collider2D& other) {
    AI* runner = other.object().GetComponent<AI>();
    if (!runner)
        return;
    // The victim's death clip may end after this hazard is gone (the stage was left).
    engine::Ref<KillingHazard> self = this;
    Kill(*runner, [self] {
        if (KillingHazard* hazard = self.get())
            hazard->Burst();
    });
}

std::vector<engine::ParticleEmitter*> KillingHazard::Bloods() const {
    std::vector<engine::ParticleEmitter*> out;
    if (engine::ParticleEmitter* b = blood.get())
        out.push_back(b);
    return out;
}

void KillingHazard::Burst() {
    for (engine::ParticleEmitter* b : Bloods()) {
        b->object().SetActive(true);
        b->Play();
    }
    // Without this stop an earlier routine would end the emission too soon. With emissionTime 1,
    // bursts at 0 s and 0.6 s must flow until 1.6 s, but the first routine would stop them at 1.0
    // s.
    StopRoutine(emissionHandle);
    emissionHandle = StartRoutine(EndEmission());
}

// Ends the emission only; the blood objects stay active until the next Reset.
engine::Routine KillingHazard::EndEmission() {
    co_await engine::WaitSeconds(emissionTime);
    for (engine::ParticleEmitter* b : Bloods())
        b->Stop();
    emissionHandle = {};
}

void Thorn::Awake() {
    KillingHazard::Awake();
    obstacleType = ObstacleType::Thorn;
}

void Thorn::Kill(AI& runner, std::function<void()> burst) {
    runner.Trip(std::move(burst));
}

// Tests both references, since blood and blood2 may name the same emitter.
void Thorn::DropBlood(engine::ParticleEmitter* b) {
    KillingHazard::DropBlood(b);
    if (blood2.get() == b)
        blood2 = nullptr;
}

std::vector<engine::ParticleEmitter*> Thorn::Bloods() const {
    std::vector<engine::ParticleEmitter*> out = KillingHazard::Bloods();
    if (engine::ParticleEmitter* b = blood2.get())
        out.push_back(b);
    return out;
}

void SandMonster::Awake() {
    KillingHazard::Awake();
    obstacleType = ObstacleType::SandMonster;
}

void SandMonster::Kill(AI& runner, std::function<void()> burst) {
    // Only y is lowered: a monster at y = 3 pulls its victims to y = 2.8.
    runner.DragInto(transform().position() + engine::Vector3{0.0f, -MAW_DROP, 0.0f},
                    std::move(burst));
}

// ---- Group counters

void Thorn_Zombie_Parent::Awake() {
    HazardGroup::Awake();
    Adopt<Thorn>();
}

void SandMonster_Zombie_Parent::Awake() {
    HazardGroup::Awake();
    // Thorns below this counter are not adopted; they need a Thorn_Zombie_Parent.
    Adopt<SandMonster>();
}

// ---- Press

void Press::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Press;
    // Read once, before any stroke has moved the block. Read in Reset, it could take a
    // half-lowered block for the raised one.
    if (engine::Object* block = pressObject.get())
        startPosition = block->transform().position();
    endPosition = transform().position();
}

void Press::Reset() {
    if (engine::Object* block = pressObject.get())
        block->transform().SetPosition(startPosition);
    press = false;
    // Undoes what the last Cycle left behind: an area that is switched on and solid.
    if (engine::Collider2D* area = collider()) {
        area->SetEnabled(false);
        area->SetTrigger(true);
    }
    // Two cycles running at once would both move the block.
    StopRoutine(pressHandle);
    pressHandle = StartRoutine(Cycle());
}

void Press::PlaceBlock(engine::Vector3 from, engine::Vector3 to, float fraction) {
    engine::Object* block = pressObject.get();
    if (!block)
        return;
    // The clamp catches the last frame of a move, which usually overshoots: with releaseTime 1, t
    // may go from 0.98 to 1.01, and the block must stop at its end point. It also bounds a curve
    // that leaves 0–1.
    block->transform().SetPosition(
        engine::Vector3::Lerp(from, to, std::clamp(fraction, 0.0f, 1.0f)));
}

// Never returns by itself; Reset ends it through pressHandle. Even with both times at 0 each round
// waits one frame at the landing, so the loop cannot hold up the game.
engine::Routine Press::Cycle() {
    float t = 0.0f;
    for (;;) {
        // The stroke.
        while (t < pressTime) {
            t += scene().time.deltaTime;
            PlaceBlock(startPosition, endPosition, animationCurve.Evaluate(t / pressTime));
            co_await engine::NextFrame();
        }
        // Down: the area is taken, first as a trigger (runners inside note the press as what
        // they touched), then solid, pushing out whoever stands there.
        t = 0.0f;
        // Stays true while the block rises again; only Reset clears it.
        press = true;
        GameSounds::PressLand();
        // From the second landing on, the area is already on and solid, so the calls below change
        // nothing until a Reset.
        engine::Collider2D* area = collider();
        if (area)
            area->SetEnabled(true);
        co_await engine::NextFrame();
        // Looked up again, because the collider may have gone during the wait.
        if ((area = collider()))
            area->SetTrigger(false);
        // The release lifts the block straight back up; the next stroke follows at once.
        while (t < releaseTime) {
            t += scene().time.deltaTime;
            PlaceBlock(endPosition, startPosition, t / releaseTime);
            co_await engine::NextFrame();
        }
        t = 0.0f;
    }
}

// ---- The stage check

void Thorn::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "Thorn");
}

void SandMonster::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "SandMonster");
}

void Press::Check(StageObjectCheck& check) const {
    // The check runs before the stage starts, so the collider must still be the trigger the
    // template set, though Cycle makes it solid later.
    check.NeedsTrigger(*this, "Press");
    check.Needs(object(), pressObject, "Press.pressObject", "the moving block");
}
