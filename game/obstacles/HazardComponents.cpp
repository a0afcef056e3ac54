#include "engine/assets/ComponentRegistry.h"
#include "game/characters/WaitHuman.h"
#include "game/obstacles/ObstacleComponents.h"

void RegisterHazardComponents(engine::ComponentRegistry& registry) {
    registry.Register<WaitHuman>("WaitHuman");
}
