#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "game/core/SceneSingleton.h"

// The game's only contact with the ad-mediation SDK (engine::AdMediation::Current()): it starts
// the SDK, makes the banner, keeps one interstitial and one rewarded ad loaded, retries failed
// loads, shows ads on request and turns the SDK's events into the answers AdManager expects:
//   interstitial: 1 shown and closed, 0 not shown;
//   rewarded ready: 1 a video is about to play, 0 none could be loaded;
//   rewarded result: 1 the reward was granted, 0 not.
// A load is tried at most four times per request (the first and three retries, 3 s apart)
// before the request is answered with 0. Every answer is given at most once: a pending callback
// is cleared when answered, and a new request of the same kind replaces a pending one.
//
// When a request's ad fails to display and the reload then succeeds, that request is answered
// 0 once the reload completes, so that no caller waits for ever.
class AdNetwork : public SceneSingleton<AdNetwork> {
  public:
    // Build settings (assets/Settings/build.json); none is ever logged.
    static constexpr const char* SDK_KEY_SETTING = "AdSdkKey";
    static constexpr const char* BANNER_UNIT_SETTING = "AdBannerUnitId";
    static constexpr const char* INTERSTITIAL_UNIT_SETTING = "AdInterstitialUnitId";
    static constexpr const char* REWARDED_UNIT_SETTING = "AdRewardedUnitId";
    static constexpr std::size_t SDK_KEY_LENGTH = 86;
    static constexpr std::size_t AD_UNIT_ID_LENGTH = 16;
    static constexpr float RETRY_WAIT = 3.0f;
    static constexpr float ANSWER_WAIT = 0.05f;

    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::function<void(int)> callbackIntertitial;
    std::function<void(int)> callbackRewardVideo;
    std::function<void(int)> callbackRewardVideoReady;
    int rewardResult = 0;
    int retryCount = 0;
    int retryInterstitalCount = 0;
    bool callbackLoadAndShow = false;
    // The pending request's ad failed to display; its reload answers it.
    bool interstitialDisplayFailed = false;
    bool rewardedDisplayFailed = false;

    // Sets AdManager's timing, subscribes to the SDK's start, gives it the key and starts it.
    // A missing or malformed key or ad-unit setting gives one error line; without a good key
    // the SDK is not started, and an ad unit without a good identifier is never asked for.
    void Initialize();
    // Shows or hides the banner. Asked before the banner exists (the SDK is still starting), it
    // is shown as soon as it is made.
    void ShowBanner(bool show);
    void ShowInterstitial(std::function<void(int)> finish);
    void ShowRewardVideo(std::function<void(int)> callback, std::function<void(int)> ready);
    // Waits `time` seconds of real time (the game's time scale does not touch it), then calls
    // `callback`.
    engine::Routine ShowWait(float time, std::function<void()> callback);

    // The SDK's tablet test.
    static bool IsTablet();

    bool initialized() const { return initializeCalled_; }
    bool sdkReady() const { return sdkReady_; }
    bool bannerShown() const { return bannerWanted_; }

  private:
    void OnSdkInitialized();
    void OnInterstitialLoaded();
    void OnInterstitialLoadFailed();
    void OnInterstitialDisplayFailed();
    void OnInterstitialHidden();
    void OnRewardedLoaded();
    void OnRewardedLoadFailed();
    void OnRewardedDisplayFailed();
    void OnRewardedHidden();
    void LoadInterstitial();
    void LoadRewarded();
    void ShowRewarded();
    void AnswerInterstitial(int result);
    // The rewarded request ends without a reward: a ready answer of 0 when the video never
    // started, else a result of 0.
    void FailRewardRequest();

    bool initializeCalled_ = false;
    bool sdkReady_ = false;
    bool bannerCreated_ = false;
    bool bannerWanted_ = false;
};
