/*
 * Analytics start-up is asynchronous here, while attribution start-up is a plain run of checks.
 * InitFB either activates at once or hands the service two closures that lead back to InitCallback
 * and OnHideGame. LogEvent asks the service for its state on each call, so no separate flag has to
 * be kept in step. InstallAttribution::Start validates its inputs before it touches the
 * attribution service.
 */
#include "game/ads/AppEventLog.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Settings.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"

void AppEventLog::InitFB() {
    engine::Analytics& analytics = engine::Analytics::Current();
    if (analytics.IsInitialized()) {
        analytics.ActivateApp();
        return;
    }
    // The answer may come after this manager is gone (a new scene); it is ignored then.
    engine::Ref<AppEventLog> self(this);
    analytics.Init(
        [self] {
            if (AppEventLog* log = self.get())
                log->InitCallback();
        },
        [self](bool isGameShown) {
            if (AppEventLog* log = self.get())
                log->OnHideGame(isGameShown);
        });
}

void AppEventLog::InitCallback() {
    engine::Analytics& analytics = engine::Analytics::Current();
    // The callback carries no result, so success is read back from the service.
    if (analytics.IsInitialized())
        analytics.ActivateApp();
    else
        engine::log::Error("Failed to initialise the social SDK");
}

void AppEventLog::OnHideGame(bool /*isGameShown*/) {}

void AppEventLog::LogEvent(const std::string& logEvent, std::optional<float> valueToSum,
                           const std::map<std::string, std::string>& parameters) {
    engine::Analytics& analytics = engine::Analytics::Current();
    if (analytics.IsInitialized())
        analytics.LogAppEvent(logEvent, valueToSum, parameters);
}

bool InstallAttribution::Start(const std::string& callbackReceiver) {
    // A missing setting is reported by Settings::Get itself, by name and never by value.
    std::optional<std::string> key = engine::Settings::Get(DEV_KEY_SETTING);
    // Returning at the first gap means the second setting is not even looked up.
    if (!key)
        return false;
    std::optional<std::string> appId = engine::Settings::Get(APP_ID_SETTING);
    if (!appId)
        return false;
    // The length test comes first and skips the scan for a key of the wrong size. The lambda takes
    // unsigned char because std::isalnum is undefined for negative values, which a non-ASCII byte
    // could give.
    bool wellFormed =
        key->size() == DEV_KEY_LENGTH &&
        std::all_of(key->begin(), key->end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    if (!wellFormed) {
        engine::log::Error(
            "install attribution is not started: the build setting \"{}\" must be {} letters and "
            "digits (it has {} characters)",
            DEV_KEY_SETTING, DEV_KEY_LENGTH, key->size());
        return false;
    }
    if (appId->empty()) {
        engine::log::Error("install attribution is not started: the build setting \"{}\" is empty",
                           APP_ID_SETTING);
        return false;
    }
    if (callbackReceiver.empty()) {
        engine::log::Error("install attribution is not started: the callback receiver has no name");
        return false;
    }
    engine::Attribution& attribution = engine::Attribution::Current();
    attribution.SetDevKey(*key);
    attribution.SetAppId(*appId);
    attribution.Init(*key, callbackReceiver);
    // True says only that Init was called, not that the service has answered.
    return true;
}
