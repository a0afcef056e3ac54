#pragma once

#include <string>

// The template name of the stage on the field, as the stage table names it ("Stage_005"; the
// lobby shows its root's name instead), or empty when no stage is loaded.
std::string StagePrefabOnField();
