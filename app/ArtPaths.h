#pragma once

#include <filesystem>

namespace app {

// The folder of the art baked at build time: a "generated" folder beside the executable or in
// one of its parents (the build tree), else the one the program was built with. Empty when
// neither exists.
std::filesystem::path FindGeneratedArt();

// Sets engine::Paths::GeneratedDir() to FindGeneratedArt() unless it is set already.
void UseGeneratedArt();

}  // namespace app
