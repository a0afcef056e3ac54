#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds the table tools for level designers:
//   csv FILE                     one CSV file as the game's reader decodes and parses it
//   tables [--assets] [--strict] the seven game tables as the table manager builds them, and
//                                what a designer should look at in them
// Each prints JSON on stdout and its warnings on stderr ("lifelines: tables: warning: ..."),
// and exits 0, or refuses with one line on stderr and exit 1 (app/CommandExit.h).
void RegisterTableCommands(CLI::App& app, Command& chosen);

}  // namespace app
