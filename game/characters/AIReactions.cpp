// The runner's reactions to obstacles, all in one place: what each obstacle kind does to a
// runner's state, body, animation and colour, and what the runner reports to the books.

#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/characters/AI.h"
#include "game/characters/ChangeColor.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/StageBooks.h"
#include "game/characters/Zombie.h"
#include "game/core/GameSounds.h"
#include "game/core/Seam.h"

namespace {

constexpr int CORPSE_SORTING_ORDER = 1;

}  // namespace

// Leaves the runner in State::stand with a limit speed of 0 before either caller, StopAtStep or
// LureTo, reports to the books.
void AI::StopTowards(engine::Vector3 point) {
    currentState = State::stand;
    currentLimitSpeed = 0.0f;
    SetDrag(3.0f);
    MoveTowards(point);
}

// Changes the heading and keeps the speed, provided direction has length 1: velocity (3, 4) turned
// to (0, 1) becomes (0, 5), while a direction of length 2 would double the speed.
void AI::TurnVelocity(engine::Vector2 direction) {
    if (engine::Rigidbody2D* body = rb.get())
        body->SetVelocity(direction * body->velocity().Magnitude());
}

// ---- Goals

void AI::ReachGoal(engine::Vector3 centre) {
    if (IsZombie())
        return;
    currentState = State::finish;
    currentLimitSpeed = 0.0f;
    SetDrag(3.0f);
    MoveTowards(centre);
    // Stops a fade started by Infect without its completion, so TurnComplete is not called and a
    // runner bitten just before the goal stays human.
    if (ChangeColor* fader = changeColor.get())
        fader->Reset();
}

// Unlike ReachGoal, leaves state, limit speed and drag as they are, so the runner goes on with the
// speed it had under a new heading.
void AI::PassGoal(engine::Vector2 direction) {
    if (IsZombie())
        return;
    TurnVelocity(direction);
    if (ChangeColor* fader = changeColor.get())
        fader->Reset();
}

void AI::ClimbOut() {
    GameSounds::Stair(SoundState());
    if (!IsZombie())
        object().SetActive(false);
}

// ---- Steps and charms

void AI::StopAtStep(engine::Vector3 marker) {
    if (IsZombie())
        return;
    StopTowards(marker);
    if (StageBooks* game = Seam<StageBooks>::Get())
        game->HumanNextStep(this);
}

void AI::LureTo(engine::Vector3 charm) {
    if (IsZombie())
        return;
    StopTowards(charm);
    if (StageBooks* game = Seam<StageBooks>::Get()) {
        EndFate(RunnerFate::End::charmed, fate.lastObject);
        game->HumanOut(this);
    }
}

// ---- Portals, stairs, waiting groups, rough ground

void AI::Teleport(engine::Vector3 offset) {
    GameSounds::Portal();
    engine::Transform& t = transform();
    // The offset is added, not a destination: (2, 1) with offset (5, 0) ends at (7, 1). The
    // velocity is not touched here.
    t.SetPosition(t.position() + offset);
}

void AI::TurnTo(engine::Vector2 direction) {
    TurnVelocity(direction);
}

void AI::Wake(engine::Vector2 launch, engine::Color tint) {
    Setting(launch);
    if (ChangeColor* fader = changeColor.get())
        fader->StartChangeColor(0.0f, 0.5f, tint, nullptr);
    currentColor = tint;
}

void AI::Stumble() {
    if (currentState != State::finish)
        currentState = State::stumble;
    SetAnimation(prevAngle, "Stumble");
    SetDrag(3.0f);
}

// ---- Deaths and falls

void AI::DragInto(engine::Vector3 maw, std::function<void()> onGone) {
    // Comes before State::die is set: the sound is silent for a runner already dying, and would
    // take this one for such.
    GameSounds::DeathSandMonster(SoundState());
    EndFate(RunnerFate::End::killed, fate.lastObject);
    currentState = State::die;
    MoveTowards(maw);
    SetAnimation(prevAngle, "Fall");
    // The animator finishes the death: when the fall ends, DeathComplete runs onGone, reports a
    // human to the books and, with corpse false, switches the runner off.
    if (engine::SpriteAnimator* anim = animator.get())
        anim->onComplete = [this, onGone = std::move(onGone)](const std::string&) {
            DeathComplete(onGone, false);
        };
}

// Follows DragInto without the pull towards a point: the drag of 10 brakes the body and corpse
// true leaves it lying there.
void AI::Trip(std::function<void()> onDown) {
    GameSounds::DeathThorn(SoundState());
    EndFate(RunnerFate::End::killed, fate.lastObject);
    currentState = State::die;
    SetDrag(10.0f);
    SetAnimation(prevAngle, "Trip");
    if (engine::SpriteAnimator* anim = animator.get())
        anim->onComplete = [this, onDown = std::move(onDown)](const std::string&) {
            DeathComplete(onDown, true);
        };
}

// Unlike the deaths above, reports to the books at once instead of waiting for the animation.
// State::fall also makes a pending TurnComplete return early, so a runner bitten before the drop
// does not turn.
void AI::FallIn(int sortingOrder) {
    EndFate(RunnerFate::End::fell, fate.lastObject);
    currentState = State::fall;
    SetDrag(3.0f);
    if (engine::Rigidbody2D* body = rb.get())
        body->SetGravityScale(0.75f);
    if (engine::SpriteRenderer* s = sprite.get())
        s->sortingOrder = sortingOrder;
    if (engine::Collider2D* collider = Collider())
        collider->SetEnabled(false);
    SetAnimation(prevAngle, "Fall");
    if (!IsZombie()) {
        if (StageBooks* game = Seam<StageBooks>::Get())
            game->HumanOut(this);
    } else if (Zombie* z = GetComponent<Zombie>()) {
        z->EnableInfection(false);
    }
}

void AI::Carry(engine::Vector2 flow) {
    GameSounds::DeathRiver(SoundState());
    currentState = State::fall;
    if (engine::Rigidbody2D* body = rb.get()) {
        // Gravity and drag go to 0 so that neither alters the flow velocity set below; a runner
        // dropped by FallIn arrives with a gravity scale of 0.75.
        body->SetGravityScale(0.0f);
        body->SetLinearDrag(0.0f);
        body->SetVelocity(flow);
    }
    SetAnimation("InRiver");
}

// ---- Infection

void AI::Infect(engine::Color tint) {
    GameSounds::Infection(SoundState());
    if (currentState == State::finish || currentState == State::die || currentState == State::fall)
        return;
    // Holds the runner back while it turns: half a second's wait and half a second's blend, then
    // TurnComplete gives it a zombie's limit. Another bite in that time starts the fade over.
    currentLimitSpeed = 0.0f;
    if (ChangeColor* fader = changeColor.get())
        fader->StartChangeColor(0.5f, 0.5f, tint, [this] { TurnComplete(); });
}

// ---- Completions

void AI::DeathComplete(std::function<void()> action, bool corpse) {
    if (action)
        action();
    // This runs inside the animator's completion slot: clearing it destroys the closure that
    // called us, so nothing of it is touched afterwards (action is our own copy).
    if (engine::SpriteAnimator* anim = animator.get())
        anim->onComplete = nullptr;
    if (!IsZombie()) {
        if (StageBooks* game = Seam<StageBooks>::Get())
            game->HumanOut(this);
    } else if (Zombie* z = GetComponent<Zombie>()) {
        z->EnableInfection(false);
    }
    engine::Collider2D* collider = Collider();
    if (corpse) {
        if (collider)
            collider->SetEnabled(false);
        if (engine::SpriteRenderer* s = sprite.get())
            s->sortingOrder = CORPSE_SORTING_ORDER;
        return;
    }
    object().SetActive(false);
    if (collider)
        collider->SetEnabled(false);
}

void AI::TurnComplete() {
    // The runner may have died or fallen in the second since Infect.
    if (currentState == State::die || currentState == State::fall)
        return;
    Zombie* z = GetComponent<Zombie>();
    if (!z)
        z = object().AddComponent<Zombie>();
    zombie = z;
    z->EnableInfection(true);
    if (engine::SpriteAnimator* anim = animator.get())
        if (CharacterManager* catalogue = CharacterManager::instance())
            anim->SetLibrary(catalogue->GetSpriteAnimation(CharacterType::zombie));
    // Computed from limitSpeed because Infect has set currentLimitSpeed to 0.
    currentLimitSpeed = limitSpeed * SpeedRatio(CharacterType::zombie);
    SetAnimation(prevAngle, "Run");
    currentState = State::run;
    EndFate(RunnerFate::End::zombie, fate.lastObject);
    StageBooks* game = Seam<StageBooks>::Get();
    if (game)
        game->HumanOut(this);
    // Asked after HumanOut, so the answer can take this runner into account.
    if (game && game->IsStageEnd() && currentState != State::die)
        StageClear();
}
