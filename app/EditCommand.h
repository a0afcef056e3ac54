#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds `edit`: the stage editor (docs/cli.md, docs/stage-format.md "Making a stage in the
// editor"). In a window it edits a stage with the mouse and keys; with --replay it plays a
// recorded editing run headless, and --save writes the result.
void RegisterEditCommand(CLI::App& app, Command& chosen);

}  // namespace app
