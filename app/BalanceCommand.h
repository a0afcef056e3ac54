#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds `balance [--levels A-B] [--seeds K] [--jitter PX] [--strict]`: per stage, how robust its
// shipped solution is (over seeds, and drawn a little off), whether it clears with no input,
// whether every play ends, how long a clear takes and how hard it is (the share of random
// strokes that clear). A JSON line per stage, or a table on a terminal. See docs/cli.md.
void RegisterBalanceCommand(CLI::App& app, Command& chosen);

}  // namespace app
