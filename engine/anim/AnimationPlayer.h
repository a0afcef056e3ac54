#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Component.h"

namespace engine {

// Plays named clips of keyframed tracks (scale, local position, colour) on its object and the
// objects below it, in the Animate step. The completion of a clip that does not loop is raised
// there.
class AnimationPlayer : public Component, public Animated {
  public:
    using CompletionCallback = std::function<void(const std::string& clip)>;

    // Serialised.
    std::vector<std::string> clips;  // clip files under assets/, loaded on Awake
    std::string playOnEnable;        // a clip name, played whenever the player is enabled
    bool unscaledTime = false;       // runs while the game is paused

    // Run-time.
    CompletionCallback onComplete;

    // A clip of the same name is replaced.
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    void AddClip(AnimationClip clip) {
        AddClip(std::make_shared<const AnimationClip>(std::move(clip)));
    }
    const AnimationClip* GetClip(std::string_view name) const;

    // Starts the clip from its beginning (also when it is already playing) and applies its first
    // values at once. An unknown clip is refused with an error and nothing changes.
    bool Play(std::string_view name);
    // Leaves the objects as they are; no completion.
    void Stop();
    bool IsPlaying() const { return current_ != nullptr; }
    bool IsPlaying(std::string_view name) const { return current_ && current_->name == name; }
    float time() const { return time_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~AnimationPlayer() override;
    void Advance(Scene& scene) override;

  private:
    std::vector<std::shared_ptr<const AnimationClip>> library_;
    std::shared_ptr<const AnimationClip> current_;
    float time_ = 0.0f;
};

}  // namespace engine
