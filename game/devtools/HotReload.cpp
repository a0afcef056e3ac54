#include "game/devtools/HotReload.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

namespace {

constexpr std::string_view STAGE_FOLDER = "Prefabs/Stage/";

bool IsTemplateFile(const std::string& path) {
    return path.ends_with(".json") && !path.starts_with("Settings/") &&
           !path.starts_with("Table/") && !path.starts_with("Replays/");
}

}  // namespace

void HotReload::Update() {
    if (watch)
        Apply(watch->TakeChanges());
}

std::string HotReload::CurrentStageTemplate() {
    GameManager* game = GameManager::IsInstance() ? GameManager::instance() : nullptr;
    UIManager* ui = UIManager::IsInstance() ? UIManager::instance() : nullptr;
    if (!game || !ui || !game->m_stage.get() || ui->prefabName.empty())
        return {};
    return std::string(STAGE_FOLDER) + ui->prefabName;
}

void HotReload::RestartStageInPlace() {
    GameManager* game = GameManager::instance();
    UIManager* ui = UIManager::instance();
    if (!game || !ui)
        return;
    const bool playing = ui->root == UIRoot::inGame;
    game->InLobby(false, true, playing);
}

void HotReload::Apply(const std::vector<std::string>& changed) {
    const std::string stage = CurrentStageTemplate();
    bool restart = false;
    for (const std::string& file : changed) {
        if (!IsTemplateFile(file))
            continue;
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
        errorLine.clear();
        lastReloaded = file;
        ++reloads;
        engine::log::Info("hot reload: {} reloaded", file);
        const auto& paths = reloaded.value();
        if (!stage.empty() && std::find(paths.begin(), paths.end(), stage) != paths.end())
            restart = true;
    }
    if (restart) {
        ++restarts;
        RestartStageInPlace();
    }
}
