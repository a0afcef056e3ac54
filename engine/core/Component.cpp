/*
 * Passes a component's requests on to its object, which handles activation, and to the scene's
 * routine scheduler, which runs its routines.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}

Scene& Component::scene() const {
    return object_->scene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Before attachment, or once destruction has begun, only the flag changes and no refresh runs.
    if (object_ && !destroyed_)
        object_->RefreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!live_) {
        log::Error("StartRoutine: {} on '{}' is not active; the routine does not run", "component",
                   object_ ? object_->name : std::string("?"));
        return {};
    }
    return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle && object_)
        scene().routines().Stop(handle.id);
    // Cleared even when nothing was stopped, so the caller never keeps a stale handle.
    handle = {};
}

bool Component::IsRoutineRunning(const RoutineHandle& handle) const {
    return handle && object_ && scene().routines().IsRunning(handle.id);
}

}  // namespace engine
