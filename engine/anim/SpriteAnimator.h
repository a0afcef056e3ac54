#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/core/Component.h"

namespace engine {

class SpriteTarget;

// Plays sprite clips from a clip library on the SpriteTarget of its object (the first component
// that is one), in the Animate step with scaled time. Frame events and the completion of a
// play-once clip are raised there, in order: a long frame that crosses several clip frames raises
// every crossed frame's events, then the completion.
class SpriteAnimator : public Component, public Animated {
  public:
    using FrameEventCallback =
        std::function<void(const std::string& clip, const std::string& event)>;
    using CompletionCallback = std::function<void(const std::string& clip)>;

    // Serialised.
    std::string library;  // path of a clip library under assets/, loaded on Awake
    std::string clip;     // played when the animator is enabled, if set
    float speed = 1.0f;   // multiplies the clip's frame rate; 0 holds the frame

    // Run-time.
    FrameEventCallback onFrameEvent;
    CompletionCallback onComplete;

    // A clip that is already playing goes on; any other (or the same one after it ended)
    // restarts at frame 0. An unknown clip is refused with an error and nothing changes.
    bool Play(std::string_view clipName);
    void Stop();
    // The current clip goes on in the new library from the same frame if it has one of that
    // name; otherwise the animator stops. A library that names its atlas switches the drawable to
    // it first, so the same sprite names show the new library's pictures.
    void SetLibrary(std::shared_ptr<const ClipLibrary> clips);
    const std::shared_ptr<const ClipLibrary>& clipLibrary() const { return library_; }

    bool isPlaying() const { return playing_; }
    // Empty when no clip was played.
    const std::string& currentClip() const { return currentName_; }
    int currentFrame() const { return frame_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~SpriteAnimator() override;
    void Advance(Scene& scene) override;

  private:
    void Show();
    SpriteTarget* Target();
    void UseLibraryAtlas();
    // Raises the events of the current frame; false if the callback changed what plays.
    bool RaiseFrameEvents();

    std::shared_ptr<const ClipLibrary> library_;
    const SpriteClip* clip_ = nullptr;
    std::string currentName_;
    int frame_ = 0;
    float elapsed_ = 0.0f;  // time spent in the current frame
    bool playing_ = false;
    bool enterPending_ = false;  // frame 0's events are raised in the next Advance
    unsigned generation_ = 0;    // bumped whenever what plays changes
};

}  // namespace engine
