/*
 * Moves a sprite clip forward by scaled time and shows its current frame by name on the object's
 * SpriteTarget. Play picks a clip from library_, resets the frame and shows it; Advance then
 * raises frame 0's events on its first call and counts time from the next call on. clip_ points
 * into library_, so the two must change together, as they do in SetLibrary. Callbacks may call
 * Play, Stop or SetLibrary: a change of what plays bumps generation_, and the stepping code gives
 * up when it sees a new number.
 */
#include "engine/anim/SpriteAnimator.h"

#include "engine/anim/AnimationTargets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

void SpriteAnimator::Awake() {
    if (!library.empty() && !library_) {
        if (auto loaded = ClipLibrary::Load(library)) {
            library_ = *loaded;
            UseLibraryAtlas();
        }
    }
}

SpriteTarget* SpriteAnimator::Target() {
    for (auto& c : object().components())
        if (auto* target = dynamic_cast<SpriteTarget*>(c.get()))
            return target;
    return nullptr;
}

void SpriteAnimator::UseLibraryAtlas() {
    if (!library_ || library_->atlas().empty())
        return;
    if (SpriteTarget* target = Target())
        target->UseAtlas(library_->atlas());
}

void SpriteAnimator::OnEnable() {
    AnimationSystem::Register(this, scene());
    // If this clip was still playing when the animator was disabled, Play lets it go on from the
    // frame it had.
    if (!clip.empty() && library_)
        Play(clip);
}

void SpriteAnimator::OnDisable() {
    AnimationSystem::Unregister(this);
}

SpriteAnimator::~SpriteAnimator() {
    AnimationSystem::Unregister(this);
}

bool SpriteAnimator::Play(std::string_view clipName) {
    if (playing_ && clip_ && clip_->name == clipName)
        return true;
    const SpriteClip* next = library_ ? library_->Find(clipName) : nullptr;
    if (!next) {
        log::Error("SpriteAnimator on {}: no clip \"{}\"{}", object().name, clipName,
                   library_ ? "" : " (no clip library)");
        return false;
    }
    clip_ = next;
    currentName_ = next->name;
    frame_ = 0;
    elapsed_ = 0.0f;
    playing_ = true;
    enterPending_ = true;
    ++generation_;
    Show();
    return true;
}

void SpriteAnimator::Stop() {
    playing_ = false;
    enterPending_ = false;
    ++generation_;
}

void SpriteAnimator::SetLibrary(std::shared_ptr<const ClipLibrary> clips) {
    library_ = std::move(clips);
    ++generation_;
    UseLibraryAtlas();
    // The old library may be freed by now, so the lookup uses currentName_ and clip_ is just
    // tested for null.
    const SpriteClip* same = library_ && clip_ ? library_->Find(currentName_) : nullptr;
    if (!same) {
        clip_ = nullptr;
        playing_ = false;
        enterPending_ = false;
        return;
    }
    clip_ = same;
    const int last = static_cast<int>(same->frames.size()) - 1;
    // A clip of 4 frames entered with frame_ at 6 goes on from 3.
    if (frame_ > last)
        frame_ = last;
    Show();
}

void SpriteAnimator::Show() {
    if (!clip_)
        return;
    if (SpriteTarget* target = Target())
        target->SetSpriteByName(clip_->frames[static_cast<std::size_t>(frame_)]);
}

bool SpriteAnimator::RaiseFrameEvents() {
    if (!onFrameEvent)
        return true;
    const unsigned generation = generation_;
    // Copies: the callback may swap the library out from under the clip.
    const std::string name = clip_->name;
    for (const ClipEvent& e : clip_->events) {
        if (e.frame != frame_)
            continue;
        const std::string text = e.text;
        onFrameEvent(name, text);
        // If the callback swapped the library, e and clip_ may dangle, so the loop must not go on.
        if (generation != generation_ || !isActiveAndEnabled())
            return false;
    }
    return true;
}

void SpriteAnimator::Advance(Scene& s) {
    if (!playing_ || !clip_)
        return;
    if (enterPending_) {
        // The clip's time starts now, so frame 0 is shown for a whole frame period.
        enterPending_ = false;
        RaiseFrameEvents();
        return;
    }
    const float rate = clip_->frameRate * (speed > 0.0f ? speed : 0.0f);
    if (rate <= 0.0f)
        return;
    const float frameTime = 1.0f / rate;
    elapsed_ += s.time.deltaTime;
    // At a rate of 10 and a deltaTime of 0.25 this steps two frames and carries about 0.05 over to
    // the next call.
    while (elapsed_ >= frameTime) {
        elapsed_ -= frameTime;
        const int count = static_cast<int>(clip_->frames.size());
        if (frame_ + 1 < count) {
            ++frame_;
        } else if (clip_->loop) {
            frame_ = 0;
        } else {
            // Cleared before onComplete, so that the callback can Play the same clip again;
            // otherwise Play would take it as still running.
            playing_ = false;
            elapsed_ = 0.0f;
            if (onComplete) {
                const std::string name = currentName_;
                onComplete(name);
            }
            return;
        }
        Show();
        if (!RaiseFrameEvents())
            return;
    }
}

}  // namespace engine
