#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

// Fonts by family name (found through fontconfig) or by file, and the textures of texts drawn
// with them, kept by text, font, pixel size and colour so that a label that does not change is
// rendered once.
class FontCache {
  public:
    static constexpr const char* DEFAULT_FONT = "DejaVu Sans";
    static constexpr int MIN_PIXEL_SIZE = 2;
    static constexpr int MAX_PIXEL_SIZE = 512;
    // Past this many texts the ones not drawn since the last trim are dropped.
    static constexpr std::size_t MAX_TEXTS = 512;

    static FontCache& Instance();
    ~FontCache();

    // The font file for a family name ("DejaVu Sans", "DejaVu Sans:bold") or a path to a font
    // file; nothing (one logged error per name) when there is none.
    std::optional<std::filesystem::path> FindFont(const std::string& font);
    // The text rendered in that font, size (pixels, clamped) and colour. Null for an empty text or
    // a font that cannot be used (logged once).
    std::shared_ptr<Texture> Render(const std::string& font, const std::string& text, int pixelSize,
                                    Color color);
    // Width and height in pixels of one line of text as Render draws it at that size (clamped);
    // an empty text is 0 wide and one line high. Nothing for a font that cannot be used.
    std::optional<Vector2> Measure(const std::string& font, const std::string& text, int pixelSize);
    // The distance between the baselines of two lines at that size; 0 for an unusable font.
    int LineHeight(const std::string& font, int pixelSize);
    void Clear();

  private:
    FontCache() = default;
    void* Open(const std::string& font, int pixelSize);  // TTF_Font*

    using TextKey = std::tuple<std::string, std::string, int, std::uint32_t>;
    struct Entry {
        std::shared_ptr<Texture> texture;
        std::uint64_t lastUse = 0;
    };
    std::map<std::string, std::optional<std::filesystem::path>> files_;
    std::map<std::pair<std::string, int>, void*> fonts_;
    std::set<std::string> unusable_;  // font files that would not open
    std::map<TextKey, Entry> texts_;
    std::uint64_t useClock_ = 0;
    bool ttfReady_ = false;
    bool ttfFailed_ = false;
    bool fontconfigUsed_ = false;
};

}  // namespace engine
