#pragma once

#include "engine/core/AppIdentity.h"

// The game's name, the one place it is written. The program hands it to the engine at start-up
// (engine::AppIdentity::Set), and the engine writes it where players and other programs see it:
// the data folder (~/.local/share/lifelines, which holds the save store and the log), the
// replays' header ("lifelines-replay") and the desktop's notifications. Saves and replays made
// before are found and read only under the same name.
inline engine::AppIdentity GameIdentity() {
    return {"lifelines", "Lifelines"};
}
