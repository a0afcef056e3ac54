/*
 * Fills the engine's component registry by passing it to the character and stage parts in turn.
 */
#include "game/core/GameComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/characters/CharacterComponents.h"
#include "game/stage/StageComponents.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    RegisterCharacterComponents(registry);
    RegisterStageComponents(registry);
}
