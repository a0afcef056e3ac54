#pragma once

namespace engine {

class Scene;

// Every frame system's place in the frame, declared here and nowhere else. In each step of the
// frame (BeginFrame, FixedStep, Animate, Render) the scene calls its systems in this order,
// whatever order they joined it in: input, physics, the UI and the animators join on first use,
// so registration order would otherwise depend on what the game touched first. Systems of the
// same place keep the order they joined in.
//
// What runs where (a system only takes part in the steps it overrides):
//   BeginFrame  Input, Ui, RawFiles, AnalyticsWork, AdWork
//   FixedStep   Physics
//   Animate     Render (particle emitters), then Animation (animators, clip players, fades)
//   Render      Render (the world, the overlay and the UI pass)
enum class FrameOrder {
    Input,          // this frame's pointer and key state; pause, resume and quit
    Ui,             // canvas sizes, layout groups, pointer events (clicks run here)
    RawFiles,       // answers of packaged-file reads that a platform gives a frame later
    AnalyticsWork,  // the analytics service's answers
    AdWork,         // the ad service's loads, shows and rewards
    Physics,        // one world step, then the queued trigger and contact events
    Render,         // particles in Animate; drawing in Render
    Animation,      // sprite animators, clip players and colour fades
};

// A part of the engine that takes its turn in the frame outside the component hooks. Systems are
// registered with Scene::AddSystem and called in the order of their FrameOrder.
class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual FrameOrder frameOrder() const = 0;
    virtual void BeginFrame(Scene& /*scene*/) {}
    virtual void FixedStep(Scene& /*scene*/, float /*dt*/) {}
    virtual void Animate(Scene& /*scene*/) {}
    virtual void Render(Scene& /*scene*/) {}
};

}  // namespace engine
