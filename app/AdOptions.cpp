/*
 * Registers the ad switches with the command-line parser, then turns the parsed values into the
 * running ad service. Parsing fills the caller's AdOptions, except for --offline, which changes
 * the network state during the parse and leaves nothing in the struct. InstallAdService comes
 * later and layers its settings: built-in defaults, then the settings file, then the command line.
 */
#include "app/AdOptions.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Network.h"

namespace app {

// The parser holds references into `options`, so the struct must stay alive and in place until
// parsing is done.
void AddAdOptions(CLI::App& app, AdOptions& options) {
    app.add_option("--ad-fill", options.fillRate,
                   "Share of ad loads the local ad service fills, 0 to 1 (default: "
                   "Settings/LocalAds.json)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--ad-script", options.script,
                   "Decide each ad instead of the fill rate, in order: FORMAT=OUTCOME,... with "
                   "FORMAT interstitial or rewarded and OUTCOME shown, closed-early, "
                   "fails-to-load or fails-to-display (repeatable)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // An empty string tells CLI11 that the value is fine; other text becomes the error
                // message.
                auto parsed = engine::LocalAdMediation::ParseScript(text);
                return parsed ? std::string() : parsed.error();
            },
            "FORMAT=OUTCOME,..."));
    app.add_flag_callback(
        "--offline",
        [] { engine::Network::SetReachability(engine::NetworkReachability::NotReachable); },
        "The device has no network: ads do not load and ad requests open the no-internet popup");
}

void InstallAdService(const AdOptions& options) {
    using engine::LocalAdMediation;
    LocalAdMediation::Options o;
    // An assets folder without the file (a tool's fixture) means the defaults.
    const auto file = engine::Paths::AssetsDir() / LocalAdMediation::SETTINGS_FILE;
    if (std::filesystem::exists(file)) {
        if (auto loaded = LocalAdMediation::Options::Load(file))
            o = *loaded;
        else
            engine::log::Error("ads: {}; the local ad service keeps its defaults", loaded.error());
    }
    if (options.fillRate)
        o.fillRate = *options.fillRate;
    o.seed = engine::Random::Global().seed();
    o.scripted = !options.script.empty();
    auto service = std::make_unique<LocalAdMediation>(o);
    for (const std::string& text : options.script) {
        // The result is used without a test, so each text must have passed the --ad-script
        // validator.
        auto line = LocalAdMediation::ParseScript(text);  // checked by the parse
        service->Script(line->format, line->outcomes);
    }
    engine::AdMediation::SetCurrent(std::move(service));
}

}  // namespace app
