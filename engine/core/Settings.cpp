/*
 * Holds one process-wide map of text settings, filled from a JSON file or by Set. Get reads the
 * default file on the first lookup if nothing was loaded, and loaded and tried together see to it
 * that a failed read is not repeated on each lookup.
 */
#include "engine/core/Settings.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
struct State {
    std::map<std::string, std::string, std::less<>> values;
    bool loaded = false;  // a file was read or values were set
    bool tried = false;   // the default file was tried (once, so its error is logged once)
};

State& S() {
    static State s;
    return s;
}
}  // namespace

std::filesystem::path Settings::DefaultFile() {
    return Paths::AssetsDir() / FILE;
}

bool Settings::Load(const std::filesystem::path& file) {
    std::string text;
    std::string why;
    if (!ReadWholeFile(file, text, why)) {
        log::Error("settings file {} cannot be read: {}", file.string(), why);
        return false;
    }
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        log::Error("settings file {} is not a JSON object", file.string());
        return false;
    }
    // Values are gathered in a local map and moved into the state at the end, so a bad entry
    // halfway leaves the earlier settings whole.
    std::map<std::string, std::string, std::less<>> values;
    for (auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            // Only the key goes into the log, since the value may be a secret.
            log::Error("settings file {}: the value of \"{}\" is not a text", file.string(), key);
            return false;
        }
        values[key] = value.get<std::string>();
    }
    State& s = S();
    s.values = std::move(values);
    s.loaded = true;
    return true;
}

std::optional<std::string> Settings::Get(std::string_view key) {
    State& s = S();
    if (!s.loaded && !s.tried) {
        s.tried = true;
        if (!Load(DefaultFile()))
            return std::nullopt;
    }
    // Reached with loaded false when an earlier lookup failed to read the file; that failure has
    // been logged, so this stays silent.
    if (!s.loaded)
        return std::nullopt;
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        log::Error("setting \"{}\" is missing from the settings file", key);
        return std::nullopt;
    }
    return it->second;
}

void Settings::Set(std::string key, std::string value) {
    State& s = S();
    s.values[std::move(key)] = std::move(value);
    // Counts as loaded, so after a Set on an empty state Get no longer reads the default file.
    s.loaded = true;
}

void Settings::Clear() {
    S() = State{};
}

}  // namespace engine
