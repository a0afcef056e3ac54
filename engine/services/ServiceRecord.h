#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

// One call to, event for or answer from a local platform service, as the local implementations
// keep it in memory and append it to events.jsonl (see ServiceEventFile).
struct ServiceRecord {
    using Parameters = std::map<std::string, std::string>;

    std::string source;  // "analytics" or "attribution"
    std::string kind;    // "event" (an app event), "call" (any other call) or "answer"
    std::string name;    // the app event's name, or the call's ("init", "activateApp" ...)
    std::optional<float> value;
    Parameters parameters;
    std::uint64_t frame = 0;  // the current scene's frame count, 0 when no scene runs
    double time = 0.0;        // the current scene's real time since start, in seconds

    // The record as one line of JSON, without the line end:
    // {"source":…,"kind":…,"name":…,"parameters":{…},"frame":N,"time":T} and, when the record
    // has a value, "value" (null when it is not a finite number) before "parameters".
    std::string ToJsonLine() const;
    // Sets frame and time from Scene::Current().
    void Stamp();
};

// events.jsonl, the file the local services append their records to, one JSON line each, so
// that a developer can follow what the game told its platform services. Every append opens,
// writes, flushes and closes the file, so a killed process loses nothing already recorded.
class ServiceEventFile {
  public:
    static constexpr const char* FILE_NAME = "events.jsonl";

    // Without a folder the file is in Paths::DataDir() as it is at each append.
    explicit ServiceEventFile(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    std::filesystem::path path() const;
    // False when the line could not be written; the first failure after a success (or the first
    // one at all) logs one error naming the file, later ones in a row stay quiet.
    bool Append(const ServiceRecord& record);

  private:
    std::filesystem::path folder_;
    bool failing_ = false;
};

// What a local service keeps of its records in memory, for tests and tools to read: the last
// CAPACITY of them, in order (events.jsonl keeps every one), and how many of each name were
// ever recorded. A game that runs for days restarting stages keeps the same few kilobytes.
class ServiceRecordTail {
  public:
    static constexpr std::size_t CAPACITY = 1000;

    void Add(ServiceRecord record);
    const std::deque<ServiceRecord>& records() const { return records_; }
    // Records of this name (and kind, when given) since the start, the dropped ones too.
    int Count(const std::string& name, const std::string& kind = {}) const;

  private:
    std::deque<ServiceRecord> records_;
    std::map<std::pair<std::string, std::string>, int> counts_;  // by kind and name
};

}  // namespace engine
