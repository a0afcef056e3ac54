#pragma once

namespace engine {

class Scene;

// A part of the engine that takes its turn in the frame outside the component hooks: input
// (start of frame), physics (each fixed step, after the FixedUpdate hooks), animators (after
// routines) and rendering (after animators). Systems are registered with Scene::AddSystem and
// called in registration order.
class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual void BeginFrame(Scene& /*scene*/) {}
    virtual void FixedStep(Scene& /*scene*/, float /*dt*/) {}
    virtual void Animate(Scene& /*scene*/) {}
    virtual void Render(Scene& /*scene*/) {}
};

}  // namespace engine
