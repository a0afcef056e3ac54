#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/services/ServiceRecord.h"

namespace engine {

enum class AdFormat { Interstitial, Rewarded };
enum class BannerPosition { BottomCenter, TopCenter };

// The ad-mediation SDK: its key and start, one banner per ad unit, and full-screen interstitial
// and rewarded ads that are loaded, asked whether they are ready and shown. Everything it has to
// say comes back through `events`, always on a later frame and never inside the call that caused
// it, each with the ad unit it concerns. The local implementation is LocalAdMediation; a phone
// build puts the platform's SDK behind the same interface.
class AdMediation {
  public:
    // Error codes carried by the failure events.
    static constexpr int ERROR_NO_FILL = 204;
    static constexpr int ERROR_NO_CONNECTION = -1009;
    static constexpr int ERROR_NOT_INITIALIZED = -5601;
    static constexpr int ERROR_NOT_READY = -24;
    static constexpr int ERROR_DISPLAY_FAILED = -23;
    // A scripted service was asked for an ad it has no outcome for.
    static constexpr int ERROR_SCRIPT_EMPTY = -2;

    using UnitEvent = std::function<void(const std::string& adUnitId)>;
    using ErrorEvent = std::function<void(const std::string& adUnitId, int errorCode)>;
    using RewardEvent =
        std::function<void(const std::string& adUnitId, const std::string& label, int amount)>;

    // The game subscribes by setting these; an empty one drops its event.
    struct Events {
        std::function<void()> initialized;
        UnitEvent interstitialLoaded;
        ErrorEvent interstitialLoadFailed;
        ErrorEvent interstitialDisplayFailed;
        UnitEvent interstitialHidden;
        UnitEvent rewardedLoaded;
        ErrorEvent rewardedLoadFailed;
        ErrorEvent rewardedDisplayFailed;
        UnitEvent rewardedDisplayed;
        UnitEvent rewardedClicked;
        UnitEvent rewardedHidden;
        RewardEvent rewardReceived;
    };
    Events events;

    virtual ~AdMediation() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    // Starts the SDK; `events.initialized` follows once it is up.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    // The SDK's tablet test (it sizes the banner by it).
    virtual bool IsTablet() const = 0;

    // The service the game uses: the one set with SetCurrent, else a LocalAdMediation with the
    // options of LocalAdMediation::SETTINGS_FILE, made on first use.
    static AdMediation& Current();
    // Replaces the service (the program, tests); none makes the next Current() a fresh local one.
    static void SetCurrent(std::unique_ptr<AdMediation> service);
};

// The desktop stand-in, which behaves like a network SDK: it starts after `initSeconds`, each
// load takes `loadSeconds` of real time and is filled with the chance `fillRate` (never while
// the device is offline, engine::Network), and a shown ad lasts `showSeconds` of real time. A
// rewarded ad grants its reward only when it runs to its end; closing it early (CloseAd, the
// card's close button in the window) gives none. The window draws the showing ad and the banner
// from showing() and visibleBanner(); headless, nobody closes an ad, so each one runs to its end.
//
// In scripted mode (tests, headless checks) each load takes the next outcome scripted for its
// format instead of the fill rate: FailsToLoad fails the load; Shown, ClosedEarly and
// FailsToDisplay fill it and decide what happens when that ad is shown (runs to its end, is
// closed `closeEarlySeconds` in, or fails to display). A load with nothing scripted fails with
// ERROR_SCRIPT_EMPTY and a warning.
//
// Its log: every call, load, show and event is appended to
// events.jsonl as one JSON line with source "ads" (kind "call" or "event"; parameters such as
// "adUnitId", "ad" — the number of the ad, which follows one ad from its load to its end — and
// "errorCode"), so that a tester can follow each ad's life; the last ones are kept in memory too
// (records()). The SDK key is never written: its
// record carries its length.
//
// Timed work runs in the scene that is current at the call (a scene module pumps it at the start
// of each frame, on that scene's real time); it is lost when that scene or this service ends
// first. With no scene, a call that needs an answer logs an error and gets none.
class LocalAdMediation : public AdMediation {
  public:
    static constexpr const char* SOURCE = "ads";
    // Where its timed work takes its turn in the frame (ServiceWork).
    static constexpr FrameOrder WORK_ORDER = FrameOrder::AdWork;
    // Under the assets folder.
    static constexpr const char* SETTINGS_FILE = "Settings/LocalAds.json";

    enum class Outcome { Shown, ClosedEarly, FailsToLoad, FailsToDisplay };

    struct Options {
        double initSeconds = 0.3;
        double loadSeconds = 1.0;
        // 0 to 1: the share of loads that are filled.
        double fillRate = 1.0;
        double showSeconds = 5.0;
        double closeEarlySeconds = 1.0;
        std::string rewardLabel = "reward";
        int rewardAmount = 1;
        bool scripted = false;
        // Seed of the service's own random source (fills); the game's is never drawn from.
        std::uint32_t seed = 0;
        // Folder of events.jsonl; empty: Paths::DataDir() at each write.
        std::filesystem::path folder;

        // Reads a JSON object of numbers (initSeconds, loadSeconds, fillRate, showSeconds,
        // closeEarlySeconds); keys it leaves out keep these defaults. A file that cannot be
        // read or parsed, an unknown key or a value out of range is refused with the reason.
        static Result<Options> Load(const std::filesystem::path& file);
        // Empty when the values are in range, else why not.
        std::string Check() const;
    };

    struct ShowingAd {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        int ad = 0;
        double elapsed = 0.0;  // seconds of real time since it was shown
        double length = 0.0;
    };
    struct Banner {
        std::string adUnitId;
        BannerPosition position = BannerPosition::BottomCenter;
        Color background{0.0f, 0.0f, 0.0f, 1.0f};
        bool visible = false;
    };

    LocalAdMediation();
    explicit LocalAdMediation(Options options);
    ~LocalAdMediation() override;
    LocalAdMediation(const LocalAdMediation&) = delete;
    LocalAdMediation& operator=(const LocalAdMediation&) = delete;

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    bool IsInitialized() const override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    bool IsTablet() const override;

    // Appends outcomes for the next loads of a format (scripted mode).
    void Script(AdFormat format, const std::vector<Outcome>& outcomes);
    struct ScriptLine {
        AdFormat format = AdFormat::Interstitial;
        std::vector<Outcome> outcomes;
    };
    // "FORMAT=OUTCOME,OUTCOME,...": FORMAT interstitial or rewarded, OUTCOME shown, closed-early,
    // fails-to-load or fails-to-display ("rewarded=fails-to-load,shown"). Refused with the
    // reason otherwise.
    static Result<ScriptLine> ParseScript(const std::string& text);
    // Outcomes scripted and not yet taken by a load.
    int scriptLeft(AdFormat format) const;

    // The full-screen ad being shown, if any.
    std::optional<ShowingAd> showing() const;
    // The banner being shown, if any.
    std::optional<Banner> visibleBanner() const;
    // The close button: ends the showing ad now (its hidden event comes next frame). False when
    // no ad is showing.
    bool CloseAd();
    // A click on the showing ad.
    bool ClickAd();

    // A new seed for the fills from now on (a replay runs with its recording's seed).
    void Reseed(std::uint32_t seed);
    const Options& options() const;
    // The last records (ServiceRecordTail::CAPACITY of them; events.jsonl keeps all).
    const std::deque<ServiceRecord>& records() const;
    // How many records carry this name (a call or an event), since the start.
    int Count(const std::string& name) const;
    std::filesystem::path file() const;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace engine
