#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/Enums.h"
#include "game/core/SceneSingleton.h"
#include "game/core/ScreenHost.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class Popup;

// The owner of the game's screen-space UI: the two screens (the lobby between stages and the
// in-game display), the registry of popups indexed by UIPopup, and the values the screens show
// (gold with its floating difference, stars, the bundle's progress, the countdown, the pencil's
// picture) with three attention signals (the restart button's pulse and the shops' red dots).
//
// Every reference is set in the UI layout (assets/Layout/UI.json, docs/ui-format.md); the code
// never makes UI objects. Without a layout (a bare manager, as in tests of the controller) every
// operation still works on what is there and keeps what it was given in the fields below.
class UIManager : public SceneSingleton<UIManager>, public ScreenHost {
  public:
    // ---- Serialised: the layout's objects.
    engine::Ref<engine::Object> m_playObjectRoot;
    engine::Ref<engine::Object> m_lobbyObjectRoot;
    engine::Ref<engine::Object> m_toolObjectRoot;
    // Entry i is the popup object of UIPopup value i (19 entries); a missing entry is a popup
    // that is not made yet.
    std::vector<engine::Ref<engine::Object>> m_uiPopup;
    engine::Ref<engine::Object> m_popupBG;
    engine::Ref<engine::ui::Button> m_objectiveButton;
    engine::Ref<engine::ui::Button> m_skinButton;
    engine::Ref<engine::ui::Button> m_penShopButton;
    engine::Ref<engine::ui::Button> m_optionButton;
    engine::Ref<engine::ui::Button> m_gameStartButton;
    engine::Ref<engine::ui::Text> m_currentStarText;
    engine::Ref<engine::ui::Text> m_currentCoinText;
    engine::Ref<engine::ui::Text> m_addCoinText;  // with a TweenAlpha
    engine::Ref<engine::ui::Text> m_prefabName;
    engine::Ref<engine::Object> m_timerObject;  // with a TweenPosition
    engine::Ref<engine::ui::Text> m_countDown;
    engine::Ref<engine::ui::Button> m_stageButton;
    engine::Ref<engine::ui::Button> m_moreHumanButton;
    engine::Ref<engine::ui::Button> m_prevStageButton;
    engine::Ref<engine::ui::Button> m_nextStageButton;
    engine::Ref<engine::ui::Button> m_resetButton;  // with a TweenColor
    // The x2 button: toggles fast-forward; shown with the restart button, lit while on.
    engine::Ref<engine::ui::Button> m_fastForwardButton;
    std::vector<engine::Ref<engine::ui::Image>> m_stageProgress;
    engine::Ref<engine::ui::Text> m_currentStage;
    engine::Ref<engine::ui::Text> m_nextStage;
    std::vector<engine::Ref<engine::ui::Image>> m_currentStar;
    engine::Ref<engine::ui::Button> m_pencilButton;  // each with a TweenScale
    engine::Ref<engine::ui::Button> m_eraserButton;
    // The picture of the selected pen on the pencil button (the button's own image when unset).
    engine::Ref<engine::ui::Image> m_pencilIcon;
    engine::Ref<engine::Object> m_characterBuyAlarm;
    engine::Ref<engine::Object> m_penBuyAlarm;
    // The objectives button's red dot: shown while an objective can be claimed.
    engine::Ref<engine::Object> m_objectiveAlarm;

    // ---- Run-time.
    int prevGold = 0;
    // The rewarded-video request of the UI's flows; empty: AdManager::ShowRewardVideo. Tests put
    // a scripted ad service here.
    std::function<void(AdsType, std::function<void(int)>)> rewardVideo;

    // What the operations were last given (the developer overlay and tests read them).
    UIRoot root = UIRoot::lobby;
    bool hasResult = false;  // a result popup is open
    UIPopup resultPopup = UIPopup::StageComplete;
    int resultReward = 0;
    int resultTimes = 0;
    int resultStars = 0;
    int shownStars = 0;  // in-game star icons lit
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
    // The last popup asked for, and how many times one was (opened or not).
    std::optional<UIPopup> lastPopup;
    int setPopupCount = 0;

    void Init() override;

    // Popups.
    void SetPopup(UIPopup popup) override;
    void SetPopup(UIPopup popup, const std::vector<int>& parameters);
    void ClosePopup(UIPopup popup);
    // Closes every popup (none of their own Close runs), then the background.
    void ClosePopup();
    bool IsOpenPopup(UIPopup popup) const;
    // The popup object of that index and its Popup component; none when the layout has none.
    engine::Object* PopupObject(UIPopup popup) const;
    // The result popup with [reward, times, stars]: the clear's star count is shown by the
    // clear popup (the fail popup has none).
    void StageResult(UIPopup popup, int reward, int times, int stars = 0);

    // Screens.
    void SetUIRoot(UIRoot value);
    void Reset(bool pencil);
    void InStageButtonActive(bool active);
    // Lights the first `star` in-game star icons; an icon that lights now pulses (its
    // TweenScale, when the layout gives it one).
    void SetStar(int star);
    void SetStageProgress(float value);
    void RefreshStar();
    void RefreshGold(bool effect);
    void SetCountdown(bool enable);
    void SetCountdown(int number);
    void SetDoubleButton(bool enable);
    void SetPrefabName(const std::string& text);
    void RefreshUIPencil();
    // Lights the x2 button while the game runs fast.
    void RefreshFastForward(bool on);
    void RetryAlarm(bool enable);
    void CheckCharacterAlarm();
    void CheckPenAlarm();
    void CheckObjectiveAlarm();

    // The flows behind the buttons.
    void MoreHuman();
    void PencilButton();
    void EraserButton();
    // A rewarded video for the UI: rewardVideo, else the ad scheduler.
    void ShowRewardVideo(AdsType type, std::function<void(int)> callback);

  private:
    // Opening a popup the next work brings: says so once per opening and opens nothing.
    bool Missing(UIPopup popup) const;
};
