/*
 * Looks up the current stage's row in the stage table, by stage type and number, and returns its
 * prefab name.
 */
#include "game/devtools/StageOnField.h"

#include "game/flow/GameManager.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"

std::string StagePrefabOnField() {
    GameManager* game = GameManager::IsInstance() ? GameManager::instance() : nullptr;
    if (!game || !game->m_stage.get() || !DataManager::IsInstance())
        return {};
    // Without a save manager the lookup still runs, with stage type 0.
    const UserDataManager* save =
        UserDataManager::IsInstance() ? UserDataManager::instance() : nullptr;
    const StageData* row = DataManager::instance()->GetStageInfo(
        save ? save->GetCurrentStageType() : 0, game->CurrentStageNo());
    return row ? row->prefab : std::string();
}
