#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace app {

// Global options of the local ad service: --ad-fill RATE (the share of ad loads that are
// filled, 0 to 1; default from assets/Settings/LocalAds.json) and --offline (the device has no
// network: loads fail, and the game's ad requests open the no-internet popup), and
// --ad-script FORMAT=OUTCOME,... (each ad's fate, in order, instead of the fill rate).
struct AdOptions {
    std::optional<double> fillRate;
    // --ad-script FORMAT=OUTCOME,... (repeatable): the service decides each ad by the script
    // instead of the fill rate.
    std::vector<std::string> script;
};
void AddAdOptions(CLI::App& app, AdOptions& options);

// Makes the local ad service from LocalAds.json (or its defaults, after one error line when the
// file is bad) with the command line's fill rate and the random source's seed, and installs it.
// Runs once the assets folder and the seed are set.
void InstallAdService(const AdOptions& options);

}  // namespace app
