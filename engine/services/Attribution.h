#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/ServiceRecord.h"

namespace engine {

// The install-attribution SDK: started once at launch with the game's developer key, the app's
// package identifier and the name of the scene object that receives its callbacks. The game
// sends it no events. The local implementation is LocalAttribution; a phone build puts the
// platform's SDK behind the same interface, and tests may script one.
class Attribution {
  public:
    virtual ~Attribution() = default;

    virtual void SetDevKey(const std::string& devKey) = 0;
    virtual void SetAppId(const std::string& appId) = 0;
    virtual void Init(const std::string& devKey, const std::string& callbackReceiver) = 0;

    // The service the game uses: the one set with SetCurrent, else a LocalAttribution writing to
    // Paths::DataDir(), made on first use.
    static Attribution& Current();
    // Replaces the service (tests, tools); none makes the next Current() a fresh local one.
    static void SetCurrent(std::unique_ptr<Attribution> service);
};

// The desktop stand-in: records each start-up call in memory (records()) and as one JSON line in
// events.jsonl (source "attribution", kind "call"). The developer key is a secret: it is never
// logged, kept or written; a record says only that a key was given and how long it is
// ("keyLength"), and whether Init's key is the one set before ("keyMatches").
class LocalAttribution : public Attribution {
  public:
    static constexpr const char* SOURCE = "attribution";

    // Folder of events.jsonl; empty: Paths::DataDir() at each write.
    explicit LocalAttribution(std::filesystem::path folder = {}) : file_(std::move(folder)) {}

    void SetDevKey(const std::string& devKey) override;
    void SetAppId(const std::string& appId) override;
    void Init(const std::string& devKey, const std::string& callbackReceiver) override;

    // "setDevKey" {keyLength}, "setAppId" {appId}, "init" {keyLength, keyMatches, receiver}.
    const std::vector<ServiceRecord>& records() const { return records_; }
    bool initialised() const { return initialised_; }
    std::filesystem::path file() const { return file_.path(); }

  private:
    void Record(std::string name, ServiceRecord::Parameters parameters);

    ServiceEventFile file_;
    std::vector<ServiceRecord> records_;
    // A fingerprint of the key set last, to tell whether Init is given the same one.
    std::size_t keyHash_ = 0;
    bool keySet_ = false;
    bool initialised_ = false;
};

}  // namespace engine
