/*
 * Moves the main camera on fixed steps while a flag is set, and republishes the global play-field
 * border shifted by the camera's travel. Each mover works from the border and camera position it
 * captured at creation, never from the last published border, so shifts don't add up over steps.
 * One kind glides to a given target and then runs a callback; the other trails the leading human
 * along one axis. A separate stop object passes its touch to the stage books.
 */
#include "game/stage/CameraMove.h"

#include <algorithm>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/characters/StageBooks.h"
#include "game/core/GameHost.h"
#include "game/core/Global.h"
#include "game/core/Seam.h"
#include "game/obstacles/StageObjectCheck.h"

namespace {

constexpr float CAMERA_Z = -100.0f;
constexpr float ARRIVAL_DISTANCE = 0.1f;

}  // namespace

void CameraMove::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::CameraMove;
    if (GameHost* host = Seam<GameHost>::Get())
        mainCamera = host->MainCamera();
    // The border and the camera position are read as a pair: later shifts are measured from this
    // position and added to this border, so both must describe the same moment.
    borderLine01 = Global::BorderLine01;
    borderLine02 = Global::BorderLine02;
    if (engine::Camera* camera = mainCamera.get())
        startPosition = camera->transform().position();
}

void CameraMove::FixedUpdate() {
    if (moveStart)
        Process();
}

void CameraMove::Reset() {
    // The border is recomputed from where the camera stands now, and the camera itself isn't
    // moved. The captured border comes back only if the camera is already at its start position.
    SetBorderLine();
    moveStart = false;
}

void CameraMove::ProcessHuman(engine::Collider2D& /*other*/) {
    moveStart = true;
}

void CameraMove::CameraMoveEnd() {
    moveStart = false;
}

void CameraMove::SetBorderLine() {
    engine::Vector2 o;
    if (engine::Camera* camera = mainCamera.get()) {
        engine::Vector3 p = camera->transform().position();
        o = {p.x - startPosition.x, p.y - startPosition.y};
    }
    // With a captured y of -5 and a camera that went from y 0 to -3, the published y is -8.
    Global::BorderLine01 = borderLine01 + o;
    Global::BorderLine02 = borderLine02 + o;
}

engine::Vector2 CameraMove::Blend(engine::Vector2 p, engine::Vector2 q, float t) {
    // The clamp keeps a long step or a high speed from carrying the result past q.
    return engine::Vector2::Lerp(p, q, std::clamp(t, 0.0f, 1.0f));
}

float CameraMove::StepTime() const {
    // Inside a fixed step the scene's delta reads as the fixed step.
    return scene().time.deltaTime;
}

void CameraMoveStep::CameraMove(engine::Vector2 target, std::function<void()> onArrival) {
    targetPosition = target;
    action = std::move(onArrival);
    moveStart = true;
    if (!mainCamera) {
        moveStart = false;
        // The member is emptied before the call, so an action that starts another move can store
        // its own callback without it being overwritten here.
        if (auto run = std::exchange(action, nullptr))
            run();
    }
}

void CameraMoveStep::Process() {
    engine::Camera* camera = mainCamera.get();
    if (!camera)
        return;
    engine::Vector3 c = camera->transform().position();
    // Each step covers a fraction of the remaining distance, so the glide slows as it nears the
    // target. With a step of 0.02 and speed 5 the fraction is 0.1: from 10 units away, arrival
    // comes after 44 steps.
    engine::Vector2 p = Blend(c.XY(), targetPosition, StepTime() * cameraSpeed);
    camera->transform().SetPosition({p.x, p.y, CAMERA_Z});
    SetBorderLine();
    if (engine::Vector2::Distance(p, targetPosition) < ARRIVAL_DISTANCE) {
        // Stopped before the action runs, so that an action that starts another move keeps it.
        moveStart = false;
        if (auto run = std::exchange(action, nullptr))
            run();
    }
}

void CameraMoveWithHuman::Process() {
    engine::Camera* camera = mainCamera.get();
    StageBooks* game = Seam<StageBooks>::Get();
    if (!camera || !game)
        return;
    const bool axisX = direction == Direction::Left || direction == Direction::Right;
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    const bool increase = direction == Direction::Right || direction == Direction::Up;
    engine::Object* human = game->GetFirstHuman(axisX, increase);
    target = human;
    if (!human)
        return;
    engine::Vector3 h = human->transform().position();
    float a = h.x + offset.x;
    float b = h.y + offset.y;
    // The end position limits the goal before blending, and only on the side the camera is heading
    // for.
    if (direction == Direction::Right && a > cameraEndPosition.x)
        a = cameraEndPosition.x;
    if (direction == Direction::Left && a < cameraEndPosition.x)
        a = cameraEndPosition.x;
    if (direction == Direction::Up && b > cameraEndPosition.y)
        b = cameraEndPosition.y;
    if (direction == Direction::Down && b < cameraEndPosition.y)
        b = cameraEndPosition.y;
    engine::Vector3 now = camera->transform().position();
    engine::Vector2 cd = Blend(now.XY(), {a, b}, StepTime() * cameraSpeed);
    float c = cd.x;
    float d = cd.y;
    // Never back.
    if (axisX && (increase ? c < now.x : c > now.x))
        c = now.x;
    if (vertical && (increase ? d < now.y : d > now.y))
        d = now.y;
    camera->transform().SetPosition({axisX ? c : 0.0f, vertical ? d : 0.0f, CAMERA_Z});
    SetBorderLine();
}

void CameraMoveEnd::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::CameraMoveEnd;
}

void CameraMoveEnd::ProcessHuman(engine::Collider2D& /*other*/) {
    if (StageBooks* game = Seam<StageBooks>::Get())
        game->CameraMoveEnd();
}

// ---- The stage check

void CameraMove::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "CameraMove");
}

void CameraMoveStep::Check(StageObjectCheck& check) const {
    // Moved by the step change, not by runners: no trigger needed.
    check.HasStepMover();
}

void CameraMoveWithHuman::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "CameraMoveWithHuman");
}

void CameraMoveEnd::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "CameraMoveEnd");
}
