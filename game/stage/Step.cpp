#include "game/stage/Step.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/characters/AI.h"
#include "game/obstacles/Portal.h"
#include "game/obstacles/StageObjectCheck.h"

void Step::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Step;
}

void Step::Reset() {
    touchList.clear();
}

void Step::ProcessHuman(engine::Collider2D& other) {
    AI* runner = other.object().GetComponent<AI>();
    if (!runner || std::find(touchList.begin(), touchList.end(), runner) != touchList.end())
        return;
    touchList.push_back(runner);
    runner->StopAtStep(transform().position());
}

engine::Vector2 Step::NextDirection() const {
    float radians = angle * std::numbers::pi_v<float> / 180.0f;
    // (0, −1) turned counter-clockwise by angle: straight down for 0, right for 90.
    engine::Vector2 d{std::sin(radians), -std::cos(radians)};
    return d.Normalized() * 0.1f;
}

void Step::StepStart(AI& /*runner*/) {}

// Stair marker: the gathered humans leave their floor and wait hidden at the head of the
// out-stair; launched into the next step, they come out standing on the head's floor.

engine::Vector2 Step_Stair::NextDirection() const {
    if (Stair_Portal_Out* out = outStair.get())
        return out->Direction();
    return Step::NextDirection();
}

void Step_Stair::ProcessHuman(engine::Collider2D& other) {
    AI* runner = other.object().GetComponent<AI>();
    if (!runner)
        return;
    // The human is put away at the out-stair before it reports at the marker: the last one's
    // report changes the step, and a step change without a camera glide launches the gathered
    // humans at once, inside this call. Put away afterwards, it would stay hidden.
    if (FloorInOut* floor = floorInOut.get())
        floor->ReleaseHuman(*runner);
    runner->object().SetActive(false);
    if (Stair_Portal_Out* out = outStair.get())
        runner->transform().SetPosition(out->Position());
    Step::ProcessHuman(other);
}

void Step_Stair::StepStart(AI& runner) {
    Stair_Portal_Out* out = outStair.get();
    FloorInOut* floor = out ? out->FloorInOut() : nullptr;
    if (!floor)
        return;
    floor->RegisterHuman(runner);
    if (runner.object().childCount() > 0) {
        engine::Vector3 p = runner.transform().position();
        runner.object().GetChild(0)->transform().SetLocalPosition(
            {0.0f, floor->GetDepth({p.x, p.y}), 0.0f});
    }
}

// ---- The stage check

void Step::Check(StageObjectCheck& check) const {
    check.EndsStep(step);
    check.NeedsTrigger(*this, "Step");
}

void Step_Stair::Check(StageObjectCheck& check) const {
    Step::Check(check);
    check.HasStairMarker();
    check.Needs(object(), floorInOut, "Step_Stair.floorInOut", "a FloorInOut");
    check.Needs(object(), outStair, "Step_Stair.outStair", "a Stair_Portal_Out");
}
