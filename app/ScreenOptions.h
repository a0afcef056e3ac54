#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace CLI {
class App;
}

namespace app {

// Global options of the simulated phone screen: --screen WxH, --dpi N, --tablet and
// --safe-area X,Y,W,H. Bad values stop the parse with one clear line; good ones configure
// engine::Screen::Current() as the command line is parsed.
void AddScreenOptions(CLI::App& app);

// A decimal number that is finite, and nothing else.
std::optional<float> ParseNumber(std::string_view text);
// "X,Y" in screen pixels from the top left: two such numbers and nothing else.
std::optional<engine::Vector2> ParseScreenPoint(std::string_view text);
// Empty when the point lies on the simulated screen, else the refusal of the tap that gave it
// ("--tap TEXT is outside the WxH screen").
std::string TapOutsideScreen(std::string_view text, engine::Vector2 point);

}  // namespace app
