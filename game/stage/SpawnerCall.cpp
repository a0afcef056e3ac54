#include "game/stage/SpawnManager.h"

#include "engine/core/Object.h"
#include "game/core/Global.h"
#include "game/obstacles/StageObjectCheck.h"

// A spawner trigger fires once per attempt, for the first human that walks over it.
void SpawnerCall::OnTriggerEnter(engine::Collider2D& other) {
    if (spawn || !other.object().CompareTag(Global::TAG_HUMAN))
        return;
    spawn = true;
    if (SpawnManager* spawner = spawnManager.get())
        spawner->Spawn(spawner->Step());
}

void SpawnerCall::Reset() {
    spawn = false;
}

void SpawnerCall::Check(StageObjectCheck& check) const {
    check.NeedsTrigger(*this, "SpawnerCall");
    check.Needs(object(), spawnManager, "SpawnerCall.SpawnManager", "a SpawnManager");
    if (const ::SpawnManager* started = spawnManager.get())
        check.StartsSpawner(*started);
}
