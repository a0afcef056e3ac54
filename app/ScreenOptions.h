#pragma once

namespace CLI {
class App;
}

namespace app {

// Global options of the simulated phone screen: --screen WxH, --dpi N, --tablet and
// --safe-area X,Y,W,H. Bad values stop the parse with one clear line; good ones configure
// engine::Screen::Current() as the command line is parsed.
void AddScreenOptions(CLI::App& app);

}  // namespace app
