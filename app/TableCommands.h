#pragma once

namespace CLI {
class App;
}

namespace app {

// Adds the table tools for level designers:
//   csv FILE          one CSV file as the game's reader decodes and parses it
//   tables [--assets] the seven game tables as the table manager builds them
// Each runs as its subcommand's callback while the command line is parsed and ends the process:
// JSON on stdout and exit 0, or one line on stderr and exit 1. Log lines go to stderr.
void RegisterTableCommands(CLI::App& app);

}  // namespace app
