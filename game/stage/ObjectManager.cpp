/*
 * Keeps one list of the stage's objects and answers the stage controller by walking it in order.
 * Orders go to every entry, while questions and step moves stop as soon as an entry settles them.
 */
#include "game/stage/ObjectManager.h"

#include "game/obstacles/ObjectRoot.h"
#include "game/obstacles/WaitHuman.h"
#include "game/stage/CameraMove.h"
#include "game/stage/StageHierarchy.h"
#include "game/stage/Step.h"

void ObjectManager::Awake() {
    // Objects inactive at this moment are left out for good, since the list isn't rebuilt.
    objects = ComponentsInActiveChildren<ObjectRoot>(object());
}

void ObjectManager::Reset() {
    for (ObjectRoot* o : objects)
        o->Reset();
}

void ObjectManager::StageStart() {
    for (ObjectRoot* o : objects)
        o->StageStart();
}

void ObjectManager::CameraMoveEnd() {
    for (ObjectRoot* o : objects)
        o->CameraMoveEnd();
}

bool ObjectManager::StageClearCheck() {
    // One refusal blocks the clear; an empty list counts as cleared.
    for (ObjectRoot* o : objects)
        if (!o->StageClearCheck())
            return false;
    return true;
}

bool ObjectManager::StageFailCheck() {
    for (ObjectRoot* o : objects)
        if (o->StageFailCheck())
            return true;
    return false;
}

void ObjectManager::MoveNextStep(engine::Vector2 targetPosition, std::function<void()> action) {
    for (ObjectRoot* o : objects)
        if (auto* mover = dynamic_cast<CameraMoveStep*>(o)) {
            // The action is moved away here, so the loop must end with this mover.
            mover->CameraMove(targetPosition, std::move(action));
            return;
        }
    if (action)
        action();
}

Step* ObjectManager::GetCurrentStep(int step) {
    for (ObjectRoot* o : objects)
        if (auto* marker = dynamic_cast<Step*>(o); marker && marker->step == step)
            return marker;
    return nullptr;
}

std::vector<AI*> ObjectManager::GetWaitHumanList() {
    std::vector<AI*> out;
    // Groups not yet touched contribute nothing.
    for (ObjectRoot* o : objects)
        if (auto* group = dynamic_cast<WaitHuman*>(o); group && group->Touch())
            out.insert(out.end(), group->AIs().begin(), group->AIs().end());
    return out;
}
