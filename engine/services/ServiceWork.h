#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Scene.h"

namespace engine {

// The per-frame pump of a local service's timed work (the answers and events that come on a
// later frame, never inside the call that caused them), living in the scene that was current
// when the work was asked for, so that it is lost with that scene. At the start of each frame it
// takes out the work that has fallen due, by frame count and by the scene's real time, and runs
// it earliest due time first, then in the order it was posted; work posted meanwhile waits for a
// later frame. Each service has its own pump (`Service` tells them apart), at the place in the
// frame the service declares (`Service::WORK_ORDER`).
template <typename Service>
class ServiceWork final : public SceneModule, public FrameSystem {
  public:
    explicit ServiceWork(Scene& scene) : scene_(scene) { scene_.AddSystem(this); }
    ~ServiceWork() override { scene_.RemoveSystem(this); }
    ServiceWork(const ServiceWork&) = delete;
    ServiceWork& operator=(const ServiceWork&) = delete;

    static ServiceWork& Of(Scene& scene) { return scene.Module<ServiceWork>(); }

    FrameOrder frameOrder() const override { return Service::WORK_ORDER; }

    // Runs `work` at the start of the first frame whose count reaches dueFrame once the scene's
    // real time has reached dueTime.
    void Post(std::uint64_t dueFrame, double dueTime, std::function<void()> work) {
        pending_.push_back({dueFrame, dueTime, ++order_, std::move(work)});
    }

    void BeginFrame(Scene& scene) override {
        const double now = scene.time.realtimeSinceStartup + 1e-9;
        std::vector<Pending> due;
        auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) {
            return p.dueFrame > scene.time.frameCount || p.dueTime > now;
        });
        std::move(split, pending_.end(), std::back_inserter(due));
        pending_.erase(split, pending_.end());
        std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
            return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.order < b.order;
        });
        for (auto& p : due)
            p.work();
    }

  private:
    struct Pending {
        std::uint64_t dueFrame = 0;
        double dueTime = 0.0;
        std::uint64_t order = 0;
        std::function<void()> work;
    };

    Scene& scene_;
    std::vector<Pending> pending_;
    std::uint64_t order_ = 0;
};

}  // namespace engine
