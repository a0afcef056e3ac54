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
#include "engine/services/ServiceRecord.h"

namespace engine {

// The social platform's app-event log. The game starts it once, tells it when the app becomes
// active and sends it named events with text parameters. The local implementation is
// LocalAnalytics; a phone build puts the platform's SDK behind the same interface, and tests may
// script one.
class Analytics {
  public:
    using Parameters = std::map<std::string, std::string>;
    using InitCallback = std::function<void()>;
    using HideGameCallback = std::function<void(bool isGameShown)>;

    virtual ~Analytics() = default;

    // Starts the SDK. onInitialised runs once, on a later frame and never inside this call,
    // whether or not the start succeeded: IsInitialized() then tells which. onHideGame runs
    // whenever the SDK covers the game (false) or gives it back (true).
    virtual void Init(InitCallback onInitialised, HideGameCallback onHideGame) = 0;
    virtual bool IsInitialized() const = 0;
    // Reports that the app was started or brought back to the foreground.
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const Parameters& parameters) = 0;

    // The service the game uses: the one set with SetCurrent, else a LocalAnalytics writing to
    // Paths::DataDir(), made on first use.
    static Analytics& Current();
    // Replaces the service (tests, tools); none makes the next Current() a fresh local one.
    static void SetCurrent(std::unique_ptr<Analytics> service);
};

// The desktop stand-in: it answers the start on a later frame, then appends every activation
// and event as one JSON line to events.jsonl (its start and answer too) and keeps the last ones
// in memory (records(), a bounded tail). Nothing leaves the machine.
//
// The answer is pumped by the scene that is current when Init is called: Init puts a small
// frame system into that scene (a scene module), and the answer runs in its BeginFrame,
// `answerFrames` frames after the frame of the call. If that scene ends first, or this service is
// replaced first, the answer never comes, as with an app that was closed. With no scene running,
// Init logs an error and is never answered.
//
// Activations and events sent before a successful answer are refused with one warning each
// and are not recorded: the game is expected to ask IsInitialized() first.
class LocalAnalytics : public Analytics {
  public:
    static constexpr const char* SOURCE = "analytics";
    // Where its answers take their turn in the frame (ServiceWork).
    static constexpr FrameOrder WORK_ORDER = FrameOrder::AnalyticsWork;

    struct Options {
        // Frames between Init and its answer (at least 1).
        int answerFrames = 1;
        // False plays a platform whose start fails (no network, no SDK): the answer comes, but
        // IsInitialized() stays false.
        bool initSucceeds = true;
        // Folder of events.jsonl; empty: Paths::DataDir() at each write.
        std::filesystem::path folder;
    };

    LocalAnalytics();
    explicit LocalAnalytics(Options options);
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    void Init(InitCallback onInitialised, HideGameCallback onHideGame) override;
    bool IsInitialized() const override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const Parameters& parameters) override;

    // The last ServiceRecordTail::CAPACITY records, in order: the start ("call" "init"), its
    // answer ("answer" "initialised", parameter "success"), activations ("call" "activateApp")
    // and the app events ("event", named as sent).
    const std::deque<ServiceRecord>& records() const;
    // The app events among them.
    std::vector<ServiceRecord> events() const;
    // Activations since the start.
    int activations() const;
    std::filesystem::path file() const;

    // Runs the hide-game callback as the platform would when it covers or uncovers the game.
    void HideGame(bool isGameShown);

    // The state, shared with the answer pending in a scene so that it can tell this is gone.
    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace engine
