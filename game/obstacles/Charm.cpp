#include "game/obstacles/Charm.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/AI.h"
#include "game/obstacles/StageObjectCheck.h"

void Charm::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Charm;
    // Only this charm's own sprite takes the tint; its art is shared with every other charm.
    if (auto* art = object().GetComponentInChildren<engine::SpriteRenderer>(true))
        art->color = color;
    // Drawn in depth like the runners around it.
    engine::Transform& t = transform();
    const engine::Vector3 p = t.position();
    t.SetPosition({p.x, p.y, p.y});
}

void Charm::ProcessHuman(engine::Collider2D& other) {
    if (AI* runner = other.object().GetComponent<AI>())
        runner->LureTo(transform().position());
}

void Stumble::Awake() {
    ObjectRoot::Awake();
    obstacleType = ObstacleType::Stumble;
}

void Stumble::ProcessHuman(engine::Collider2D& other) {
    if (AI* runner = other.object().GetComponent<AI>())
        runner->Stumble();
}

void Charm::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "Charm");
}

void Stumble::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "Stumble");
}
