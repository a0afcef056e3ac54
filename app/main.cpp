#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "app/Demo.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"

int main(int argc, char** argv) {
    CLI::App app{"Lifelines: draw lines, guide the runners home."};
    app.require_subcommand(0, 1);

    std::optional<std::string> dataDir;
    std::optional<unsigned> seed;
    app.add_option("--data-dir", dataDir, "Folder for the save store, snapshots and the log");
    app.add_option("--seed", seed, "Seed of the random source (default: from the clock)");

    app::DemoOptions demo;
    CLI::App* demoCmd = app.add_subcommand("demo", "Headless engine demo: a field of bouncing runners");
    demoCmd->add_option("--runners", demo.runners, "Number of runners")->check(CLI::Range(1, 100000));
    demoCmd->add_option("--frames", demo.frames, "Frames to run at 1/60 s")->check(CLI::Range(1, 10000000));

    CLI11_PARSE(app, argc, argv);

    engine::Paths::SetDataDir(engine::Paths::ResolveDataDir(dataDir));
    engine::log::OpenFile(engine::Paths::DataDir() / "lifelines.log");
    if (seed) engine::Random::Global().Seed(*seed);

    if (*demoCmd || app.get_subcommands().empty()) return app::RunDemo(demo);
    return 0;
}
