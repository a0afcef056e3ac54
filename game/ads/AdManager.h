#pragma once

#include <functional>

#include "game/core/Enums.h"
#include "game/core/SceneSingleton.h"

// The ad scheduler: decides whether an interstitial may be shown, asks the mediation client
// (AdNetwork) for interstitials and rewarded videos, and answers every request with a code:
//   -1 the device is offline; the no-internet popup has been opened;
//    0 nothing was shown, or the rewarded video gave no reward;
//    1 the interstitial was shown and closed, or the rewarded video paid out and closed.
//
// It keeps a countdown of foreground play time between interstitials (paused in the background,
// and a frame of a second or longer does not count); an interstitial may come once it is at 0,
// and only on levels above firstShowADLevel or on levels the player has stars for. Every ad that
// was seen (an interstitial, or a rewarded video that paid out) starts the countdown again.
class AdManager : public SceneSingleton<AdManager> {
  public:
    // The mediation client sets these when it starts (3, 40 s first, 30 s normal).
    int firstShowADLevel = 0;
    float normalInterstitialRefreshTime = 30.0f;
    float showInterstitialTime = 30.0f;
    bool pause = false;

    // Requests seen, for tests and the developer overlay.
    int interstitialRequests = 0;
    bool lastSkip = false;
    int rewardRequests = 0;

    void SetInterstitialTime(int minLevel, float firstDelay, float normalDelay);
    bool IsTimeShowInterstitial() const { return showInterstitialTime <= 0.0f; }

    // skip: the next level continues the same bundle (answered 0 at once, even offline).
    // Answers showResult exactly once, unless it is empty.
    void ShowInterstitial(bool skip, std::function<void(int)> showResult);
    // readyOK, when given, hears 1 just before the video plays. showResult is answered once.
    void ShowRewardVideo(AdsType adsType, std::function<void(int)> showResult,
                         std::function<void(int)> readyOK = nullptr);

    void Update() override;
    void OnApplicationPause(bool paused) override;
};
