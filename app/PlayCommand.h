#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds `play`: the game's scene (assets/Scene/Main.json) playing the saved level, or --level N.
//   play                        a window with a display (the mouse is the finger; developer
//                               keys R, E, C, F, L and V; F1 shows the developer overlay), else
//                               headless
//   play --headless             no window: frames at 1/60 s; played to the result with no
//                               --frames, --tap or --replay, the lobby's start is pressed for
//                               the player
//   --frames N | --until-result how long (default: until the result, at most ten minutes)
//   --replay FILE / --record FILE   touches and keys from or to a recording
//                               (docs/replay-format.md)
//   --tap [F:]X,Y               a press and a release at that screen pixel (repeatable)
//   --screenshot FILE           the last frame as a PNG (off-screen, headless)
//   --pause-at N / --resume-at N    headless: to the background at frame N, and back
// Prints one JSON summary on stdout: level, template, result (clear, fail, none), frames, seed,
// the lines drawn, the controller's books and the UI's screen and open popups (docs/cli.md).
void RegisterPlayCommand(CLI::App& app, Command& chosen);

}  // namespace app
