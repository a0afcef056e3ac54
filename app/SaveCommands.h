#pragma once

namespace CLI {
class App;
}

namespace app {

// Adds the save tools for QA (docs/cli.md):
//   cipher encrypt|decrypt [--pass save|export]   stdin to stdout with a pass phrase
//   save show|export|import                       the player's records, loaded as the game does
// Each runs as its subcommand's callback while the command line is parsed and ends the process
// with its exit code: 0, or 1 after one line on stderr.
void RegisterSaveCommands(CLI::App& app);

}  // namespace app
