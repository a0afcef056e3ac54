#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds `solve --level N`: searches for strokes that clear the level's stage at as many seeds as
// it can (random starts, then hill-climbing over the strokes' points), plays every candidate in
// worker processes on every core, says on stderr what it found and how robust it is, and writes
// the best as a solution replay. See docs/cli.md.
void RegisterSolveCommand(CLI::App& app, Command& chosen);

}  // namespace app
