#include "game/stage/StageComponents.h"

#include "engine/assets/ComponentRegistry.h"

void RegisterStageComponents(engine::ComponentRegistry& /*registry*/) {}
