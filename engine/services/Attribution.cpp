/*
 * Keeps the process-wide attribution service and the local one, which turns each start-up call
 * into a ServiceRecord. SetDevKey leaves a hash and a flag behind and Init compares its own key
 * with them, so "keyMatches" can only be "true" when SetDevKey ran before Init.
 */
#include "engine/services/Attribution.h"

#include <functional>

namespace engine {

namespace {
std::unique_ptr<Attribution>& Slot() {
    static std::unique_ptr<Attribution> current;
    return current;
}
}  // namespace

Attribution& Attribution::Current() {
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<LocalAttribution>();
    return *slot;
}

void Attribution::SetCurrent(std::unique_ptr<Attribution> service) {
    Slot() = std::move(service);
}

void LocalAttribution::Record(std::string name, ServiceRecord::Parameters parameters) {
    ServiceRecord r;
    r.source = SOURCE;
    r.kind = "call";
    r.name = std::move(name);
    r.parameters = std::move(parameters);
    r.Stamp();
    // Append comes first because the move on the next line leaves r without its contents.
    file_.Append(r);
    records_.push_back(std::move(r));
}

void LocalAttribution::SetDevKey(const std::string& devKey) {
    keyHash_ = std::hash<std::string>{}(devKey);
    keySet_ = true;
    Record("setDevKey", {{"keyLength", std::to_string(devKey.size())}});
}

void LocalAttribution::SetAppId(const std::string& appId) {
    Record("setAppId", {{"appId", appId}});
}

void LocalAttribution::Init(const std::string& devKey, const std::string& callbackReceiver) {
    // The flag keeps a key that was never set from being compared with the initial hash of 0.
    bool matches = keySet_ && std::hash<std::string>{}(devKey) == keyHash_;
    initialised_ = true;
    Record("init", {{"keyLength", std::to_string(devKey.size())},
                    {"keyMatches", matches ? "true" : "false"},
                    {"receiver", callbackReceiver}});
}

}  // namespace engine
