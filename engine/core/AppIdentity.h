#pragma once

#include <string>

namespace engine {

// Who the program is. The engine knows no product of its own: the program hands its identity
// over at start-up (AppIdentity::Set, before anything is written), and the engine takes from it
// the names it writes into folders and files and shows the desktop. Until then it goes by an
// unnamed one ("app"), which is what the engine's own tests see.
struct AppIdentity {
    // Lower case, no spaces: the data folder ($XDG_DATA_HOME/<name>), the log's channel, the
    // replay format ("<name>-replay") and the desktop notifications' hint ("x-<name>-channel").
    std::string name = "app";
    // As people read it: the application name on desktop notifications.
    std::string displayName = "App";

    static const AppIdentity& Current();
    static void Set(AppIdentity identity);
};

}  // namespace engine
