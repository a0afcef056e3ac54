#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds `uidemo`: the UI toolkit on one screen (assets/Layout/UiDemo.json) — a header, corner
// buttons fitted to the safe area, a sliced panel with text effects, a click counter, a disabled
// button, tabs, a gauge, a radial fill and a scrolled list of masked pictures.
//   uidemo                      a window on the simulated screen until it is closed (with a
//                               display), else a few headless frames
//   uidemo --frames N           N frames (headless, or the window's)
//   uidemo --screenshot F       no window: one off-screen frame at the screen's full size
//   uidemo --tap X,Y            a press and a release at that screen pixel (repeatable)
//   uidemo --scroll DY          a drag of DY pixels (down positive) inside the list
// Prints one JSON object on stdout (screen, clicks, the list's position, the controls' pixel
// rectangles) and exits 0, or refuses with one line on stderr and exit 1 (app/CommandExit.h).
void RegisterUiDemoCommand(CLI::App& app, Command& chosen);

}  // namespace app
