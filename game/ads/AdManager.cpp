/*
 * Each ad request passes a series of early exits, and the gate that stops it answers the callback
 * on the spot; one that passes goes to AdNetwork, whose later result is turned into the caller's
 * code. The countdown showInterstitialTime links the parts: Update runs it down, ShowInterstitial
 * needs it at or below zero, and a seen ad of either kind refills it.
 */
#include "game/ads/AdManager.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/services/Network.h"
#include "game/ads/AdNetwork.h"
#include "game/ads/AppEventLog.h"
#include "game/core/GameFlow.h"
#include "game/core/ScreenHost.h"
#include "game/core/Seam.h"
#include "game/save/UserDataManager.h"

namespace {

// The no-internet popup: true (after opening it) when the device is offline.
bool Offline(const std::string& request) {
    if (engine::Network::IsReachable())
        return false;
    engine::log::Info("ads: the device is offline; the no-internet popup opens ({})", request);
    if (ScreenHost* screens = Seam<ScreenHost>::Get())
        screens->SetPopup(UIPopup::InternetError);
    return true;
}

// Callers may pass no callback; calling an empty std::function would throw.
void Answer(const std::function<void(int)>& showResult, int code) {
    if (showResult)
        showResult(code);
}

}  // namespace

// firstDelay replaces the running countdown at once, while normalDelay waits for the next seen ad:
// with (3, 40, 30) the countdown starts at 40 and later refills to 30.
void AdManager::SetInterstitialTime(int minLevel, float firstDelay, float normalDelay) {
    firstShowADLevel = minLevel;
    normalInterstitialRefreshTime = normalDelay;
    showInterstitialTime = firstDelay;
}

void AdManager::Update() {
    const engine::Time& time = scene().time;
    // The frame's own length, uncapped: a long frame (after an ad, or back from the background)
    // must not count, however the engine caps its deltas.
    const double step = time.rawDeltaTime * static_cast<double>(std::max(0.0f, time.timeScale));
    // The limit applies to the scaled step: at timeScale 2 a 0.6 s frame gives 1.2 and is dropped.
    // The last step may overshoot to slightly below zero.
    if (!pause && showInterstitialTime > 0.0f && step < 1.0)
        showInterstitialTime -= static_cast<float>(step);
}

void AdManager::OnApplicationPause(bool paused) {
    pause = paused;
}

void AdManager::ShowInterstitial(bool skip, std::function<void(int)> showResult) {
    ++interstitialRequests;
    lastSkip = skip;
    // Tested before Offline, which would open the popup.
    if (skip) {
        Answer(showResult, 0);
        return;
    }
    if (Offline("interstitial")) {
        Answer(showResult, -1);
        return;
    }
    if (showInterstitialTime > 0.0f) {
        Answer(showResult, 0);
        return;
    }
    GameFlow* game = Seam<GameFlow>::Get();
    const int level = game ? game->CurrentStageNo() : 0;
    // With firstShowADLevel 3, level 4 passes outright and level 3 only with stars. Without a
    // GameFlow the level is 0.
    bool eligible = level > firstShowADLevel;
    if (!eligible)
        if (UserDataManager* save = UserDataManager::instance())
            eligible = save->GetStageStar(level) != 0;
    AdNetwork* network = eligible ? AdNetwork::instance() : nullptr;
    if (!network) {
        Answer(showResult, 0);
        return;
    }
    // The result may arrive after this manager is gone; the Ref then yields null, and the caller
    // is still answered.
    engine::Ref<AdManager> self(this);
    network->ShowInterstitial([self, showResult = std::move(showResult)](int result) {
        if (result == 1) {
            if (AdManager* ads = self.get())
                ads->showInterstitialTime = ads->normalInterstitialRefreshTime;
            Answer(showResult, 1);
        } else {
            Answer(showResult, 0);
        }
    });
}

void AdManager::ShowRewardVideo(AdsType adsType, std::function<void(int)> showResult,
                                std::function<void(int)> readyOK) {
    ++rewardRequests;
    if (Offline("rewarded video " + std::string(EnumName(adsType)))) {
        Answer(showResult, -1);
        return;
    }
    AdNetwork* network = AdNetwork::instance();
    if (!network) {
        Answer(showResult, 0);
        return;
    }
    engine::Ref<AdManager> self(this);
    // Both lambdas hold showResult: a refusal here ends the request with 0, while a 1 leaves the
    // answer to the result callback.
    auto ready = [showResult, readyOK = std::move(readyOK)](int answer) {
        if (answer == 1)
            Answer(readyOK, 1);
        else
            Answer(showResult, 0);
    };
    auto result = [self, adsType, showResult](int answer) {
        if (answer != 1) {
            Answer(showResult, 0);
            return;
        }
        Answer(showResult, 1);
        if (AdManager* ads = self.get())
            ads->showInterstitialTime = ads->normalInterstitialRefreshTime;
        if (AppEventLog* log = AppEventLog::instance())
            log->LogEvent("RewardVideo", std::nullopt,
                          {{"RewardType", std::string(EnumName(adsType))}});
    };
    network->ShowRewardVideo(std::move(result), std::move(ready));
}
