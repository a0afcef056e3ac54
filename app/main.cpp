// The lifelines executable: the game and the tools of the people who make it.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "app/AdOptions.h"
#include "app/ArtPaths.h"
#include "app/BalanceCommand.h"
#include "app/CommandExit.h"
#include "app/Demo.h"
#include "app/EditCommand.h"
#include "app/GalleryCommand.h"
#include "app/NumberOptions.h"
#include "app/PlayCommand.h"
#include "app/RemindersCommand.h"
#include "app/SaveCommands.h"
#include "app/ScratchProfile.h"
#include "app/ScreenOptions.h"
#include "app/SnapshotsCommand.h"
#include "app/SolveCommand.h"
#include "app/TableCommands.h"
#include "app/UiDemoCommand.h"
#include "app/ValidateCommand.h"
#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/render/Image.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/GameIdentity.h"

namespace {

// Resources are found in --assets, else beside the executable ("assets/"), else in the source
// tree the program was built from.
std::filesystem::path FindAssets(const std::optional<std::string>& flag, const char* argv0) {
    if (flag)
        return *flag;
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0);
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path())
        if (std::filesystem::is_directory(dir / "assets" / "Table") ||
            std::filesystem::is_directory(dir / "assets" / "Prefabs"))
            return dir / "assets";
    return LL_ASSETS_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is logged or written: the engine names folders and files after it.
    engine::AppIdentity::Set(GameIdentity());
    const engine::AppIdentity& identity = engine::AppIdentity::Current();
    CLI::App app{identity.displayName + ": draw lines, guide the runners home."};
    app.require_subcommand(0, 1);
    // Global options may come after the subcommand too (lifelines play --screen 1080x2340):
    // subcommands made from here on hand the options they do not know to the program.
    app.fallthrough();

    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    std::optional<unsigned> seed;
    // An empty value (an unset shell variable) must not fall back to the player's own profile.
    app.add_option("--data-dir", dataDir, "Folder for the save store, snapshots and the log")
        ->check(CLI::Validator(
            [](const std::string& dir) {
                return dir.empty() ? std::string("the folder name is empty") : std::string();
            },
            "DIR"));
    app.add_option("--assets", assetsDir, "Folder of the packaged resources")
        ->check(CLI::ExistingDirectory);
    app.add_option("--seed", seed, "Seed of the random source (default: from the clock)")
        ->transform(app::Decimal());
    int pngLevel = engine::png::DEFAULT_LEVEL;
    app.add_option("--png-level", pngLevel,
                   "Deflate level of the PNGs written (screenshots, snapshots): 0-9; "
                   "1, the default, is fast, 9 the smallest")
        ->transform(app::Decimal())
        ->check(CLI::Range(0, 9));

    app::AdOptions ads;
    app::AddAdOptions(app, ads);

    app::DemoOptions demo;
    CLI::App* demoCmd =
        app.add_subcommand("demo", "Headless engine demo: a field of bouncing runners (JSON)");
    demoCmd->add_option("--runners", demo.runners, "Number of runners")
        ->transform(app::Decimal())
        ->check(CLI::Range(1, 100000));
    demoCmd->add_option("--frames", demo.frames, "Frames to run at 1/60 s")
        ->transform(app::Decimal())
        ->check(CLI::Range(1, 10000000));

    // Runs once the command line is parsed, before any command runs, so that every tool finds
    // the folders, the log and the random source set up.
    app.parse_complete_callback([&] {
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        engine::PreferenceStore::InstallAsDefault();
        engine::Paths::SetAssetsDir(FindAssets(assetsDir, argv[0]));
        app::UseGeneratedArt();
        engine::Paths::SetDataDir(engine::Paths::ResolveDataDir(dataDir));
        app::NoteDataDirGiven(dataDir.has_value());
        engine::log::OpenFile(engine::Paths::DataDir() / (identity.name + ".log"));
        if (seed)
            engine::Random::Global().Seed(*seed);
        engine::png::SetLevel(pngLevel);
        app::InstallAdService(ads);
    });

    // A subcommand's callback only chooses what to run; it runs below, once the whole command
    // line is parsed and the set-up above has run.
    app::Command chosen;
    app::AddScreenOptions(app);
    app::AddReminderOptions(app);
    app::RegisterPlayCommand(app, chosen);
    app::RegisterGalleryCommand(app, chosen);
    app::RegisterUiDemoCommand(app, chosen);
    app::RegisterTableCommands(app, chosen);
    app::RegisterSaveCommands(app, chosen);
    app::RegisterValidateCommand(app, chosen);
    app::RegisterRemindersCommand(app, chosen);
    app::RegisterSnapshotsCommand(app, chosen);
    app::RegisterSolveCommand(app, chosen);
    app::RegisterBalanceCommand(app, chosen);
    app::RegisterEditCommand(app, chosen);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "lifelines: %s\n", e.what());
        return 2;
    }

    // Until the game's scene exists, the program's main job is the engine demo.
    if (*demoCmd || app.get_subcommands().empty())
        chosen = [&demo] { return app::RunDemo(demo); };
    return chosen ? app::RunCommand(chosen) : 0;
}
