// Placeholder bodies so that the game links while the stage classes are being built; the stage
// change replaces this file with one file per class.
#include "game/stage/ObjectManager.h"
#include "game/stage/ObjectRoot.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"
#include "game/stage/Step.h"

// Derived classes call this version from their own Awake, so it has to exist even while it does
// nothing.
void ObjectRoot::Awake() {}
void ObjectRoot::OnTriggerEnter(engine::Collider2D&) {}

engine::Vector2 Step::NextDirection() const {
    return {};
}
void Step::StepStart(AI&) {}
void Step::Awake() {}
void Step::Reset() {}
void Step::ProcessHuman(engine::Collider2D&) {}
engine::Vector2 Step_Stair::NextDirection() const {
    return {};
}
void Step_Stair::StepStart(AI&) {}
void Step_Stair::ProcessHuman(engine::Collider2D&) {}

void ObjectManager::Reset() {}
void ObjectManager::StageStart() {}
void ObjectManager::CameraMoveEnd() {}
// Answers yes while StageFailCheck answers no, so a caller that asks both sees a stage that is
// cleared and not failed.
bool ObjectManager::StageClearCheck() {
    return true;
}
bool ObjectManager::StageFailCheck() {
    return false;
}
// With no camera move to wait for, the caller's continuation runs inside this call. An empty
// std::function is skipped, because calling one throws std::bad_function_call.
void ObjectManager::MoveNextStep(engine::Vector2, std::function<void()> action) {
    if (action)
        action();
}
// Null for any step number, so callers must be ready for a stage without a current step.
Step* ObjectManager::GetCurrentStep(int) {
    return nullptr;
}
std::vector<AI*> ObjectManager::GetWaitHumanList() {
    return {};
}
void ObjectManager::Awake() {}

void SpawnManager::Spawn(int) {}
void SpawnManager::Reset() {}
void SpawnManager::Clear() {}
void SpawnManager::StageClear() {}
void SpawnManager::DoubleSpawn() {}
void SpawnManager::HumanSetting(AI&) {}
void SpawnManager::Awake() {}
void StairSpawnerManager::Reset() {}
void StairSpawnerManager::HumanSetting(AI&) {}
void SpawnerCall::OnTriggerEnter(engine::Collider2D&) {}
void SpawnerCall::Reset() {}

void StageManager::Reset() {}
void StageManager::Clear() {}
void StageManager::StageStart() {}
void StageManager::SpawnStart() {}
void StageManager::StageClear() {}
void StageManager::DoubleSpawn() {}
void StageManager::SetStageText(int) {}
void StageManager::LineChange() {}
// Runs the action directly without going through the ObjectManager, and leaves currentStep as it
// is.
void StageManager::MoveNextStep(engine::Vector2, std::function<void()> action) {
    if (action)
        action();
}
void StageManager::CameraMoveEnd() {}
Step* StageManager::GetCurrentStep() {
    return nullptr;
}
// Null stands for "no human found", whichever axis and direction are asked for.
engine::Object* StageManager::GetFirstHuman(bool, bool) {
    return nullptr;
}
void StageManager::Awake() {}
