#pragma once

#include <functional>

#include "game/core/SceneSingleton.h"

// The ad scheduler, as far as the game controller uses it today: ShowInterstitial answers at once
// with 0 (no ad shown), the answer the scheduler gives whenever it shows nothing. The scheduler
// and its countdown come with the ads' own work.
class AdManager : public SceneSingleton<AdManager> {
  public:
    int interstitialRequests = 0;
    bool lastSkip = false;

    // Calls callback exactly once.
    void ShowInterstitial(bool skip, const std::function<void(int)>& callback);
    // Stand-in until the scheduler's rewarded videos exist: answers 0 (no reward) at once.
    void ShowRewardVideo(std::function<void(int)> callback);
};
