#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds the save tools for QA (docs/cli.md):
//   cipher encrypt|decrypt [--pass save|export]   stdin to stdout with a pass phrase
//   save show|export                              the records as the game would see them; they
//                                                 write nothing
//   save import|repair                            load as the game does, then import
//   save reset --yes                              empty both records
//   save damaged [restore N]                      the records kept aside as damaged
// Each prints its result on stdout and exits 0, or refuses with one line on stderr and exit 1
// (app/CommandExit.h). A record that cannot be read as it is is always refused.
void RegisterSaveCommands(CLI::App& app, Command& chosen);

}  // namespace app
