/*
 * Runs one runner from launch to the end of its run. Setting resets it and launches it; from then
 * on Update, branching on currentState, pushes it towards its speed limit, picks the clip for its
 * heading and measures its progress. A run can end here by tiring or by crossing the field's
 * border, and both ends are noted in fate and reported to StageBooks as a human or zombie out.
 * Animation events come back through OnAnimationEvent and may start or end a stumble. The
 * component references are tested before use, so a runner lacking one skips that part.
 */
#include "game/characters/AI.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/characters/ChangeColor.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/StageBooks.h"
#include "game/characters/Zombie.h"
#include "game/core/Global.h"
#include "game/core/Seam.h"
#include "game/tables/DataManager.h"

namespace {

constexpr float RAD_TO_DEG = 57.29578f;
constexpr int RUNNER_SORTING_ORDER = 5;
// Ground is tracked in square cells of this side: a runner shuttling along one wall, or
// circling in a pocket, keeps entering cells it has been in and so finds no new ground.
constexpr float PROGRESS_CELL = 0.5f;
constexpr const char* TIRED_EMOJI = "Emoji_03";  // the face with a drop of sweat

}  // namespace

bool AI::IsZombie() const {
    return object().CompareTag(Global::TAG_ZOMBIE);
}

engine::Vector2 AI::Velocity() const {
    engine::Rigidbody2D* body = rb.get();
    return body ? body->velocity() : engine::Vector2{};
}

// The overloads differ in what they take over: this one sets speeds and base colour and paints the
// sprite. The colour matters later because Reset returns the sprite to it.
void AI::Initialize(CharacterType type, float limit, float accel, engine::Color baseColor) {
    characterType = type;
    limitSpeed = limit;
    accelSpeed = accel;
    color = baseColor;
    if (engine::SpriteRenderer* s = sprite.get())
        s->color = baseColor;
    TakeZombie();
}

// Sets the speeds and leaves the base colour as it was.
void AI::Initialize(CharacterType type, float limit, float accel) {
    characterType = type;
    limitSpeed = limit;
    accelSpeed = accel;
    TakeZombie();
}

// Keeps the present speeds and takes the base colour from the sprite as it looks now.
void AI::Initialize(CharacterType type) {
    characterType = type;
    if (engine::SpriteRenderer* s = sprite.get())
        color = s->color;
    TakeZombie();
}

void AI::TakeZombie() {
    // Tests the type, not the tag, so an infected human, whose characterType is still human, is
    // passed over here.
    if (characterType != CharacterType::zombie)
        return;
    zombie = GetComponent<Zombie>();
    if (Zombie* z = zombie.get())
        z->EnableInfection(true);
}

float AI::SpeedRatio(CharacterType type) const {
    const DataManager* tables = DataManager::instance();
    const CharacterData* row = tables ? tables->GetCharacterInfo(type) : nullptr;
    if (!row) {
        // A runner without a row runs at its base speed rather than standing still.
        engine::log::Warn("AI on {}: no character row for {}; speed ratio 1", object().name,
                          EnumName(type));
        return 1.0f;
    }
    return row->speedRatio;
}

engine::Collider2D* AI::Collider() const {
    return GetComponent<engine::Collider2D>();
}

// Undoes whatever the last run left behind: physics values, tint, draw order, infection, emoji and
// progress. The runner ends idle with its collider off; Setting is what puts it into play.
void AI::Reset() {
    currentState = State::idle;
    // Worked out afresh from the base limit, because tiring sets the current limit to 0. A limit
    // of 4 with a ratio of 1.5 gives 6.
    currentLimitSpeed = limitSpeed * SpeedRatio(characterType);
    if (engine::Rigidbody2D* body = rb.get()) {
        body->SetGravityScale(0.0f);
        body->SetVelocity({0.0f, 0.0f});
        body->SetAngularDrag(1.0f);
        body->SetLinearDrag(1.0f);
        body->SetMass(1.0f);
    }
    currentColor = color;
    if (engine::SpriteRenderer* s = sprite.get()) {
        s->color = color;
        s->sortingOrder = RUNNER_SORTING_ORDER;
        s->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    }
    if (ChangeColor* fader = changeColor.get())
        fader->Reset();
    // Off until Setting switches it on again. The trigger mode is cleared because StageClear sets
    // it on zombies.
    if (engine::Collider2D* collider = Collider()) {
        collider->SetEnabled(false);
        if (collider->isTrigger)
            collider->SetTrigger(false);
    }
    // A completion left over from a death that was cut short must not fire on a later clip.
    if (engine::SpriteAnimator* anim = animator.get())
        anim->onComplete = nullptr;
    // The type decides here rather than the tag, since the tag is one of the things the second
    // branch has to set back.
    if (characterType == CharacterType::zombie) {
        TakeZombie();
    } else if (Zombie* z = GetComponent<Zombie>()) {
        // The runner had turned: it becomes the human it was.
        scene().DestroyImmediate(z);
        zombie = nullptr;
        if (engine::SpriteAnimator* anim = animator.get())
            if (CharacterManager* catalogue = CharacterManager::instance())
                anim->SetLibrary(catalogue->GetSpriteAnimation(characterType));
        object().tag = Global::TAG_HUMAN;
    }
    // Tire swaps the emoji's picture for the tired face, so the one remembered in Awake is put
    // back for the next goal.
    if (engine::Object* e = emoji.get()) {
        e->SetActive(false);
        if (auto* look = e->GetComponent<engine::SpriteRenderer>();
            look && !emojiSprite_.empty() && look->sprite != emojiSprite_)
            look->SetSpriteByName(emojiSprite_);
    }
    StartRun();
}

void AI::StartRun() {
    visitedCells_.clear();
    sinceNewGround_ = 0.0f;
    runTime_ = 0.0f;
}

// Runs two clocks: runTime_ counts the whole run, while sinceNewGround_ starts again at 0 whenever
// the runner enters a cell it has not visited since launch. Either one passing its limit tires the
// runner.
void AI::TrackProgress(float dt) {
    if (currentLimitSpeed <= 0.0f)
        return;  // waiting at a step marker, or turning: not its own doing
    runTime_ += dt;
    const engine::Vector3 p = transform().position();
    // Floor, not truncation, keeps the cells on both sides of zero apart: x = 1.3 gives cell 2,
    // and y = -0.2 gives cell -1 instead of 0.
    const auto cx = static_cast<std::int64_t>(std::floor(p.x / PROGRESS_CELL));
    const auto cy = static_cast<std::int64_t>(std::floor(p.y / PROGRESS_CELL));
    // Both cell numbers are packed into one key, x in the upper 32 bits and y in the lower. The
    // mask stops a negative y from spilling its sign bits into the x half. The insertion reports
    // true when the cell is new.
    if (visitedCells_.insert((cx << 32) ^ (cy & 0xFFFFFFFF)).second)
        sinceNewGround_ = 0.0f;
    else
        sinceNewGround_ += dt;
    // A limit of 0 or less switches that test off; the same holds for stamina below.
    const bool impatient =
        Global::RunnerPatience > 0.0f && sinceNewGround_ > Global::RunnerPatience;
    const bool spent = Global::RunnerStamina > 0.0f && runTime_ > Global::RunnerStamina;
    if (impatient || spent)
        Tire();
}

void AI::Tire() {
    // Noted first, with the last stage object touched as the cause. The die state that follows
    // makes Update return early, so the runner is not counted out again at the border.
    EndFate(RunnerFate::End::tired, fate.lastObject);
    currentState = State::die;
    currentLimitSpeed = 0.0f;
    if (engine::Rigidbody2D* body = rb.get())
        body->SetVelocity({0.0f, 0.0f});
    SetDrag(10.0f);
    // Out of everybody's way: the others run past where it sits.
    if (engine::Collider2D* collider = Collider())
        collider->SetEnabled(false);
    if (engine::SpriteRenderer* s = sprite.get())
        s->flipX = false;
    // A heading of none has no clip, so a runner that never had one sits facing down.
    SetAnimation(prevAngle == Angle::none ? Angle::angle_270 : prevAngle, "Stand");
    if (engine::Object* e = emoji.get()) {
        if (auto* look = e->GetComponent<engine::SpriteRenderer>())
            look->SetSpriteByName(TIRED_EMOJI);
        e->SetActive(true);
    }
    StageBooks* game = Seam<StageBooks>::Get();
    // The tag decides which count it leaves. A tired zombie also stops infecting those who run
    // past.
    if (IsZombie()) {
        if (Zombie* z = GetComponent<Zombie>())
            z->EnableInfection(false);
        if (game)
            game->ZombieOut(this);
    } else if (game) {
        game->HumanOut(this);
    }
}

void AI::EndFate(RunnerFate::End how, std::string cause) {
    const engine::Vector3 p = transform().position();
    fate.Ended(how, std::move(cause), static_cast<int>(scene().time.frameCount), {p.x, p.y});
}

void AI::Touched(const engine::Object& stageObject) {
    // The object's path below the stage's root ("Objects/Thorn_02"), which names it uniquely
    // where its own name may not.
    std::string path = stageObject.name;
    // Each turn puts a parent's name in front. The walk stops at the object that has no parent, so
    // the topmost name is left out.
    for (const engine::Object* o = stageObject.parent(); o && o->parent(); o = o->parent())
        path = o->name + "/" + path;
    fate.lastObject = std::move(path);
}

// Only the direction of the argument counts: (3, 4) becomes (0.6, 0.8), and the speed comes from
// currentLimitSpeed. Reset must run first, because it computes that limit and switches off the
// collider that is switched on again below.
void AI::Setting(engine::Vector2 velocity) {
    Reset();
    fate.Born(static_cast<int>(scene().time.frameCount));
    currentState = State::run;
    // The threshold is squared to match SqrMagnitude. A shorter vector gives a zero direction
    // instead of being normalised, and the runner then starts at rest.
    lastDirection =
        velocity.SqrMagnitude() < 0.00001f * 0.00001f ? engine::Vector2{} : velocity.Normalized();
    if (engine::Rigidbody2D* body = rb.get())
        body->SetVelocity(lastDirection * currentLimitSpeed);
    if (engine::Collider2D* collider = Collider())
        collider->SetEnabled(true);
    SetAnimation(SectorOf(lastDirection), "Run");
}

// Up, (0, 1), is 90 degrees, or 112.5 with the half-sector shift; divided by 45 that is 2.5, so
// sector 2, angle_90.
AI::Angle AI::SectorOf(engine::Vector2 direction) {
    return static_cast<Angle>(static_cast<int>(std::floor(GetAngle(direction, true) / 45.0f)));
}

// Five drawn views serve eight headings. The suffixes count from 0 for up to 180 for down, and
// headings to the left reuse the right-hand view mirrored: "Run" at angle_225 plays "Run_135" with
// flipX set. The value none plays nothing but is still stored in prevAngle.
void AI::SetAnimation(Angle curAngle, std::string_view name) {
    const char* suffix = nullptr;
    bool flip = false;
    switch (curAngle) {
        case Angle::angle_0:
            suffix = "_90";
            break;
        case Angle::angle_45:
            suffix = "_45";
            break;
        case Angle::angle_90:
            suffix = "_0";
            break;
        case Angle::angle_135:
            suffix = "_45";
            flip = true;
            break;
        case Angle::angle_180:
            suffix = "_90";
            flip = true;
            break;
        case Angle::angle_225:
            suffix = "_135";
            flip = true;
            break;
        case Angle::angle_270:
            suffix = "_180";
            break;
        case Angle::angle_315:
            suffix = "_135";
            break;
        default:
            break;
    }
    if (suffix) {
        if (engine::SpriteRenderer* s = sprite.get())
            s->flipX = flip;
        if (engine::SpriteAnimator* anim = animator.get())
            anim->Play(std::string(name) + suffix);
    }
    prevAngle = curAngle;
}

// Plays a clip that has no heading suffix, such as "Finish", and leaves the flip and prevAngle
// alone.
void AI::SetAnimation(std::string_view name) {
    if (engine::SpriteAnimator* anim = animator.get())
        anim->Play(name);
}

float AI::GetAngle(engine::Vector2 direction, bool animation) {
    float angle = std::atan2(direction.y, direction.x) * RAD_TO_DEG;
    if (animation)
        angle += 22.5f;
    // atan2 gives -180 to 180 degrees, so the lower half needs a turn added: down is -90 and
    // becomes 270, or -67.5 and 292.5 with the animation shift.
    if (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

engine::Vector2 AI::GetDirection(float angle) {
    const float rad = angle / RAD_TO_DEG;
    return {std::cos(rad), std::sin(rad)};
}

void AI::Awake() {
    if (engine::SpriteAnimator* anim = animator.get())
        anim->onFrameEvent = [this](const std::string&, const std::string& event) {
            OnAnimationEvent(event);
        };
    // A zombie template carries its Zombie component, which may wake after this one.
    if (!IsZombie() && !GetComponent<Zombie>()) {
        if (CharacterManager* catalogue = CharacterManager::instance()) {
            // Humans get an emoji, hidden until they reach a goal or tire. Its picture is
            // remembered so that Reset can restore it.
            emoji = catalogue->GetRandomEmoji(transform());
            if (engine::Object* e = emoji.get()) {
                e->SetActive(false);
                if (auto* look = e->GetComponent<engine::SpriteRenderer>())
                    emojiSprite_ = look->sprite;
            }
        }
    }
}

void AI::OnDestroy() {
    if (engine::SpriteAnimator* anim = animator.get()) {
        anim->onFrameEvent = nullptr;
        anim->onComplete = nullptr;
    }
}

void AI::Update() {
    // While the game is paused nothing moves and no patience or stamina is used.
    if (scene().time.timeScale == 0.0f)
        return;
    switch (currentState) {
        case State::run:
        case State::stand:
            LimitVelocity();
            TrackProgress(scene().time.deltaTime);
            // TrackProgress may just have tired the runner and reported it. Going on to the border
            // test could report it a second time.
            if (currentState == State::die)
                return;
            break;
        case State::stumble:
            TrackProgress(scene().time.deltaTime);
            if (currentState == State::die)
                return;
            break;
        case State::finish:
            FinishUpdate();
            break;
        case State::die:
            return;
        case State::idle:
        case State::fall:
            break;
    }
    engine::Transform& t = transform();
    engine::Vector3 p = t.position();
    // Depth follows height on the field, so z is renewed from y as the runner moves.
    t.SetPosition({p.x, p.y, p.y});
    // A runner exactly on the border is still in. At a corner the horizontal side is named,
    // because x is tested first.
    if (p.x < Global::BorderLine01.x || p.x > Global::BorderLine02.x ||
        p.y < Global::BorderLine01.y || p.y > Global::BorderLine02.y) {
        const char* side = p.x < Global::BorderLine01.x   ? "left"
                           : p.x > Global::BorderLine02.x ? "right"
                           : p.y < Global::BorderLine01.y ? "bottom"
                                                          : "top";
        EndFate(RunnerFate::End::left, side);
        if (StageBooks* game = Seam<StageBooks>::Get()) {
            if (IsZombie())
                game->ZombieOut(this);
            else
                game->HumanOut(this);
        }
        object().SetActive(false);
    }
}

void AI::FinishUpdate() {
    const engine::Vector2 v = Velocity();
    // Still drifting towards the goal: it keeps its running clip and changes it when the sector
    // changes. At a speed of 0.2 or less it celebrates.
    if (v.Magnitude() > 0.2f) {
        const Angle k = SectorOf(v.Normalized());
        if (k != prevAngle)
            SetAnimation(k, "Run");
        return;
    }
    if (engine::SpriteRenderer* s = sprite.get())
        s->flipX = false;
    SetAnimation("Finish");
    if (engine::Object* e = emoji.get())
        e->SetActive(true);
}

// The limit is kept by withholding force, not by cutting speed: below it the runner is pushed
// along its heading, at or above it the drag set in Reset slows it down.
void AI::LimitVelocity() {
    engine::Rigidbody2D* body = rb.get();
    if (!body)
        return;
    const engine::Vector2 v = body->velocity();
    if (v.SqrMagnitude() >= 1e-10f) {
        const float s = v.Magnitude();
        const engine::Vector2 u = v / s;
        lastDirection = u;
        if (s < currentLimitSpeed)
            body->AddForce(u * accelSpeed);
        if (s > 0.1f) {
            const Angle k = SectorOf(u);
            // The state is tested as well as the sector, so a runner that stood still gets its
            // running clip back even when its heading has not changed.
            if (k != prevAngle || currentState != State::run) {
                currentState = State::run;
                SetAnimation(k, "Run");
            }
        } else if (currentState != State::stand) {
            currentState = State::stand;
            SetAnimation(prevAngle, "Stand");
        }
        return;
    }
    if (currentState != State::stand) {
        currentState = State::stand;
        SetAnimation(prevAngle, "Stand");
    }
    // Stopped dead, it has no heading to push along, so it turns from its last one by up to about
    // 20 degrees either way: 90 with a draw of -15 gives 75.
    const int r = engine::Random::Global().Range(-20, 20);
    lastDirection = GetDirection(GetAngle(lastDirection, false) + static_cast<float>(r));
    body->AddForce(lastDirection * accelSpeed);
}

void AI::OnAnimationEvent(const std::string& event) {
    if (currentState == State::idle)
        return;
    if (event == "Stumble") {
        const int r = engine::Random::Global().Range(0, 100);
        StageBooks* game = Seam<StageBooks>::Get();
        // The ratio works as a percentage: at 30, draws of 0 to 29 stumble and 30 does not.
        // Without StageBooks there is no stumble.
        if (game && r < game->StumbleRatio())
            Stumble();
    } else if (event == "Run") {
        if (engine::Rigidbody2D* body = rb.get())
            body->SetLinearDrag(1.0f);
        // A runner that is home keeps its finish state; otherwise the next Update would accelerate
        // it again.
        if (currentState != State::finish)
            currentState = State::run;
        SetAnimation(prevAngle, "Run");
    }
}

void AI::MoveTowards(engine::Vector3 point) {
    if (engine::Rigidbody2D* body = rb.get()) {
        const engine::Vector3 p = transform().position();
        body->SetVelocity({point.x - p.x, point.y - p.y});
    }
}

void AI::SetDrag(float drag) {
    if (engine::Rigidbody2D* body = rb.get())
        body->SetLinearDrag(drag);
}

// Affects zombies alone. Those still in play bleed, trip and stop under heavy drag; those
// finished, dead or falling keep their state. Either way infection ends and the collider becomes a
// trigger, so the body no longer blocks others.
void AI::StageClear() {
    if (!IsZombie())
        return;
    Zombie* z = GetComponent<Zombie>();
    if (currentState == State::idle || currentState == State::run ||
        currentState == State::stumble || currentState == State::stand) {
        if (z)
            z->BloodEffect();
        currentState = State::die;
        SetDrag(20.0f);
        SetAnimation(prevAngle, "Trip");
    }
    if (z)
        z->EnableInfection(false);
    if (engine::Collider2D* collider = Collider())
        collider->SetTrigger(true);
}

// Swaps the clip library for that of the given type; characterType itself does not change.
void AI::WaitHumanSetting(CharacterType type) {
    if (engine::SpriteAnimator* anim = animator.get())
        if (CharacterManager* catalogue = CharacterManager::instance())
            anim->SetLibrary(catalogue->GetSpriteAnimation(type));
}
