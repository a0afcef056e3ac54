/*
 * Looks up the object's collider on creation and routes a runner's entry: the runner is told what
 * it touched before its tag picks the human or zombie reaction.
 */
#include "game/obstacles/ObjectRoot.h"

#include "engine/core/Object.h"
#include "game/characters/AI.h"
#include "game/core/Global.h"

void ObjectRoot::Awake() {
    collider_ = GetComponent<engine::Collider2D>();
}

void ObjectRoot::OnTriggerEnter(engine::Collider2D& other) {
    engine::Object& o = other.object();
    if (AI* runner = o.GetComponent<AI>())
        runner->Touched(object());
    if (o.CompareTag(Global::TAG_HUMAN))
        ProcessHuman(other);
    else if (o.CompareTag(Global::TAG_ZOMBIE))
        ProcessZombie(other);
}
