#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds `validate`: checks every packaged asset of the assets folder (the program's --assets)
// and prints one line per problem on stdout ("file: object: field: what"); exit 1 when there is
// any, 0 when there is none. See docs/cli.md.
void RegisterValidateCommand(CLI::App& app, Command& chosen);

}  // namespace app
