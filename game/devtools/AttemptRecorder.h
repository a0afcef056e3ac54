#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/InputReplay.h"

// Keeps the input of the attempt on the field, so that an attempt that cleared can be saved as
// its stage's solution replay (docs/replay-format.md). An attempt begins in the first frame in
// which drawing is allowed, and ends at its clear or fail; the next start begins a new one.
class AttemptRecorder : public engine::Component {
  public:
    struct Attempt {
        int level = 0;
        std::string prefab;            // "Stage_004"
        std::uint64_t startFrame = 0;  // the first frame whose updates could draw
        std::uint64_t endFrame = 0;    // the frame of the clear or fail, 0 while it runs
        bool cleared = false;
        bool failed = false;
        std::vector<engine::RecordedEvent> events;  // from startFrame on
    };

    // The attempt on the field or the one that ended last; none before the first start.
    const Attempt* last() const { return started_ ? &attempt_ : nullptr; }

    // The attempt as a recording for a fresh game started with `play --level N` whose stage
    // starts drawing at freshStartFrame: the events moved by the same number of frames, a
    // finger's release or moves left over from before the start (the press of the start
    // button) dropped.
    static std::string ReplayText(const Attempt& attempt, const engine::ReplayHeader& header,
                                  std::uint64_t freshStartFrame);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void Observe(std::uint64_t frame, const engine::InputEvent& event);

    Attempt attempt_;
    bool started_ = false;
    bool drawingBefore_ = false;
    // Events of the current frame, seen before its updates tell whether an attempt began.
    std::vector<engine::RecordedEvent> frameEvents_;
};
