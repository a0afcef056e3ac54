#include "game/ads/AdManager.h"

void AdManager::ShowInterstitial(bool skip, const std::function<void(int)>& callback) {
    ++interstitialRequests;
    lastSkip = skip;
    if (callback)
        callback(0);
}

void AdManager::ShowRewardVideo(std::function<void(int)> callback) {
    if (callback)
        callback(0);
}
