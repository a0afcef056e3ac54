/*
 * Pays out stage results, offers rewarded videos, pauses the stage and shows short notices. A
 * concrete Setup stores its popup type and wires the buttons, OpenPopup reads the integers it was
 * given, and Close reports back to UIManager under that type. Gold goes through UserDataManager,
 * restarts and the lobby through GameFlow, and each of these is looked up and null-checked at the
 * moment of use. A video answers later through a callback that holds a Ref to its popup and checks
 * it before touching any state.
 */
#include "game/ui/Popup.h"

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameFlow.h"
#include "game/core/GameSounds.h"
#include "game/core/Seam.h"
#include "game/save/UserDataManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiHelpers.h"

namespace {

using ui_helpers::SetText;
using ui_helpers::Show;
using ui_helpers::Wire;

void AddGold(int amount) {
    if (UserDataManager* save = UserDataManager::instance())
        save->AddGold(amount);
}

void SetTimeScale(engine::Scene& scene, float scale) {
    scene.time.timeScale = scale;
}

// Back from a pause at the speed the player chose (fast-forward stays on).
void ResumeTimeScale(engine::Scene& scene) {
    // Without a GameFlow the scene simply goes back to speed 1.
    const GameFlow* game = Seam<GameFlow>::Get();
    SetTimeScale(scene, game ? game->PlayTimeScale() : 1.0f);
}

// Parameter i, or 0 when there are fewer.
int Parameter(const std::vector<int>& parameters, std::size_t i) {
    // For [50], index 0 gives 50 and index 1 gives 0, so a result opened without a multiplier has
    // a bonus of 0.
    return i < parameters.size() ? parameters[i] : 0;
}

// Every popup closes and the stage starts again from its beginning.
void RestartStage() {
    if (UIManager* ui = UIManager::instance())
        ui->ClosePopup();
    if (GameFlow* game = Seam<GameFlow>::Get())
        game->StageRestart(false);
}

}  // namespace

// ---- The base

void Popup::Setup() {
    // Close is virtual, so the button reaches the subclass's version, such as the one in
    // Popup_Result that respects uiLock or the one in Popup_Pause that restarts time.
    Wire(buttonClose, [this] { Close(); });
}

void Popup::Close() {
    object().SetActive(false);
    if (UIManager* ui = UIManager::instance())
        ui->ClosePopup(popupType);
}

// ---- Clear and fail results

void Popup_Result::OpenPopup(const std::vector<int>& parameters) {
    const int reward = Parameter(parameters, 0);
    const int times = Parameter(parameters, 1);
    Show(adBonusGoldButton, true);
    Show(goldReward, false);
    // With [50, 3] the popup pays 50 on opening and keeps 150 for the video, so a player who
    // watches it gains 200 in total.
    rewardGold = reward * times;
    SetText(textReward, reward);
    SetText(textADReward, rewardGold);
    SetText(textADGoldReward, rewardGold);
    AddGold(reward);
}

void Popup_Result::BonusVideo() {
    UIManager* ui = UIManager::instance();
    if (!ui)
        return;
    // Locked before the video is requested, so Close and Continue return early until the callback
    // clears the flag. The button is hidden as well and comes back with the next OpenPopup.
    uiLock = true;
    Show(adBonusGoldButton, false);
    ui->SetPopup(UIPopup::Loading);
    engine::Ref<Popup_Result> self = this;
    ui->ShowRewardVideo(AdsType::BonusCoin, [self](int result) {
        Popup_Result* popup = self.get();
        if (!popup)
            return;
        // Result 1 is the one that pays; after any other the loading popup goes and the lock is
        // lifted, without gold.
        if (result == 1) {
            AddGold(popup->rewardGold);
            Show(popup->goldReward, true);
        }
        if (UIManager* u = UIManager::instance())
            u->ClosePopup(UIPopup::Loading);
        popup->uiLock = false;
    });
}

void Popup_Result::Close() {
    if (uiLock)
        return;
    Popup::Close();
}

void Popup_StageClear::Setup() {
    popupType = UIPopup::StageComplete;
    Popup::Setup();
    Wire(adBonusGoldButton, [this] { BonusVideo(); });
    Wire(adBonusGoldNextButton, [this] { Continue(); });
}

void Popup_StageClear::OpenPopup(const std::vector<int>& parameters) {
    Popup_Result::OpenPopup(parameters);
    // A fill left over from an earlier opening would go on lighting stars in the new result, so it
    // is stopped before the count and the slots are reset.
    StopRoutine(fillHandle_);
    filledStars = 0;
    for (auto& star : stars)
        Show(star, false);
    // With three slots, 5 becomes 3 and -1 becomes 0. At 0 no routine is started.
    shownStars = std::clamp(Parameter(parameters, 2), 0, static_cast<int>(stars.size()));
    if (shownStars > 0)
        fillHandle_ = StartRoutine(FillStars(shownStars));
}

engine::Routine Popup_StageClear::FillStars(int count) {
    // With the default timings three stars light about 0.3, 0.65 and 1.0 seconds after the routine
    // starts.
    co_await engine::WaitSeconds(starDelay);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            co_await engine::WaitSeconds(starInterval);
        OnStarFilled(i);
    }
}

void Popup_StageClear::OnStarFilled(int index) {
    if (index < 0 || index >= static_cast<int>(stars.size()))
        return;
    engine::Object* star = stars[static_cast<std::size_t>(index)].get();
    if (!star)
        return;
    star->SetActive(true);  // its AnimationPlayer pops it as it shows (playOnEnable)
    // FillStars goes in index order, so index + 1 is the number lit so far. An empty slot has
    // returned above and adds neither to the count nor to the sound.
    filledStars = index + 1;
    GameSounds::Star(index);
}

void Popup_StageClear::Continue() {
    if (uiLock)
        return;
    if (UIManager* ui = UIManager::instance())
        ui->ClosePopup();
    if (GameFlow* game = Seam<GameFlow>::Get())
        game->InLobby(true, false, false);
}

void Popup_StageFail::Setup() {
    popupType = UIPopup::StageFail;
    Popup::Setup();
    Wire(homeButton, [this] { Retry(); });
    Wire(adBonusGoldButton, [this] { BonusVideo(); });
}

void Popup_StageFail::Retry() {
    RestartStage();
}

// ---- The ad-retry offer

void Popup_StageFailAdRetry::Setup() {
    popupType = UIPopup::StageFailAdRetry;
    Popup::Setup();
    Wire(adButton, [this] { RetryVideo(); });
}

void Popup_StageFailAdRetry::OpenPopup(const std::vector<int>& parameters) {
    // Nothing is credited here: the two numbers are kept to be handed on to the fail popup.
    rewardGold = Parameter(parameters, 0);
    rewardTime = Parameter(parameters, 1);
    StopRoutine(waitHandle);
    waitHandle = StartRoutine(Offer());
}

engine::Routine Popup_StageFailAdRetry::Offer() {
    adEnable = true;
    // A countTime of 5 shows 5, 4, 3, 2, 1 for a second each. At zero or below the loop is skipped
    // and the offer ends at once.
    int t = countTime;
    while (t > 0) {
        SetText(timeText, t);
        co_await engine::WaitSeconds(1.0f);
        t -= 1;
    }
    // From here on RetryVideo ignores a press of the ad button.
    adEnable = false;
    waitHandle = {};
    const int gold = rewardGold;
    const int times = rewardTime;
    // The result closes every popup, this one among them (which ends this routine at its next
    // wait); the fail popup takes its place.
    if (UIManager* ui = UIManager::instance())
        ui->StageResult(UIPopup::StageFail, gold, times);
    Close();
}

void Popup_StageFailAdRetry::RetryVideo() {
    if (!adEnable)
        return;
    // Stops the countdown, which could otherwise run out and bring up the fail popup while the
    // video is playing.
    StopRoutine(waitHandle);
    UIManager* ui = UIManager::instance();
    if (!ui)
        return;
    ui->SetPopup(UIPopup::Loading);
    engine::Ref<Popup_StageFailAdRetry> self = this;
    ui->ShowRewardVideo(AdsType::StageRetry, [self](int result) {
        Popup_StageFailAdRetry* popup = self.get();
        if (!popup)
            return;
        const int gold = popup->rewardGold;
        const int times = popup->rewardTime;
        // Result 1 restarts with true, where RestartStage passes false. Any other result leads to
        // the fail popup with the same two numbers, just as when the countdown ends.
        if (result == 1) {
            if (GameFlow* game = Seam<GameFlow>::Get())
                game->StageRestart(true);
        } else if (UIManager* u = UIManager::instance()) {
            u->StageResult(UIPopup::StageFail, gold, times);
        }
        if (UIManager* u = UIManager::instance())
            u->ClosePopup(UIPopup::Loading);
        popup->adEnable = false;
        popup->Close();
    });
}

// ---- Pause

void Popup_Pause::Setup() {
    popupType = UIPopup::StagePause;
    Popup::Setup();
    Wire(homeButton, [this] { Home(); });
}

void Popup_Pause::OpenPopup(const std::vector<int>&) {
    SetTimeScale(scene(), 0.0f);
}

void Popup_Pause::Close() {
    // The scene is fetched while the popup is still open, because time is resumed only after the
    // base Close has switched it off.
    engine::Scene& s = scene();
    Popup::Close();
    ResumeTimeScale(s);
}

void Popup_Pause::Home() {
    // Home does not call Close, so it lifts the time scale of 0 itself before restarting, to plain
    // 1 and not to the player's chosen speed.
    SetTimeScale(scene(), 1.0f);
    RestartStage();
}

// ---- The small ones

void Popup_FailNovice::Setup() {
    popupType = UIPopup::TutorialFail;
    Popup::Setup();
    Wire(retryButton, [] { RestartStage(); });
}

void Popup_Earning::Setup() {
    popupType = UIPopup::Earning;
    Popup::Setup();
}

void Popup_Earning::OpenPopup(const std::vector<int>& parameters) {
    SetText(textCoin, Parameter(parameters, 0));
}

void Popup_Earning::Close() {
    Popup::Close();
    // The star and gold displays are brought up to date on closing, not on opening.
    if (UIManager* ui = UIManager::instance()) {
        ui->RefreshStar();
        ui->RefreshGold(true);
    }
}

void Popup_Loading::Setup() {
    popupType = UIPopup::Loading;
    Popup::Setup();
}

void Popup_InternetError::Setup() {
    popupType = UIPopup::InternetError;
    Popup::Setup();
}

void Popup_BookUnlockError::Setup() {
    popupType = UIPopup::BookUnlockError;
    Popup::Setup();
}

void Popup_BookUnlockError::OpenPopup(const std::vector<int>&) {
    if (UIManager* ui = UIManager::instance())
        ui->SetPopup(UIPopup::StageGroup);
}
