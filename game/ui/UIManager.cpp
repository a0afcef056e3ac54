#include "game/ui/UIManager.h"

#include "game/drawing/LineFactory.h"
#include "game/save/UserDataManager.h"

void UIManager::Init() {
    SceneSingleton<UIManager>::Init();
    if (destroyed())
        return;
    // The save manager tells the UI when gold and the shop alarms change.
    if (UserDataManager* save = UserDataManager::instance()) {
        save->ui.RefreshGold = [](bool effect) {
            if (UIManager* ui = UIManager::instance())
                ui->RefreshGold(effect);
        };
        save->ui.CheckCharacterAlarm = [] {
            if (UIManager* ui = UIManager::instance())
                ui->CheckCharacterAlarm();
        };
        save->ui.CheckPenAlarm = [] {
            if (UIManager* ui = UIManager::instance())
                ui->CheckPenAlarm();
        };
    }
}

void UIManager::RefreshStar() {
    ++refreshStarCount;
}

void UIManager::RefreshGold(bool) {
    ++refreshGoldCount;
}

void UIManager::CheckCharacterAlarm() {}

void UIManager::CheckPenAlarm() {}

void UIManager::RefreshUIPencil() {}

void UIManager::SetUIRoot(UIRoot value) {
    root = value;
}

void UIManager::ClosePopup() {
    ++closePopupCount;
    hasResult = false;
}

void UIManager::Reset(bool pencil) {
    pencilStart = pencil;
    // The tool the stage starts with (the pencil and eraser buttons follow it with the screens).
    if (LineFactory* lines = LineFactory::instance()) {
        if (pencil)
            lines->SetPencil();
        else
            lines->SetEraser();
    }
}

void UIManager::SetStageProgress(float value) {
    stageProgress = value;
}

void UIManager::SetDoubleButton(bool enable) {
    doubleButton = enable;
}

void UIManager::SetPrefabName(const std::string& text) {
    prefabName = text;
}

void UIManager::RetryAlarm(bool enable) {
    retryAlarm = enable;
}

void UIManager::SetCountdown(bool enable) {
    countdownShown = enable;
}

void UIManager::SetCountdown(int number) {
    countdownNumber = number;
}

void UIManager::StageResult(UIPopup popup, int reward, int times) {
    // The result popup hides the countdown.
    countdownShown = false;
    hasResult = true;
    resultPopup = popup;
    resultReward = reward;
    resultTimes = times;
}

void UIManager::SetPopup(UIPopup popup) {
    lastPopup = popup;
    ++setPopupCount;
}
