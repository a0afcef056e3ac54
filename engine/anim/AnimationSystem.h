#pragma once

#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {

// Something the animation step advances: sprite animators, clip players, colour fades.
class Animated {
  public:
    virtual ~Animated() = default;
    virtual void Advance(Scene& scene) = 0;
};

// Runs in the Animate step of the frame (after routines, before rendering): every registered
// animation in the order it was enabled. Components register in OnEnable and leave in OnDisable,
// which also adds the system to their scene. One system serves the process; it only advances the
// animations of the scene it is called for.
class AnimationSystem : public FrameSystem {
  public:
    static AnimationSystem& Instance();

    static void Register(Animated* animated, Scene& scene);
    static void Unregister(Animated* animated);

    FrameOrder frameOrder() const override { return FrameOrder::Animation; }
    void Animate(Scene& scene) override;

  private:
    struct Entry {
        Animated* animated;
        Scene* scene;
    };
    // Entries removed while iterating leave a null until the loop is done.
    std::vector<Entry> entries_;
    int iterating_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
