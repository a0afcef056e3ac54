#include "game/ads/AdManager.h"

void AdManager::ShowInterstitial(bool skip, const std::function<void(int)>& callback) {
    ++interstitialRequests;
    lastSkip = skip;
    if (callback)
        callback(0);
}
