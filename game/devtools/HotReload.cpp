/*
 * Turns changed asset files into reloaded templates and, where needed, new screens and a stage
 * restart. Update feeds the watch's changes to Apply, which reloads file by file and just notes
 * what has to follow. Screens are rebuilt after the loop and the stage restarts last, so a batch
 * of many files causes at most one of each.
 */
#include "game/devtools/HotReload.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/devtools/StageOnField.h"
#include "game/ui/UIManager.h"

namespace {

constexpr std::string_view STAGE_FOLDER = "Prefabs/Stage/";

// Settings, tables and replays are JSON too but aren't templates, so they are left out here.
bool IsTemplateFile(const std::string& path) {
    return path.ends_with(".json") && !path.starts_with("Settings/") &&
           !path.starts_with("Table/") && !path.starts_with("Replays/");
}

}  // namespace

void HotReload::Update() {
    if (watch)
        Apply(watch->TakeChanges());
}

void HotReload::RebuildScreens() {
    UIManager* old = UIManager::instance();
    // The layout is loaded before anything is destroyed, so a failure here leaves the old screens
    // standing.
    auto layout = engine::Resources::LoadTemplate(UI_LAYOUT);
    if (!old || !layout)
        return;
    // Gone and made again at once: a frame without screens would let a manager that asks for
    // them make an empty one.
    engine::Object* parent = old->object().parent();
    scene().DestroyImmediate(&old->object());
    // Instantiating isn't enough: the new objects must also have registered a UIManager, which the
    // refreshes below rely on.
    if (!engine::Instantiate(*layout.value(), parent) || !UIManager::IsInstance()) {
        errorLine = std::string(UI_LAYOUT) + ".json: the screens could not be made again";
        return;
    }
    ++layoutRebuilds;
    // What start-up shows on the screens, then the stage under them.
    UIManager* ui = UIManager::instance();
    ui->RefreshStar();
    ui->RefreshGold(false);
    ui->CheckCharacterAlarm();
    ui->CheckPenAlarm();
    ui->RefreshUIPencil();
}

std::string HotReload::CurrentStageTemplate() {
    const std::string prefab = StagePrefabOnField();
    return prefab.empty() ? std::string() : std::string(STAGE_FOLDER) + prefab;
}

bool HotReload::OnTheField() {
    UIManager* ui = UIManager::IsInstance() ? UIManager::instance() : nullptr;
    return ui && ui->root == UIRoot::inGame;
}

void HotReload::RestartStageInPlace(bool onTheField) {
    if (GameManager* game = GameManager::instance())
        game->InLobby(false, true, onTheField);
}

void HotReload::Apply(const std::vector<std::string>& changed) {
    // Taken once for the whole batch; empty when no stage is on the field.
    const std::string stage = CurrentStageTemplate();
    bool restart = false;
    bool screens = false;
    const bool onTheField = OnTheField();  // new screens start in the lobby
    for (const std::string& file : changed) {
        if (!IsTemplateFile(file))
            continue;
        // Drops the 5 characters of ".json", as template paths carry no extension:
        // "Prefabs/Obstacle/Goal.json" becomes "Prefabs/Obstacle/Goal".
        const std::string path = file.substr(0, file.size() - 5);
        // A template nobody has loaded is read fresh when it is first used.
        if (!engine::Resources::IsCached(path) && path != stage)
            continue;
        auto reloaded = engine::Resources::Reload(path);
        if (!reloaded) {
            errorLine = reloaded.error();
            engine::log::Warn("hot reload: {} keeps its old version: {}", file, errorLine);
            continue;
        }
        // errorLine follows the latest outcome: if one file of a batch fails and a later one
        // loads, it ends empty.
        errorLine.clear();
        lastReloaded = file;
        ++reloads;
        engine::log::Info("hot reload: {} reloaded", file);
        const auto& paths = reloaded.value();
        // The reload reports a list of paths, and the stage is looked up in that list rather than
        // compared with the edited file. An edit to an obstacle can thus restart the stage that
        // uses it.
        if (!stage.empty() && std::find(paths.begin(), paths.end(), stage) != paths.end())
            restart = true;
        if (std::find(paths.begin(), paths.end(), UI_LAYOUT) != paths.end())
            screens = true;
    }
    if (screens && UIManager::IsInstance()) {
        RebuildScreens();
        restart = true;
    }
    if (restart) {
        ++restarts;
        RestartStageInPlace(onTheField);
    }
}
