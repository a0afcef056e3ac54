#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/anim/SpriteAnimator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/RunnerFate.h"
#include "game/core/Enums.h"
#include "game/core/GameSounds.h"

class ChangeColor;
class Zombie;

// The runner agent on every runner of a stage, human or zombie. It runs on its own: launched in a
// direction, it accelerates up to its speed limit, is deflected by lines and walls through the
// physics engine, turns its eight-way animation to face the way it moves and wanders when it
// stops. Obstacles never change a runner directly: they call one of its reactions (below), each
// taking exactly what it needs, and the agent alone decides how its state, body, animation and
// colour change and what it reports to the game controller's books. Humans bear the tag "Human",
// zombies "Zombie": the tag alone makes a zombie.
class AI : public engine::Component {
  public:
    enum class State : int {
        idle = 0,
        run = 1,
        finish = 2,
        stumble = 3,
        die = 4,
        fall = 5,
        stand = 6
    };
    // Heading sector k covers animation angles [45k, 45k + 45): 0 right, 2 up, 4 left, 6 down.
    enum class Angle : int {
        angle_0 = 0,
        angle_45 = 1,
        angle_90 = 2,
        angle_135 = 3,
        angle_180 = 4,
        angle_225 = 5,
        angle_270 = 6,
        angle_315 = 7,
        none = 99,
    };

    // Serialised (set in the runner template).
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<engine::SpriteAnimator> animator;
    engine::Ref<ChangeColor> changeColor;

    float currentLimitSpeed = 0.0f;
    float limitSpeed = 0.0f;
    float accelSpeed = 0.0f;
    engine::Color color;
    Angle prevAngle = Angle::none;
    State currentState = State::idle;
    engine::Vector2 lastDirection;
    CharacterType characterType = CharacterType::human;
    engine::Ref<Zombie> zombie;
    engine::Color currentColor;
    engine::Ref<engine::Object> emoji;
    // Run-time: what became of it in this attempt (not serialised, so copies start fresh).
    RunnerFate fate;

    float LimitSpeed() const { return limitSpeed; }
    float AccelSpeed() const { return accelSpeed; }
    CharacterType GetCharacterType() const { return characterType; }
    engine::Color Color() const { return currentColor; }
    bool IsFinish() const { return currentState == State::finish; }
    bool IsDie() const { return currentState == State::die || currentState == State::fall; }
    bool IsZombie() const;
    // What the game's sounds need to know of this runner now.
    GameSounds::Runner SoundState() const {
        return {IsDie(), currentState == State::die, currentState == State::finish, IsZombie()};
    }
    engine::Vector2 Direction() const { return lastDirection; }
    engine::Vector2 Velocity() const;

    void Initialize(CharacterType type, float limit, float accel, engine::Color baseColor);
    void Initialize(CharacterType type, float limit, float accel);
    void Initialize(CharacterType type);
    void Reset();
    void Setting(engine::Vector2 velocity);
    void SetAnimation(Angle curAngle, std::string_view name);
    void SetAnimation(std::string_view name);
    void StageClear();
    void WaitHumanSetting(CharacterType type);
    // Notes how the runner left play, at this frame and where it stands now.
    void EndFate(RunnerFate::End how, std::string cause);
    // A stage object's trigger was entered: the obstacle a later ending is put down to.
    void Touched(const engine::Object& stageObject);

    // Heading in degrees in [0, 360); with animation, plus 22.5 so that sectors are centred on
    // multiples of 45.
    static float GetAngle(engine::Vector2 direction, bool animation);
    static engine::Vector2 GetDirection(float angle);

    // ---- Reactions: what obstacles tell a runner (AIReactions.cpp, the one table of them).
    // Points are world positions; "drifts to" a point sets the velocity that would reach it in
    // a second, before drag. The reactions marked (humans) leave a zombie as it was. Each one
    // first makes its sound, if it has one, then changes the runner.

    // A goal (humans): it stops accelerating and drifts to the goal's centre, where it
    // celebrates; a fade in progress (an infection) is stopped.
    void ReachGoal(engine::Vector3 centre);
    // A pass goal (humans): sent on in `direction` at its present speed; a fade is stopped.
    void PassGoal(engine::Vector2 direction);
    // A stair goal (humans): it leaves the field (its object is switched off).
    void ClimbOut();
    // A step marker (humans): it stops, drifts to the marker and reports at the step.
    void StopAtStep(engine::Vector3 marker);
    // A charm (humans): it stops, drifts to the charm and is lost for the stage.
    void LureTo(engine::Vector3 charm);
    // A portal: moved by `offset`, it runs on as before.
    void Teleport(engine::Vector3 offset);
    // A stair head: sent on in `direction` (a unit vector) at its present speed.
    void TurnTo(engine::Vector2 direction);
    // A waiting group is woken: launched along `launch` (as Setting), its tint fading to `tint`
    // (what it shows and passes on; its base colour stays).
    void Wake(engine::Vector2 launch, engine::Color tint);
    // Rough ground, or a stumble of its own stride: it stumbles and slows down, and runs on when
    // the clip's "Run" event comes (unless it is home).
    void Stumble();
    // A sand monster: it dies, dragged towards the maw, and vanishes when its clip ends; then
    // `onGone` runs (the monster's blood) and the runner is reported.
    void DragInto(engine::Vector3 maw, std::function<void()> onGone);
    // Thorns: it trips and dies where it is, its body left lying under the others when its clip
    // ends; then `onDown` runs and the runner is reported.
    void Trip(std::function<void()> onDown);
    // A pit, or a river's drop: it falls out of play under gravity, drawn at `sortingOrder`; a
    // human is lost at once, a zombie loses its infection.
    void FallIn(int sortingOrder);
    // A river, once the runner has dropped into it: carried at `flow` (units per second).
    void Carry(engine::Vector2 flow);
    // A zombie's bite: unless it is home, dead or falling, it stops accelerating and turns into a
    // zombie of tint `tint` after a second (a second bite starts the second again).
    void Infect(engine::Color tint);

    void Awake() override;
    void Update() override;

  private:
    // The animator's callbacks point at this agent: they go with it.
    void OnDestroy() override;
    // The sector of a heading: floor(GetAngle(direction, true) / 45).
    static Angle SectorOf(engine::Vector2 direction);
    // For zombie-type runners: takes the Zombie component of the runner and switches it on.
    void TakeZombie();
    // The character table's speed ratio for the type; 1 (logged) without a row.
    float SpeedRatio(CharacterType type) const;
    engine::Collider2D* Collider() const;
    void SetDrag(float drag);
    // Velocity that would carry the runner to the point in one second, before drag.
    void MoveTowards(engine::Vector3 point);
    // Stops accelerating and drifts to the point, standing (a step marker, a charm).
    void StopTowards(engine::Vector3 point);
    // Its body keeps its present speed, turned to the direction.
    void TurnVelocity(engine::Vector2 direction);
    void LimitVelocity();
    void FinishUpdate();
    void OnAnimationEvent(const std::string& event);
    // The end of the sand monster's "Fall" (vanish) or the thorn's "Trip" (corpse).
    void DeathComplete(std::function<void()> action, bool corpse);
    // The end of the fade to the zombie tint.
    void TurnComplete();
    // Progress of a running runner: new ground found (cells of the field it had not entered
    // since its launch) winds its patience up again. Called every frame it runs.
    void TrackProgress(float dt);
    void StartRun();
    // Out of patience or stamina: it sits down where it is, sweating, and is counted out.
    void Tire();

    std::unordered_set<std::int64_t> visitedCells_;
    float sinceNewGround_ = 0.0f;
    float runTime_ = 0.0f;
    std::string emojiSprite_;  // the emoji it shows at a goal; a tired runner shows the sweat
};
