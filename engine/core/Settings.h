#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Build settings: text values by key (pass phrases, ad keys and unit identifiers, the attribution
// key), read from a JSON object at start-up so that none of them is written into the source.
// Values are secrets more often than not: nothing here ever logs or prints one.
class Settings {
  public:
    // Paths::AssetsDir() / FILE.
    static constexpr const char* FILE = "Settings/build.json";
    static std::filesystem::path DefaultFile();

    // Reads a JSON object whose values are all texts, replacing what was loaded before. A file
    // that is missing, does not parse or holds a value that is not a text gives one clear error
    // line naming the file (and the key) and changes nothing.
    static bool Load(const std::filesystem::path& file);

    // The value of key. The first lookup loads DefaultFile() when nothing was loaded. A missing
    // key gives one error line naming it; a settings file that could not be read has already
    // given its own.
    static std::optional<std::string> Get(std::string_view key);

    // For tests and tools: set one value, or forget everything (the next Get loads again).
    static void Set(std::string key, std::string value);
    static void Clear();
};

}  // namespace engine
