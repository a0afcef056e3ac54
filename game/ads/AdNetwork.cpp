/*
 * Carries ad requests from the game to the mediation SDK and turns the SDK's events into integer
 * answers for the stored callbacks. Initialize checks the settings and starts the SDK; the start
 * event leads to OnSdkInitialized, which makes the banner, subscribes the handlers and asks for
 * the first ads. A show request stores its callback and either shows a ready ad or starts a load,
 * and the event handlers carry on from the stored callbacks, retry counts and flags. Retries and
 * the answers after a closed ad go through ShowWait, so they come a little later than their event.
 */
#include "game/ads/AdNetwork.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Settings.h"
#include "engine/services/AdMediation.h"
#include "game/ads/AdManager.h"
#include "game/core/GameSounds.h"

namespace {

engine::AdMediation& Sdk() {
    return engine::AdMediation::Current();
}

// An ad-unit identifier from the build settings: 16 lowercase hexadecimal digits, else empty
// after one error line.
std::string AdUnitSetting(const char* key) {
    std::optional<std::string> id = engine::Settings::Get(key);
    if (!id)
        return {};
    // Both length and alphabet must match: 15 digits, or 16 with an upper-case "A" among them,
    // give an empty identifier, which the load methods take as "no such ad unit".
    const bool good = id->size() == AdNetwork::AD_UNIT_ID_LENGTH &&
                      std::all_of(id->begin(), id->end(), [](char c) {
                          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                      });
    if (!good) {
        engine::log::Error(
            "ads: the build setting \"{}\" must be {} lowercase hexadecimal digits; that ad unit "
            "is not used",
            key, AdNetwork::AD_UNIT_ID_LENGTH);
        return {};
    }
    return *id;
}

// The slot is emptied before the call, so a callback that starts a new request can fill it again
// without losing it afterwards. A second answer to the same request finds the slot empty and does
// nothing.
void Answer(std::function<void(int)>& pending, int result) {
    std::function<void(int)> callback = std::exchange(pending, nullptr);
    if (callback)
        callback(result);
}

}  // namespace

// ---- Start-up and banner

void AdNetwork::Initialize() {
    initializeCalled_ = true;
    if (AdManager* ads = AdManager::instance())
        ads->SetInterstitialTime(3, 40.0f, 30.0f);
    // The identifiers must be in place before the SDK starts, because OnSdkInitialized decides
    // from them what to create and load.
    bannerAdUnitId = AdUnitSetting(BANNER_UNIT_SETTING);
    interstitialAdUnitId = AdUnitSetting(INTERSTITIAL_UNIT_SETTING);
    rewardedAdUnitId = AdUnitSetting(REWARDED_UNIT_SETTING);

    std::optional<std::string> key = engine::Settings::Get(SDK_KEY_SETTING);
    if (!key)
        return;
    // The lambda takes unsigned char because std::isalnum is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    const bool good =
        key->size() == SDK_KEY_LENGTH && std::all_of(key->begin(), key->end(), [](unsigned char c) {
            return std::isalnum(c) != 0 || c == '-' || c == '_';
        });
    if (!good) {
        engine::log::Error(
            "ads: the SDK is not started: the build setting \"{}\" must be {} letters, digits, "
            "'-' or '_' (it has {} characters)",
            SDK_KEY_SETTING, SDK_KEY_LENGTH, key->size());
        return;
    }
    engine::AdMediation& sdk = Sdk();
    engine::Ref<AdNetwork> self(this);
    // Subscribed before InitializeSdk, so that the start event finds its handler. The handler
    // holds a Ref and tests it for null before it touches this object.
    sdk.events.initialized = [self] {
        if (AdNetwork* network = self.get())
            network->OnSdkInitialized();
    };
    sdk.SetSdkKey(*key);
    sdk.InitializeSdk();
}

void AdNetwork::OnSdkInitialized() {
    sdkReady_ = true;
    engine::AdMediation& sdk = Sdk();
    if (!bannerAdUnitId.empty()) {
        sdk.CreateBanner(bannerAdUnitId, engine::BannerPosition::BottomCenter);
        sdk.SetBannerBackgroundColor(bannerAdUnitId, engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
        bannerCreated_ = true;
        // ShowBanner may have been called while no banner existed; its last wish is carried out
        // here.
        if (bannerWanted_)
            sdk.ShowBanner(bannerAdUnitId);
    }

    engine::Ref<AdNetwork> self(this);
    // Events of other ad units are not ours.
    auto mine = [self](std::string AdNetwork::*unit, void (AdNetwork::*handler)()) {
        return [self, unit, handler](const std::string& adUnitId, auto&&...) {
            AdNetwork* network = self.get();
            if (network && adUnitId == network->*unit)
                (network->*handler)();
        };
    };
    auto& events = sdk.events;
    const auto inter = &AdNetwork::interstitialAdUnitId;
    events.interstitialLoaded = mine(inter, &AdNetwork::OnInterstitialLoaded);
    events.interstitialLoadFailed = mine(inter, &AdNetwork::OnInterstitialLoadFailed);
    events.interstitialDisplayFailed = mine(inter, &AdNetwork::OnInterstitialDisplayFailed);
    events.interstitialHidden = mine(inter, &AdNetwork::OnInterstitialHidden);
    // Asked for after the handlers are set, so that the outcome of the first load reaches them.
    LoadInterstitial();

    const auto rewarded = &AdNetwork::rewardedAdUnitId;
    events.rewardedLoaded = mine(rewarded, &AdNetwork::OnRewardedLoaded);
    events.rewardedLoadFailed = mine(rewarded, &AdNetwork::OnRewardedLoadFailed);
    events.rewardedDisplayFailed = mine(rewarded, &AdNetwork::OnRewardedDisplayFailed);
    events.rewardedDisplayed = [](const std::string&) {};
    events.rewardedClicked = [](const std::string&) {};
    events.rewardedHidden = mine(rewarded, &AdNetwork::OnRewardedHidden);
    // The reward is only noted here. OnRewardedHidden delivers it once the ad has closed.
    events.rewardReceived = [self](const std::string& adUnitId, const std::string&, int) {
        AdNetwork* network = self.get();
        if (network && adUnitId == network->rewardedAdUnitId)
            network->rewardResult = 1;
    };
    LoadRewarded();
}

void AdNetwork::ShowBanner(bool show) {
    // The wish is stored before the early return. Calls with true and then false before the banner
    // exists therefore leave it hidden.
    bannerWanted_ = show;
    if (!bannerCreated_)
        return;
    if (show)
        Sdk().ShowBanner(bannerAdUnitId);
    else
        Sdk().HideBanner(bannerAdUnitId);
}

bool AdNetwork::IsTablet() {
    return Sdk().IsTablet();
}

// The parameters are taken by value, so the coroutine's frame keeps them alive across the wait.
engine::Routine AdNetwork::ShowWait(float time, std::function<void()> callback) {
    co_await engine::WaitRealSeconds(time);
    if (callback)
        callback();
}

// ---- Interstitial

void AdNetwork::LoadInterstitial() {
    if (!interstitialAdUnitId.empty())
        Sdk().LoadInterstitial(interstitialAdUnitId);
}

void AdNetwork::AnswerInterstitial(int result) {
    Answer(callbackIntertitial, result);
}

void AdNetwork::ShowInterstitial(std::function<void(int)> finish) {
    // A request still waiting is answered before the new one takes its place, so that every
    // request is answered exactly once.
    if (callbackIntertitial)
        AnswerInterstitial(0);
    callbackIntertitial = std::move(finish);
    // A new request gets a full set of retries, whatever earlier loads have used up.
    retryInterstitalCount = 0;
    interstitialDisplayFailed = false;
    if (!interstitialAdUnitId.empty() && Sdk().IsInterstitialReady(interstitialAdUnitId)) {
        // Paired with AdShowing(false) in the hidden and display-failed handlers.
        GameSounds::AdShowing(true);
        Sdk().ShowInterstitial(interstitialAdUnitId);
        return;
    }
    // With no ad ready the caller gets 0 at once instead of waiting; the load is for a later
    // request.
    AnswerInterstitial(0);
    LoadInterstitial();
}

void AdNetwork::OnInterstitialLoaded() {
    // The flag is read and cleared in one step. Without it this is an ordinary load, and the ad
    // just stays ready for the next request.
    if (std::exchange(interstitialDisplayFailed, false))
        AnswerInterstitial(0);
}

void AdNetwork::OnInterstitialLoadFailed() {
    // Failures that find the count at 0, 1 or 2 each schedule another load. The fourth finds 3,
    // answers 0 and schedules nothing more.
    if (retryInterstitalCount > 2) {
        interstitialDisplayFailed = false;
        AnswerInterstitial(0);
        return;
    }
    retryInterstitalCount += 1;
    StartRoutine(ShowWait(RETRY_WAIT, [this] { LoadInterstitial(); }));
}

void AdNetwork::OnInterstitialDisplayFailed() {
    GameSounds::AdShowing(false);
    // With a request pending, the answer waits for the reload: OnInterstitialLoaded gives 0, or
    // OnInterstitialLoadFailed does so once its retries run out.
    if (callbackIntertitial)
        interstitialDisplayFailed = true;
    LoadInterstitial();
}

void AdNetwork::OnInterstitialHidden() {
    GameSounds::AdShowing(false);
    LoadInterstitial();
    StartRoutine(ShowWait(ANSWER_WAIT, [this] { AnswerInterstitial(1); }));
}

// ---- Rewarded

void AdNetwork::LoadRewarded() {
    if (!rewardedAdUnitId.empty())
        Sdk().LoadRewardedAd(rewardedAdUnitId);
}

// Called when an ad is known to be ready: after IsRewardedAdReady said so, or from the loaded
// event.
void AdNetwork::ShowRewarded() {
    GameSounds::AdShowing(true);
    Sdk().ShowRewardedAd(rewardedAdUnitId);
}

void AdNetwork::FailRewardRequest() {
    // The flags are cleared before the answer goes out, so a callback that starts a new request at
    // once keeps the flags it sets.
    callbackLoadAndShow = false;
    rewardedDisplayFailed = false;
    if (callbackRewardVideoReady) {
        // The video never started: the ready answer ends the request.
        callbackRewardVideo = nullptr;
        Answer(callbackRewardVideoReady, 0);
    } else {
        Answer(callbackRewardVideo, 0);
    }
}

void AdNetwork::ShowRewardVideo(std::function<void(int)> callback, std::function<void(int)> ready) {
    // As for interstitials: a request still waiting is answered (0) before it is replaced.
    if (callbackRewardVideo || callbackRewardVideoReady)
        FailRewardRequest();
    callbackRewardVideo = std::move(callback);
    callbackRewardVideoReady = std::move(ready);
    rewardResult = 0;
    retryCount = 0;
    callbackLoadAndShow = false;
    rewardedDisplayFailed = false;
    if (rewardedAdUnitId.empty()) {
        FailRewardRequest();
        return;
    }
    if (Sdk().IsRewardedAdReady(rewardedAdUnitId)) {
        // Answering empties the ready slot. From then on FailRewardRequest takes the video as
        // started and reports to the result callback instead.
        Answer(callbackRewardVideoReady, 1);
        ShowRewarded();
        return;
    }
    // Set before the load, since this flag is what makes OnRewardedLoaded show the ad rather than
    // keep it for later.
    callbackLoadAndShow = true;
    LoadRewarded();
}

void AdNetwork::OnRewardedLoaded() {
    if (callbackLoadAndShow) {
        callbackLoadAndShow = false;
        Answer(callbackRewardVideoReady, 1);
        ShowRewarded();
    } else if (rewardedDisplayFailed) {
        FailRewardRequest();
    }
}

void AdNetwork::OnRewardedLoadFailed() {
    if (retryCount > 2) {
        FailRewardRequest();
        return;
    }
    // The count is shared with display failures: one failed display and two failed loads bring it
    // to 3, and the next failure ends the request.
    retryCount += 1;
    StartRoutine(ShowWait(RETRY_WAIT, [this] { LoadRewarded(); }));
}

void AdNetwork::OnRewardedDisplayFailed() {
    GameSounds::AdShowing(false);
    if (retryCount > 2) {
        FailRewardRequest();
        return;
    }
    retryCount += 1;
    // The ready answer has been given by now, so the result callback alone is pending.
    // OnRewardedLoaded will answer it with 0 after the reload.
    if (callbackRewardVideo)
        rewardedDisplayFailed = true;
    LoadRewarded();
}

void AdNetwork::OnRewardedHidden() {
    GameSounds::AdShowing(false);
    callbackLoadAndShow = false;
    retryCount = 0;
    LoadRewarded();
    // rewardResult is read when the wait ends, not now, so a reward event that arrives within
    // ANSWER_WAIT after the ad closed still counts.
    StartRoutine(ShowWait(ANSWER_WAIT, [this] { Answer(callbackRewardVideo, rewardResult); }));
}
