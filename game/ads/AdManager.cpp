#include "game/ads/AdManager.h"

void AdManager::ShowInterstitial(bool /*skip*/, const std::function<void(int)>& callback) {
    ++interstitialRequests;
    if (callback)
        callback(0);
}
