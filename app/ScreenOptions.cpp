/*
 * Turns command-line text into settings of the simulated screen and into points on it. A text
 * value is parsed twice: the validator parses it first, so that bad text is reported with the
 * parser's own message, and the callback parses it again and applies it to the shared current
 * Screen. The point helpers work on plain text, but the tap check reads the screen's size when
 * called, so it must run after the screen options have been applied.
 */
#include "app/ScreenOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/services/Screen.h"

namespace app {

namespace {

// Checks the text of a value before its callback applies it; CLI11 reports the message.
template <typename Parse>
CLI::Validator Checked(const char* name, Parse parse) {
    // CLI11 takes an empty string as a pass and any other text as the error to report.
    return CLI::Validator(
        [parse](std::string& text) -> std::string {
            auto parsed = parse(text);
            return parsed ? std::string() : parsed.error();
        },
        "", name);
}

}  // namespace

void AddScreenOptions(CLI::App& app) {
    using engine::Screen;
    // Options are applied in the order they are declared here, so the safe area is checked
    // against the size given on the same command line.
    app.add_option_function<std::string>(
           "--screen",
           [](const std::string& text) {
               // Dereferenced without a test because the validator has already accepted this same
               // text.
               auto size = Screen::ParseSize(text);
               Screen::Current().SetSize(size->width, size->height);
           },
           "Simulated screen size in pixels, WIDTHxHEIGHT (default 1080x2340)")
        ->check(Checked("SIZE", Screen::ParseSize));
    app.add_option_function<std::string>(
           "--dpi",
           [](const std::string& text) { Screen::Current().SetDpi(*Screen::ParseDpi(text)); },
           "Simulated screen density in dots per inch (default 440)")
        ->check(Checked("DPI", Screen::ParseDpi));
    app.add_flag_callback(
        "--tablet", [] { Screen::Current().SetTablet(true); }, "Simulate a tablet");
    app.add_option_function<std::string>(
           "--safe-area",
           [](const std::string& text) {
               auto area = Screen::ParseSafeArea(text);
               Screen& screen = Screen::Current();
               // The validator sees only the text, so whether the area fits the screen can be
               // judged only here, with the size known.
               if (auto inside = Screen::CheckSafeArea(*area, screen.width(), screen.height());
                   !inside)
                   throw CLI::ValidationError("--safe-area", inside.error());
               screen.SetSafeArea(*area);
           },
           "Safe area in pixels, X,Y,WIDTH,HEIGHT from the top left (default: the whole screen)")
        ->check(Checked("X,Y,W,H", Screen::ParseSafeArea));
}

std::optional<float> ParseNumber(std::string_view text) {
    float v = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Parsing stops at the first character that is not part of the number, so "12px" ends early
    // and is refused. "inf" and "nan" do parse, which is why the finite test is needed.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<engine::Vector2> ParseScreenPoint(std::string_view text) {
    auto comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto x = ParseNumber(text.substr(0, comma));
    // Only the first comma splits: "1,2,3" leaves "2,3" for y, which is refused.
    auto y = ParseNumber(text.substr(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return engine::Vector2{*x, *y};
}

std::string TapOutsideScreen(std::string_view text, engine::Vector2 point) {
    const engine::Screen& screen = engine::Screen::Current();
    const int w = screen.width();
    const int h = screen.height();
    // The right and bottom edges are outside: at width 1080, x = 1079.5 is on the screen and 1080
    // is not.
    if (point.x >= 0.0f && point.y >= 0.0f && point.x < static_cast<float>(w) &&
        point.y < static_cast<float>(h))
        return {};
    return "--tap " + std::string(text) + " is outside the " + std::to_string(w) + "x" +
           std::to_string(h) + " screen";
}

}  // namespace app
