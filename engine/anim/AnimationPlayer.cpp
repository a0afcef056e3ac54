/*
 * Keeps clips under unique names and samples the current one onto the object as time passes.
 * Enabling registers the player with the AnimationSystem, which then calls Advance. Play picks a
 * clip and rewinds time_; Advance moves time_ on, wraps or clamps it, and samples. A null current_
 * means that nothing plays, and Advance then returns at once.
 */
#include "engine/anim/AnimationPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

void AnimationPlayer::Awake() {
    for (const std::string& path : clips)
        if (auto clip = AnimationClip::Load(path))
            AddClip(*clip);
}

void AnimationPlayer::OnEnable() {
    AnimationSystem::Register(this, scene());
    if (!playOnEnable.empty())
        Play(playOnEnable);
}

void AnimationPlayer::OnDisable() {
    AnimationSystem::Unregister(this);
}

// The system holds a raw pointer to the player, so it has to go before the memory does. After
// OnDisable this second call finds no entry and changes nothing.
AnimationPlayer::~AnimationPlayer() {
    AnimationSystem::Unregister(this);
}

void AnimationPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip)
        return;
    for (auto& c : library_)
        if (c->name == clip->name) {
            c = std::move(clip);
            return;
        }
    library_.push_back(std::move(clip));
}

const AnimationClip* AnimationPlayer::GetClip(std::string_view name) const {
    for (auto& c : library_)
        if (c->name == name)
            return c.get();
    return nullptr;
}

bool AnimationPlayer::Play(std::string_view name) {
    std::shared_ptr<const AnimationClip> next;
    for (auto& c : library_)
        if (c->name == name)
            next = c;
    if (!next) {
        log::Error("AnimationPlayer on {}: no clip \"{}\"", object().name, name);
        return false;
    }
    for (const AnimationTrack& t : next->tracks)
        if (!t.Resolve(object()))
            log::Warn("AnimationPlayer on {}: clip \"{}\" animates \"{}\", which is not there",
                      object().name, next->name, t.path);
    // Shares ownership with the library, so replacing the clip of that name through AddClip leaves
    // the playing one alive.
    current_ = std::move(next);
    time_ = 0.0f;
    current_->Sample(object(), 0.0f);
    return true;
}

void AnimationPlayer::Stop() {
    current_.reset();
}

void AnimationPlayer::Advance(Scene& s) {
    if (!current_)
        return;
    time_ += unscaledTime ? s.time.unscaledDeltaTime : s.time.deltaTime;
    const float length = current_->length;
    if (current_->loop) {
        // fmod by zero would give NaN. With a length of 1.5, a time of 3.2 wraps to 0.2, even when
        // one step is longer than the clip.
        if (length > 0.0f)
            time_ = std::fmod(time_, length);
        current_->Sample(object(), time_);
        return;
    }
    if (time_ < length) {
        current_->Sample(object(), time_);
        return;
    }
    time_ = length;
    current_->Sample(object(), length);
    // The name is copied because the reset may free the clip. Resetting before the callback lets
    // the callback start another clip without having it cleared afterwards.
    const std::string name = current_->name;
    current_.reset();
    if (onComplete)
        onComplete(name);
}

}  // namespace engine
