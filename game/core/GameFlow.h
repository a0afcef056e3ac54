#pragma once

namespace engine {
class Object;
}

// What the screens and the ads ask of the game controller and tell it (game/flow/GameManager
// answers): which level is on, whether a level may be started, and the moves between the lobby,
// a stage and the next. Found through Seam<GameFlow>.
class GameFlow {
  public:
    virtual ~GameFlow() = default;

    // Whether the game's screens may start a level: the stage list, the book list, the lobby's
    // arrows and its start button ask this. The developer's `play --level` does not.
    enum class LevelLock { Open, NoLevel, PastFurthest, BookLocked };
    virtual LevelLock LockOf(int level) const = 0;

    virtual int CurrentStageNo() const = 0;
    virtual bool TutorialStage() const = 0;
    // The stage object now built, null in between.
    virtual engine::Object* CurrentStage() const = 0;
    // The time scale of play: 1, or FAST_FORWARD_SCALE while fast-forward is on.
    virtual float PlayTimeScale() const = 0;

    virtual void InLobby(bool nextStage, bool skipAD, bool directStart) = 0;
    virtual void StageStart() = 0;
    virtual void StageRestart(bool ad) = 0;
    // The lobby at that level; with directStart the level starts as soon as it is loaded. No
    // lock is asked: the screens ask LockOf before they call it.
    virtual void SetStage(int stage, bool directStart = false) = 0;
    virtual void NextStage() = 0;
    virtual void PrevStage() = 0;
    virtual void PenChange() = 0;
    virtual void DoubleHuman() = 0;
    virtual void ToggleFastForward() = 0;
};
