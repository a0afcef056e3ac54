#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/obstacles/ObjectRoot.h"

class StageObjectCheck;

namespace engine {
class Camera;
}

// Camera movers: stage objects that move the main camera over stages taller or wider than the
// screen, and the play-field border with it, so that runners are judged against what is on
// screen. They act on every fixed step while active.
class CameraMove : public ObjectRoot {
  public:
    float cameraSpeed = 1.0f;

    // Captured on creation: the game's main camera, the published border and the camera's
    // position at that moment.
    engine::Ref<engine::Camera> mainCamera;
    engine::Vector2 borderLine01;
    engine::Vector2 borderLine02;
    engine::Vector3 startPosition;
    bool moveStart = false;

    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void FixedUpdate() override;

    void Reset() override;
    void ProcessHuman(engine::Collider2D& other) override;
    void CameraMoveEnd() override;

    // One fixed step of an active mover; the base mover only keeps its flag.
    virtual void Process() {}

    // The border shifted by how far the camera has moved since creation (x and y only).
    void SetBorderLine();

  protected:
    static engine::Vector2 Blend(engine::Vector2 p, engine::Vector2 q, float t);
    float StepTime() const;
};

// Glides to the next step's camera position on a step change and runs the step's action on
// arrival (within 0.1 of the target).
class CameraMoveStep : public CameraMove {
  public:
    engine::Vector2 targetPosition;
    std::function<void()> action;

    // Sets the target and the action and starts the glide. Without a main camera there is
    // nothing to glide: the move arrives at once.
    void CameraMove(engine::Vector2 target, std::function<void()> onArrival);

    void Process() override;
    void Check(StageObjectCheck& check) const override;
};

// Scrolls along one axis behind the human furthest in that direction, never back, never
// beyond cameraEndPosition; the other axis stays at 0.
class CameraMoveWithHuman : public CameraMove {
  public:
    enum class Direction { Left = 0, Right = 1, Up = 2, Down = 3 };

    Direction direction = Direction::Down;
    engine::Vector2 offset;
    engine::Vector2 cameraEndPosition;
    engine::Ref<engine::Object> target;

    void Process() override;
    void Check(StageObjectCheck& check) const override;
};

// A camera-stop object: the first human to reach it stops every mover of the stage.
class CameraMoveEnd : public ObjectRoot {
  public:
    void Awake() override;
    void Check(StageObjectCheck& check) const override;
    void ProcessHuman(engine::Collider2D& other) override;
};
