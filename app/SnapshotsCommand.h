#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds `snapshots [--levels A-B]`: loads each level of the player's stage order into the lobby,
// headless, takes its picture with the snapshot camera and stores it in the data folder's
// "Snapshot" folder (so the stage lists have pictures on a fresh install). Prints one JSON line:
// the levels, their templates and files. Levels outside the tables are refused, writing nothing.
void RegisterSnapshotsCommand(CLI::App& app, Command& chosen);

}  // namespace app
