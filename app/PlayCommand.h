#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds `play`: the game's scene (assets/Scene/Main.json) playing the saved level, or --level N.
//   play                        a window with a display (keys stand in for the lobby's and the
//                               result popups' buttons; F1 shows the developer overlay), else
//                               headless
//   play --headless             no window: frames at 1/60 s; the lobby's start is pressed for
//                               the player
//   --frames N | --until-result how long (default: until the result, at most ten minutes)
//   --replay FILE / --record FILE   touches from or to a recording (docs/replay-format.md)
//   --screenshot FILE           the last frame as a PNG (off-screen, headless)
//   --pause-at N / --resume-at N    headless: to the background at frame N, and back
// Prints one JSON summary on stdout: level, template, result (clear, fail, none), frames, seed
// and the controller's books.
void RegisterPlayCommand(CLI::App& app, Command& chosen);

}  // namespace app
