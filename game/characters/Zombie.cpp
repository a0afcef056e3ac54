/*
 * Makes a runner spread infection on contact and plays its blood burst. Waking sets the tag and
 * finds the sprite, whose present colour is passed on with each bite. Contacts count only while
 * enableInfection is on, and it starts off, so EnableInfection must be called first. The burst is
 * created on first use and kept until the component is disabled, which destroys it.
 */
#include "game/characters/Zombie.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/characters/AI.h"
#include "game/core/Enums.h"
#include "game/core/Global.h"

namespace {
const char* const BLOOD_EFFECT = "Prefabs/Effect/Blood_1";
constexpr float BLOOD_TIME = 1.0f;
}  // namespace

void Zombie::Awake() {
    object().tag = Global::TAG_ZOMBIE;
    // Children may not be active in the hierarchy yet while their parent wakes.
    sprite = object().GetComponentInChildren<engine::SpriteRenderer>(true);
}

void Zombie::OnDisable() {
    if (engine::ParticleEmitter* b = blood.get())
        scene().Destroy(&b->object());
    blood = nullptr;
}

void Zombie::OnCollisionEnter(const engine::Collision2D& collision) {
    if (!enableInfection)
        return;
    engine::Object& other = collision.object();
    // A runner that has turned carries the zombie tag, so it is not bitten again.
    if (!other.CompareTag(Global::TAG_HUMAN))
        return;
    AI* human = other.GetComponent<AI>();
    if (!human)
        return;
    engine::SpriteRenderer* s = sprite.get();
    human->Infect(s ? s->color : engine::Color{});
}

void Zombie::BloodEffect() {
    if (!object().activeInHierarchy() || !isActiveAndEnabled())
        return;
    if (!blood) {
        engine::Object* effect = engine::Instantiate(engine::TemplateRef(BLOOD_EFFECT), &object());
        if (!effect)
            return;  // the loader has logged why
        blood = effect->GetComponentInChildren<engine::ParticleEmitter>();
        if (!blood)
            return;
    }
    blood->Play();
    StartRoutine(StopBlood());
}

engine::Routine Zombie::StopBlood() {
    co_await engine::WaitSeconds(BLOOD_TIME);
    // The burst may have been destroyed during the wait, so the reference is looked up again.
    if (engine::ParticleEmitter* b = blood.get())
        b->Stop();
}
