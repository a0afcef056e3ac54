#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "game/core/SceneSingleton.h"

// Starts the social platform's app-event log and forwards the game's events to it, through the
// engine's analytics service (engine::Analytics::Current()).
//
// Events logged before the service has answered that it is initialised, or after it answered
// that it failed, are dropped without a word: the game never queues or retries them.
class AppEventLog : public SceneSingleton<AppEventLog> {
  public:
    // When the service is initialised already, reports an app activation; otherwise starts it,
    // with InitCallback and OnHideGame as its answers. The answer comes on a later frame.
    void InitFB();
    // The service's answer to its start: an app activation when it is initialised, else one
    // error line.
    void InitCallback();
    // The service covers (false) or uncovers (true) the game; nothing to do.
    void OnHideGame(bool isGameShown);
    // Sends the event when the service is initialised, else drops it silently.
    void LogEvent(const std::string& logEvent, std::optional<float> valueToSum,
                  const std::map<std::string, std::string>& parameters);
};

// The install-attribution start-up step the game controller runs once at launch, before
// AppEventLog::InitFB, through engine::Attribution::Current(): set the developer key, set the
// app's package identifier, then start it with the key and the name of the scene object that
// receives its callbacks. Both values are build settings (assets/Settings/build.json).
struct InstallAttribution {
    static constexpr const char* DEV_KEY_SETTING = "AttributionDevKey";
    static constexpr const char* APP_ID_SETTING = "AppIdentifier";
    static constexpr std::size_t DEV_KEY_LENGTH = 22;

    // False, after one error line and without a call to the service, when a setting is missing,
    // the key is not DEV_KEY_LENGTH letters and digits, or the receiver has no name. The key is
    // never logged.
    static bool Start(const std::string& callbackReceiver);
};
