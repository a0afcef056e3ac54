#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Global options of the device's clock and notifications:
//   --now YYYY-MM-DDTHH:MM:SS   the local wall clock starts at that time and runs on from there
//   --opened-from DATA          the game starts as if the player tapped a reminder with that data
// Bad values stop the parse with one line and exit 2.
void AddReminderOptions(CLI::App& app);

// Adds `reminders`: the notifications scheduled in the data folder's store (channel, fire time,
// title, text, data), as JSON when stdout is not a terminal (or with --json), else as a table.
// Writes nothing.
void RegisterRemindersCommand(CLI::App& app, Command& chosen);

}  // namespace app
