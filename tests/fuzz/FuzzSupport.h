#pragma once

// What every fuzz target shares: quiet logging, a folder of small resources the inputs may
// name, and the engine's components registered. Used by the libFuzzer binaries (fuzz preset)
// and by the corpus replay drivers the test suite runs.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/AppIdentity.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Image.h"
#include "engine/services/Preferences.h"
#include "game/core/GameIdentity.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
inline bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xE  ? 2
                    : (c >> 3) == 0x1E ? 3
                                       : -1;
        if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra))
            return false;
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// A check that must hold whatever the input: a failure aborts, which the fuzzer reports.
inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz: broken: %s\n", what);
        std::abort();
    }
}

// A preference store in memory: what the stored-record targets read from and write to.
class MemoryPreferences final : public engine::Preferences {
  public:
    std::map<std::string, std::string, std::less<>> values;
    Read Lookup(std::string_view key) override {
        auto it = values.find(key);
        if (it == values.end())
            return {};
        return {Status::Found, it->second};
    }
    bool Set(std::string_view key, std::string_view value) override {
        values[std::string(key)] = std::string(value);
        return true;
    }
    bool Delete(std::string_view key) override {
        if (auto it = values.find(key); it != values.end())
            values.erase(it);
        return true;
    }
    bool IsOpen() const override { return true; }
};

inline void Write(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A folder of resources made once per process (removed at exit) and set as the assets folder:
//   Prefabs/Small.json, Prefabs/Nested.json   templates an input may place
//   Prefabs/Ten/L0 ... L6.json                 ten objects, then ten copies of the level below
//                                              at each level (L6 alone is a million objects)
//   Image/Sheet.png, Image/Sheet.json          an 8 x 8 atlas with two sprites
inline const std::filesystem::path& Resources() {
    static const std::filesystem::path root = [] {
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / ("ll-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Write(dir / "Prefabs/Small.json",
              R"({"name": "Small", "position": [1, 2], "children": [{"name": "Child",
                 "components": [{"type": "SpriteRenderer", "sprite": "a"}]}]})");
        Write(dir / "Prefabs/Nested.json",
              R"({"children": [{"template": "Prefabs/Small"}, {"template": "Prefabs/Small",
                 "name": "Second", "overrides": {"Child/SpriteRenderer": {"sprite": "b"}}}]})");
        std::string level = R"({"children": [{}, {}, {}, {}, {}, {}, {}, {}, {}]})";
        for (int n = 0; n <= 6; ++n) {
            Write(dir / ("Prefabs/Ten/L" + std::to_string(n) + ".json"), level);
            level = R"({"children": [)";
            for (int i = 0; i < 10; ++i)
                level += std::string(i ? ", " : "") + R"({"template": "Prefabs/Ten/L)" +
                         std::to_string(n) + "\"}";
            level += "]}";
        }
        engine::png::Write(dir / "Image/Sheet.png", engine::Image(8, 8, engine::Color::White()));
        Write(dir / "Image/Sheet.json",
              R"({"image": "Sheet.png", "sprites": {"a": {"x": 0, "y": 0, "w": 4, "h": 4},
                 "b": {"x": 4, "y": 4, "w": 4, "h": 4, "border": [1, 1, 1, 1]}}})");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("ll-fuzz-" + std::to_string(::getpid())),
                ec);
        });
        return dir;
    }();
    return root;
}

// Once per process: errors are expected by the thousand, so only the fuzzer's own output shows.
inline void Setup() {
    static const bool done = [] {
        engine::AppIdentity::Set(GameIdentity());
        engine::log::SetLevel(engine::log::Level::Off);
        engine::Paths::SetAssetsDir(Resources());
        engine::Resources::SetRoot(Resources());
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        return true;
    }();
    (void)done;
}

}  // namespace fuzz
