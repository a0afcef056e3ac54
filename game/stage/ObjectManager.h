#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class AI;
class ObjectRoot;
class Step;

// The stage's obstacle registry: every stage object on its own object and its active children,
// in hierarchy order, collected once on creation; it fans the stage controller's orders out.
class ObjectManager : public engine::Component {
  public:
    std::vector<ObjectRoot*> objects;

    void Reset();
    void StageStart();
    void CameraMoveEnd();
    bool StageClearCheck();
    bool StageFailCheck();
    // The first camera step mover glides to targetPosition and runs action on arrival; without
    // one, action runs at once.
    void MoveNextStep(engine::Vector2 targetPosition, std::function<void()> action);
    Step* GetCurrentStep(int step);
    std::vector<AI*> GetWaitHumanList();

    void Awake() override;
};
