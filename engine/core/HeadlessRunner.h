#pragma once

#include <functional>

namespace engine {

class Scene;

// Runs a scene without a window at a fixed 1/60 s per frame, so that the same input gives the
// same game frame for frame. Used by tests, replays, benchmarks and the demo.
class HeadlessRunner {
  public:
    static constexpr double FRAME_DELTA = 1.0 / 60.0;

    explicit HeadlessRunner(Scene& scene, double frameDelta = FRAME_DELTA)
        : scene_(scene), frameDelta_(frameDelta) {}

    void RunFrames(int frames);
    // Runs frames until done() holds after a frame, at most maxFrames. Returns the frames run
    // when done() held, or -1 when it never did.
    int RunUntil(const std::function<bool()>& done, int maxFrames);

  private:
    Scene& scene_;
    double frameDelta_;
};

}  // namespace engine
