#pragma once

#include <optional>
#include <string>

#include "game/core/Enums.h"
#include "game/core/SceneSingleton.h"

// The UI manager, as far as the game controller and the books use it today. The screens, popups
// and widgets come with the UI's own work; until then each operation keeps the state it was
// given, where tests and the developer overlay can read it, and the window's keys stand in for
// the lobby's start button and the result popups' continue button.
class UIManager : public SceneSingleton<UIManager> {
  public:
    // What the operations were last given.
    UIRoot root = UIRoot::lobby;
    bool hasResult = false;
    UIPopup resultPopup = UIPopup::StageComplete;
    int resultReward = 0;
    int resultTimes = 0;
    float stageProgress = 0.0f;
    bool countdownShown = false;
    int countdownNumber = -1;
    bool retryAlarm = false;
    bool doubleButton = false;
    bool pencilStart = true;
    std::string prefabName;
    int refreshStarCount = 0;
    int refreshGoldCount = 0;
    int closePopupCount = 0;
    std::optional<UIPopup> lastPopup;
    int setPopupCount = 0;

    void Init() override;

    void RefreshStar();
    void RefreshGold(bool effect);
    void CheckCharacterAlarm();
    void CheckPenAlarm();
    void RefreshUIPencil();
    void SetUIRoot(UIRoot value);
    // Closes every popup (the result among them).
    void ClosePopup();
    void SetPopup(UIPopup popup);
    void Reset(bool pencil);
    void SetStageProgress(float value);
    void SetDoubleButton(bool enable);
    void SetPrefabName(const std::string& text);
    void RetryAlarm(bool enable);
    void SetCountdown(bool enable);
    void SetCountdown(int number);
    void StageResult(UIPopup popup, int reward, int times);
};
