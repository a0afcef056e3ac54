/*
 * Runs the game without a window to store one picture per level. It loads the main scene, steps
 * frames until the game reports itself loaded, then takes the levels one by one: enter the lobby
 * on that level, let it settle, render, save, and add a row to the JSON printed at the end. A
 * failed check on the way stops the command through Refuse, with the collected log lines where
 * they help explain it.
 */
#include "app/SnapshotsCommand.h"

#include "app/LevelTemplates.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "app/ViewScene.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/HeadlessRunner.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/save/SnapshotManager.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;
constexpr const char* COMMAND = "snapshots";

int TakeSnapshots(const std::string& levels) {
    std::optional<std::pair<int, int>> range;
    if (!levels.empty()) {
        range = ParseLevelRange(levels);
        if (!range)
            Refuse(COMMAND,
                   "--levels '" + levels + "': expected A-B with 1 <= A <= B (--levels 1-10)");
    }
    ToolLog log(COMMAND);
    RegisterGameComponents(engine::ComponentRegistry::Global());
    auto scenery = engine::Resources::TryLoadTemplate("Scene/Main");
    if (!scenery)
        Refuse(COMMAND, "cannot load the scene: " + scenery.error());

    Json out = Json::array();
    ViewScene view;
    engine::Object* root = engine::Instantiate(*scenery.value());
    // Looked up only after Instantiate, because the manager comes with the scene.
    GameManager* game = root ? GameManager::instance() : nullptr;
    if (!game)
        Refuse(COMMAND, "the game's scene has no GameManager");
    engine::HeadlessRunner runner(view.scene);
    // Steps one frame at a time, ten at most, and stops as soon as the game is loaded.
    for (int i = 0; i < 10 && !game->IsLoaded(); ++i)
        runner.RunFrames(1);
    DataManager* tables = DataManager::instance();
    SnapshotManager* snapshots = SnapshotManager::instance();
    if (!game->IsLoaded() || !tables)
        Refuse(COMMAND, "the game did not start: " + Joined(log.Take()));
    if (!snapshots || !snapshots->snapShotCamera.get())
        Refuse(COMMAND, "the game's scene has no snapshot camera");
    const int count = tables->MaxStageCount();
    const int first = range ? range->first : 1;
    const int last = range ? range->second : count;
    // Only the upper end needs checking, as ParseLevelRange has settled 1 <= A <= B. It happens
    // before the first picture, so a bad range stores none.
    if (last > count)
        Refuse(COMMAND,
               "--levels " + levels + ": the tables have levels 1 to " + std::to_string(count));
    for (int level = first; level <= last; ++level) {
        // Set before InLobby, so that the lobby is entered on this level.
        game->m_currentStage = level;
        game->InLobby(false, true, false);
        runner.RunFrames(3);  // the old stage goes, the new one loads and settles
        if (game->CurrentStageNo() != level || !game->m_stage.get())
            Refuse(COMMAND,
                   "level " + std::to_string(level) + " did not load: " + Joined(log.Take()));
        snapshots->GetSnapshot();
        // A failure here leaves the pictures of earlier levels stored, but no JSON is printed.
        if (!snapshots->SaveSnapshot(level))
            Refuse(COMMAND, "level " + std::to_string(level) + ": " + Joined(log.Take()));
        snapshots->DeleteSnapshot();
        const UserDataManager* save = UserDataManager::instance();
        // Without a save manager the row is looked up under stage type 0; with no row, the
        // template is printed as an empty string.
        const StageData* row = tables->GetStageInfo(save ? save->GetCurrentStageType() : 0, level);
        out.push_back(Json{{"level", level},
                           {"template", row ? row->prefab : std::string()},
                           {"file", UserDataManager::SnapshotPath(level).string()}});
    }
    return PrintJson(out);
}

}  // namespace

void RegisterSnapshotsCommand(CLI::App& app, Command& chosen) {
    auto* sub = app.add_subcommand(
        COMMAND, "Render the shipped stages' pictures for the stage lists into the data folder");
    // Shared, because the option writes to it during the parse and the chosen command reads it
    // after this function has returned.
    auto levels = std::make_shared<std::string>();
    sub->add_option("--levels", *levels, "Only these levels, A-B (default: every level)");
    sub->callback([&chosen, levels] { chosen = [levels] { return TakeSnapshots(*levels); }; });
}

}  // namespace app
