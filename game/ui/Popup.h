#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/Enums.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

// Base of every popup: a panel of the UI layout opened only through UIManager::SetPopup and
// closed through Close or UIManager::ClosePopup. Its creation set-up (Setup, run when the
// popup's object is first switched on) sets popupType, its registry index, and wires the close
// button to Close; subclasses then wire their own buttons. OpenPopup fills the popup each time
// it is opened, with the parameters SetPopup was given (every parameter of this game is an int).
class Popup : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> buttonClose;  // optional
    UIPopup popupType = UIPopup::StageComplete;

    virtual void OpenPopup(const std::vector<int>& parameters) = 0;
    // Switches the popup off and tells the UI manager (the background goes with the last one).
    virtual void Close();

    void Awake() override { Setup(); }

  protected:
    virtual void Setup();
};

// What the clear and the fail popups share: the base reward credited on opening, and a video
// that adds reward × times (parameters [reward, times]); while the video runs the popup is
// locked and does not close.
class Popup_Result : public Popup {
  public:
    engine::Ref<engine::ui::Text> textReward;
    engine::Ref<engine::ui::Text> textADReward;
    engine::Ref<engine::ui::Text> textADGoldReward;
    engine::Ref<engine::Object> goldReward;
    engine::Ref<engine::ui::Button> adBonusGoldButton;
    bool uiLock = false;
    int rewardGold = 0;

    // [reward, times]
    void OpenPopup(const std::vector<int>& parameters) override;
    void Close() override;
    void BonusVideo();
};

// The result of a clear. Also the popup for a clear inside a bundle (StageStepClear), which gets
// the same parameters.
class Popup_StageClear : public Popup_Result {
  public:
    engine::Ref<engine::ui::Button> adBonusGoldNextButton;
    // The lit star of each slot (hidden in the layout), filled one by one after starDelay and
    // then every starInterval seconds; a star pops as it shows (its AnimationPlayer's
    // playOnEnable clip in the layout).
    std::vector<engine::Ref<engine::Object>> stars;
    float starDelay = 0.3f;
    float starInterval = 0.35f;
    int shownStars = 0;   // the count it was given: these many are filled
    int filledStars = 0;  // lit so far

    // [reward, times, stars]: stars from 0 to the number of slots.
    void OpenPopup(const std::vector<int>& parameters) override;
    void Continue();
    // A star lights and is heard, each a little higher.
    void OnStarFilled(int index);

  protected:
    void Setup() override;

  private:
    engine::Routine FillStars(int count);
    engine::RoutineHandle fillHandle_;
};

// The result of a fail on a bundle's first stage: the reward, its video bonus, and retry (back
// to the lobby at the bundle's first stage).
class Popup_StageFail : public Popup_Result {
  public:
    engine::Ref<engine::ui::Button> homeButton;

    void Retry();

  protected:
    void Setup() override;
};

// After a fail later in a bundle: for countTime seconds (scaled game time) a video restarts the
// failed stage itself; when the offer runs out, or the video gives nothing, the fail popup
// replaces it with the same reward and multiplier.
class Popup_StageFailAdRetry : public Popup {
  public:
    int countTime = 5;
    engine::Ref<engine::ui::Text> timeText;
    engine::Ref<engine::ui::Button> adButton;
    bool adEnable = false;
    int rewardGold = 0;
    int rewardTime = 0;
    engine::RoutineHandle waitHandle;

    void OpenPopup(const std::vector<int>& parameters) override;
    void RetryVideo();

  protected:
    void Setup() override;

  private:
    engine::Routine Offer();
};

// Opened by the in-game restart button: the stage stands still (time scale 0) while it is open.
class Popup_Pause : public Popup {
  public:
    engine::Ref<engine::ui::Button> homeButton;

    void OpenPopup(const std::vector<int>& parameters) override;
    void Close() override;
    void Home();

  protected:
    void Setup() override;
};

class Popup_FailNovice : public Popup {
  public:
    engine::Ref<engine::ui::Button> retryButton;

    void OpenPopup(const std::vector<int>&) override {}

  protected:
    void Setup() override;
};

class Popup_Earning : public Popup {
  public:
    engine::Ref<engine::ui::Text> textCoin;
    engine::Ref<engine::ui::Text> textADCoin;

    // [coins]
    void OpenPopup(const std::vector<int>& parameters) override;
    void Close() override;

  protected:
    void Setup() override;
};

// Shown while a rewarded video is requested.
class Popup_Loading : public Popup {
  public:
    void OpenPopup(const std::vector<int>&) override {}

  protected:
    void Setup() override;
};

// Opened by the ad service when the device is offline.
class Popup_InternetError : public Popup {
  public:
    void OpenPopup(const std::vector<int>&) override {}

  protected:
    void Setup() override;
};

// Opens the book list together with its message.
class Popup_BookUnlockError : public Popup {
  public:
    void OpenPopup(const std::vector<int>& parameters) override;

  protected:
    void Setup() override;
};
