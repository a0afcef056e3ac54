/*
 * Builds the two stock findings a stage object's check can make, an empty reference and an
 * unusable trigger collider, and passes both to the virtual Report, so the implementing class
 * decides what becomes of them.
 */
#include "game/obstacles/StageObjectCheck.h"

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "game/obstacles/ObjectRoot.h"

void StageObjectCheck::Missing(const engine::Object& o, const char* field, const char* what) {
    Report(o, field, fmt::format("is not set (needs {})", what));
}

void StageObjectCheck::NeedsTrigger(const ObjectRoot& s, const char* kind) {
    const engine::Collider2D* c = s.object().GetComponent<engine::Collider2D>();
    // At most one finding per call: without a collider there is no isTrigger to look at.
    if (!c)
        Report(s.object(), kind, "has no collider: runners can never reach it");
    else if (!c->isTrigger)
        Report(s.object(), kind,
               "its collider is solid (set \"isTrigger\": true on it), so runners bounce off it "
               "instead of entering");
}
