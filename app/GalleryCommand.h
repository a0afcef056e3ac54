#pragma once

#include "app/CommandExit.h"

namespace CLI {
class App;
}

namespace app {

// Adds `gallery`: a scene showing what the renderer can draw (sprites by sorting order and
// depth, flipped and tinted; lines with width curves and gradients; text; particles; sprite and
// clip animations).
//   gallery                         a window on the simulated screen until it is closed
//   gallery --frames N              the window for N frames
//   gallery --window-screenshot F   with --frames: the window's last frame read back as a PNG
//   gallery --screenshot F          no window: one off-screen frame at the screen's full size
//   gallery --check F               whether a PNG holds a picture (more than one colour)
// Each prints one JSON object on stdout and exits 0, or refuses with one line on stderr and exit 1
// (app/CommandExit.h).
void RegisterGalleryCommand(CLI::App& app, Command& chosen);

}  // namespace app
