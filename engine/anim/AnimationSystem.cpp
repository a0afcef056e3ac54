/*
 * Keeps one list of the registered animations of all scenes and advances those of the scene it is
 * given. The entries are raw pointers, so each Animated has to unregister before it is destroyed.
 * During Animate, Unregister only nulls an entry, which keeps the loop's indices valid; the
 * outermost Animate erases the nulls when it ends.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

AnimationSystem& AnimationSystem::Instance() {
    // Never destroyed: components held by cached templates leave it during static destruction.
    static AnimationSystem& system = *new AnimationSystem;
    return system;
}

void AnimationSystem::Register(Animated* animated, Scene& scene) {
    AnimationSystem& s = Instance();
    for (auto& e : s.entries_)
        if (e.animated == animated)
            return;
    s.entries_.push_back({animated, &scene});
    scene.AddSystem(&s);
}

void AnimationSystem::Unregister(Animated* animated) {
    AnimationSystem& s = Instance();
    for (auto& e : s.entries_)
        if (e.animated == animated) {
            e.animated = nullptr;
            s.dirty_ = true;
        }
    if (s.iterating_ == 0 && s.dirty_) {
        std::erase_if(s.entries_, [](const Entry& e) { return e.animated == nullptr; });
        s.dirty_ = false;
    }
}

void AnimationSystem::Animate(Scene& scene) {
    ++iterating_;
    // Animations enabled during this step start next frame.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy, because Advance may register another animation and make entries_ reallocate,
        // which would leave a reference dangling.
        Entry e = entries_[i];
        if (e.animated && e.scene == &scene)
            e.animated->Advance(scene);
    }
    --iterating_;
    if (iterating_ == 0 && dirty_) {
        std::erase_if(entries_, [](const Entry& e) { return e.animated == nullptr; });
        dirty_ = false;
    }
}

}  // namespace engine
