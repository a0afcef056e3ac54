// What the player sees and feels besides the rules: fast-forward, the burst and confetti of a
// clear, the marks on the lost runners of a fail, and the flash of a death. Every effect is the
// stage feedback template (`feedbackEffect`, data under assets/Prefabs/Effect), made once per
// stage below the stage object; its emitters draw from random sources of their own, so that
// none of it changes the play. Sounds for the same moments attach to the hooks below.
#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEmitter.h"
#include "game/characters/AI.h"
#include "game/flow/GameManager.h"
#include "game/ui/UIManager.h"

namespace {

void PlayAll(engine::Object* o) {
    if (o)
        for (engine::ParticleEmitter* e : o->GetComponentsInChildren<engine::ParticleEmitter>())
            e->Play();
}

// One particle of the emitter at a point of the world (the emitter's particles stay where they
// were thrown, so one emitter serves every runner).
void EmitAt(engine::Object* o, engine::Vector2 at) {
    engine::ParticleEmitter* e = o ? o->GetComponent<engine::ParticleEmitter>() : nullptr;
    if (!e)
        return;
    const engine::Vector3 old = o->transform().position();
    o->transform().SetPosition({at.x, at.y, old.z});
    e->Emit(1);
}

}  // namespace

// ---- Fast-forward

bool GameManager::IsFastForward() const {
    return (m_fastForward || m_fastForwardHeld) && m_stage.get() && !m_stageClear && !m_stageFail;
}

float GameManager::PlayTimeScale() const {
    return IsFastForward() ? FAST_FORWARD_SCALE : 1.0f;
}

void GameManager::ApplyPlayTimeScale() {
    engine::Scene& s = scene();
    // A paused game (the pause popup, a video) keeps its 0; it comes back at PlayTimeScale.
    if (s.time.timeScale == 0.0f)
        return;
    s.time.timeScale = PlayTimeScale();
    if (UIManager* ui = UIManager::instance())
        ui->RefreshFastForward(IsFastForward());
}

void GameManager::ToggleFastForward() {
    m_fastForward = !m_fastForward;
    ApplyPlayTimeScale();
}

void GameManager::SetFastForwardHeld(bool held) {
    if (held == m_fastForwardHeld)
        return;
    m_fastForwardHeld = held;
    ApplyPlayTimeScale();
}

void GameManager::StopFastForward() {
    m_fastForward = false;
    m_fastForwardHeld = false;
    ApplyPlayTimeScale();
}

// ---- Effects

engine::Object* GameManager::Feedback() {
    if (engine::Object* made = m_feedback.get())
        return made;
    engine::Object* stage = m_stage.get();
    if (!stage || feedbackEffect.empty())
        return nullptr;
    engine::Object* made = engine::Instantiate(feedbackEffect, stage);
    m_feedback = made;
    return made;
}

void GameManager::ClearFeedback() {
    if (engine::Object* f = m_feedback.get())
        for (engine::ParticleEmitter* e : f->GetComponentsInChildren<engine::ParticleEmitter>(true))
            e->Clear();
}

engine::Vector2 GameManager::ViewCentre() const {
    const engine::Camera* camera = mainCamera.get();
    return camera ? camera->transform().position().XY() : engine::Vector2{};
}

void GameManager::OnClearFeedback() {
    engine::Object* f = Feedback();
    if (!f)
        return;
    const engine::Vector2 c = ViewCentre();
    f->transform().SetPosition({c.x, c.y, f->transform().position().z});
    PlayAll(f->FindChild("Burst"));
    PlayAll(f->FindChild("Confetti"));
}

void GameManager::OnFailFeedback() {
    engine::Object* f = Feedback();
    engine::Object* marks = f ? f->FindChild("LostMarks") : nullptr;
    if (!marks)
        return;
    for (AI* runner : m_outHumanList)
        if (runner)
            EmitAt(marks, runner->transform().position().XY());
}

void GameManager::OnDeathFeedback(AI& runner) {
    if (m_stageClear || m_stageFail)
        return;
    engine::Object* f = Feedback();
    if (engine::Object* flash = f ? f->FindChild("DeathFlash") : nullptr)
        EmitAt(flash, runner.transform().position().XY());
}
