#pragma once

#include <set>
#include <string>

namespace engine {
class Component;
class Object;
}  // namespace engine

class ObjectRoot;

// What a stage object's own check (ObjectRoot::Check) reports to. The stage check
// (game/stage/StageCheck) walks a stage in hierarchy order and hands every stage object one of
// these; the object reports what is wrong with its own fields and notes the facts that rules
// across objects need (which steps have a marker, which spawners a trigger starts), which the
// stage check judges once the walk is done.
class StageObjectCheck {
  public:
    virtual ~StageObjectCheck() = default;

    // One thing wrong with the object: the field ("Goal.label"; the kind alone, "Goal", when no
    // single field is at fault) and what is wrong, as a sentence that says what to do.
    virtual void Report(const engine::Object& o, std::string field, std::string message) = 0;

    // "is not set (needs <what>)" when the reference is empty.
    template <typename R>
    void Needs(const engine::Object& o, const R& ref, const char* field, const char* what) {
        if (!ref)
            Missing(o, field, what);
    }
    // An object that reacts to runners entering it needs a trigger collider of its own; `kind`
    // names it in the message.
    void NeedsTrigger(const ObjectRoot& s, const char* kind);

    // Facts for the rules across objects.
    void EndsStep(int step) { endedSteps_.insert(step); }
    void StartsSpawner(const engine::Component& spawner) { startedSpawners_.insert(&spawner); }
    void HasStairMarker() { stairMarker_ = true; }
    void HasStepMover() { stepMover_ = true; }

    bool StepEnded(int step) const { return endedSteps_.contains(step); }
    bool SpawnerStarted(const engine::Component& spawner) const {
        return startedSpawners_.contains(&spawner);
    }
    bool StairMarker() const { return stairMarker_; }
    bool StepMover() const { return stepMover_; }

  private:
    void Missing(const engine::Object& o, const char* field, const char* what);

    std::set<int> endedSteps_;
    std::set<const engine::Component*> startedSpawners_;
    bool stairMarker_ = false;
    bool stepMover_ = false;
};
