#pragma once

class AI;

namespace engine {
class Object;
}

// The books of a stage, as the world sees them: runners, obstacles and stage control report
// what happens to them (a runner home, out, dead, gathered at a step; a zombie out or dead; how
// many are made and needed) and ask what the books say. The game controller keeps them and
// decides clear, fail and step changes from them (game/flow/GameManager). Found through
// Seam<StageBooks>.
class StageBooks {
  public:
    virtual ~StageBooks() = default;

    // Counts announced as they become known.
    virtual void SetAddCreateCount(int n) = 0;
    virtual void SetAddCreateZombieCount(int n) = 0;
    virtual void SetAddWaitHumanCount(int n) = 0;
    virtual void SetAddPassCount(int n) = 0;

    // What happened to a runner.
    virtual void HumanPass(AI* runner, bool increase) = 0;
    virtual void HumanOut(AI* runner) = 0;
    virtual void HumanNextStep(AI* runner) = 0;
    virtual void ZombieDie(AI* runner) = 0;
    virtual void ZombieOut(AI* runner) = 0;
    // A camera move of a step change reached its end.
    virtual void CameraMoveEnd() = 0;

    // What the books say.
    virtual bool IsPassHuman(AI* runner) const = 0;
    virtual bool IsPassZombie(AI* runner) const = 0;
    virtual int RemainHuman() const = 0;
    virtual int RemainZombie() const = 0;
    virtual bool IsStageEnd() const = 0;
    // The share (percent) of runners that stumble.
    virtual int StumbleRatio() const = 0;
    // The first human along an axis, for a camera that follows the crowd.
    virtual engine::Object* GetFirstHuman(bool axisX, bool increase) = 0;
};
