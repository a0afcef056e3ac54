#include "game/flow/StageEvents.h"

#include <string>

#include "engine/services/Haptics.h"
#include "game/ads/AppEventLog.h"
#include "game/save/UserDataManager.h"

void StageEvents::StartServices() {
    // Attribution first, then the social SDK; the controller's object receives the callbacks.
    InstallAttribution::Start("GameManager");
    if (AppEventLog* events = AppEventLog::instance())
        events->InitFB();
}

void StageEvents::StageRecord(int stageType, int stageNo, const std::string& step,
                              const std::string& prefabName) {
    if (AppEventLog* events = AppEventLog::instance())
        events->LogEvent("StageRecord", std::nullopt,
                         {{"StageType", std::to_string(stageType)},
                          {"StageNo", std::to_string(stageNo)},
                          {"StageStep", step},
                          {"StagePrefabName", prefabName}});
}

void StageEvents::Vibrate() {
    // Vibration switched off in the options silences the motor.
    if (UserDataManager* save = UserDataManager::instance(); save && save->GetVibrateState() == -1)
        return;
    engine::Haptics::Current().Vibrate();
}
