#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/render/TextLabel.h"

namespace engine {
class LineRenderer;
class Template;
}  // namespace engine

class Line;
class ObjectManager;
class SpawnManager;
class Step;

// The stage controller on the root of every stage template: the stage's settings, its spawners
// and its obstacle registry, and the orders of the game controller fanned out to them.
class StageManager : public engine::Component {
  public:
    // Serialised.
    engine::Ref<engine::TextLabel> StageText;
    engine::Vector2 BorderLine01{-2.0f, -3.8f};
    engine::Vector2 BorderLine02{2.0f, 3.8f};
    bool ZombieMap = false;
    bool EraserMap = false;
    bool PencilStart = true;
    engine::Ref<engine::Object> tutorial;
    engine::Ref<engine::Object> erasableLine;
    // A runner that finds no new ground for RunnerPatience seconds, or has run RunnerStamina
    // seconds in all, sits down and is counted out, so that every attempt ends.
    float RunnerPatience = 6.0f;
    float RunnerStamina = 60.0f;

    // Run-time.
    engine::Ref<engine::Object> copyErasableLine;
    std::vector<::SpawnManager*> spawnManagers;  // the stage's spawners, in hierarchy order
    ::ObjectManager* objectManager = nullptr;    // the stage's obstacle registry
    int currentStep = 1;

    int CurrentStep() const { return currentStep; }
    bool IsZombieMap() const { return ZombieMap; }
    bool IsEraserMap() const { return EraserMap; }
    bool IsPencilStart() const { return PencilStart; }

    void Reset();
    void Clear();
    void StageStart();
    void SpawnStart();
    void StageClear();
    void DoubleSpawn();
    void SetStageText(int number);
    void LineChange();
    void MoveNextStep(engine::Vector2 targetPosition, std::function<void()> action);
    void CameraMoveEnd();
    Step* GetCurrentStep();
    engine::Object* GetFirstHuman(bool axisX, bool increase);

    void Awake() override;
    void OnDestroy() override;

  private:
    // Finds the spawners (once) and the obstacle registry (until there is one).
    void CollectParts();
    // The line renderer of the selected pen's line template, or null (warned once per template).
    const engine::LineRenderer* PenLineLook();
    void ReplaceWorkingCopy();

    bool collected_ = false;
    std::string warnedLook_;
    std::shared_ptr<const engine::Template> penLineTemplate_;
    const Line* penLine_ = nullptr;  // the Line of that template, if it has one
};
