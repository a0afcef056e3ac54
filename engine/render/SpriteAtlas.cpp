/*
 * Builds sprite atlases from JSON descriptions and shares them by path. SpriteAtlas::Get looks in
 * a process-wide cache and on a miss goes through Load and Parse, which check the whole
 * description against the image's size before an atlas exists. Failures are logged and come back
 * as null. AtlasSource sits on top and remembers the last path it was asked for, so repeated calls
 * with that path skip the cache lookup.
 */
#include "engine/render/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/assets/ValueCodec.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
// Built on first use, so it does not depend on the order in which statics are initialised. An
// entry may be null: that path failed to load.
std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> cache;
    return cache;
}

// A number that is finite once it is a float (1e39 is not), as every loader reads them.
using fields::ReadFloat;

// Written so that NaN fails too.
bool BorderFits(const SpriteBorder& b, const RectF& r) {
    // Opposite borders may meet but not overlap: in a rectangle 10 wide, left 6 and right 4 fit,
    // left 6 and right 5 do not.
    return b.left >= 0.0f && b.bottom >= 0.0f && b.right >= 0.0f && b.top >= 0.0f &&
           b.left + b.right <= r.w && b.bottom + b.top <= r.h;
}
}  // namespace

// A zero, negative or NaN pixelsPerUnit falls back to 100.
SpriteAtlas::SpriteAtlas(std::shared_ptr<Texture> texture, float pixelsPerUnit)
    : texture_(std::move(texture)), pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) {}

bool SpriteAtlas::Add(Sprite sprite) {
    const RectF& r = sprite.rect;
    // Without a texture the size counts as 0x0, so a sprite with a positive size is refused.
    int w = texture_ ? texture_->width() : 0;
    int h = texture_ ? texture_->height() : 0;
    if (r.w <= 0.0f || r.h <= 0.0f || r.x < 0.0f || r.y < 0.0f || r.x + r.w > w || r.y + r.h > h) {
        log::Error("atlas: sprite \"{}\" ({} {} {} {}) lies outside its {}x{} texture", sprite.name,
                   r.x, r.y, r.w, r.h, w, h);
        return false;
    }
    if (const SpriteBorder& b = sprite.border; !BorderFits(b, r)) {
        log::Error("atlas: sprite \"{}\": border ({} {} {} {}) does not fit its {}x{} rectangle",
                   sprite.name, b.left, b.bottom, b.right, b.top, r.w, r.h);
        return false;
    }
    std::string key = sprite.name;
    // A sprite already stored under this name is replaced.
    sprites_[key] = std::move(sprite);
    return true;
}

// The pointer leads into the atlas's own storage, so the caller must keep the atlas alive while
// using it.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

// Bypasses the cache: each successful call builds a separate atlas.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::filesystem::path& jsonFile) {
    namespace fs = std::filesystem;
    fs::path file = jsonFile.is_absolute() ? jsonFile : Paths::Locate(Paths::AssetsDir(), jsonFile);
    std::string text;
    std::string why;
    if (!ReadWholeFile(file, text, why)) {
        log::Error("atlas: {}: {}", file.string(), why);
        return nullptr;
    }
    return Parse(text, file);
}

// The text is already in memory; file serves for the log messages and as the folder the image path
// is relative to.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view text,
                                                const std::filesystem::path& file) {
    auto fail = [&](const std::string& why) {
        log::Error("atlas: {}: {}", file.string(), why);
        return nullptr;
    };
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::Error("atlas: {} is not a JSON object", file.string());
        return nullptr;
    }
    if (!j.contains("image") || !j["image"].is_string())
        return fail("\"image\" must name the PNG file");
    const std::string imagePath = j["image"].get<std::string>();
    if (auto checked = Resources::CheckPath(imagePath); !checked)
        return fail("\"image\": " + checked.error());
    if (!j.contains("sprites") || !j["sprites"].is_object())
        return fail("\"sprites\" must be an object of named rectangles");
    float ppu = 100.0f;
    if (j.contains("pixelsPerUnit")) {
        if (!ReadFloat(j["pixelsPerUnit"], ppu) || ppu <= 0.0f)
            return fail("\"pixelsPerUnit\" must be a positive number");
    }
    // Check every sprite before touching the image, so a bad entry costs no decoding.
    std::vector<Sprite> sprites;
    // One bad entry rejects the whole atlas, unlike Add, which refuses just that sprite.
    for (const auto& item : j["sprites"].items()) {
        const std::string& name = item.key();
        const nlohmann::json& s = item.value();
        Sprite sp{name, RectF{}};
        if (!s.is_object() || !s.contains("x") || !s.contains("y") || !s.contains("w") ||
            !s.contains("h") || !ReadFloat(s["x"], sp.rect.x) || !ReadFloat(s["y"], sp.rect.y) ||
            !ReadFloat(s["w"], sp.rect.w) || !ReadFloat(s["h"], sp.rect.h))
            return fail("sprite \"" + name + "\" needs numbers x, y, w and h");
        if (s.contains("pivot")) {
            const auto& p = s["pivot"];
            if (!p.is_array() || p.size() != 2 || !ReadFloat(p[0], sp.pivot.x) ||
                !ReadFloat(p[1], sp.pivot.y))
                return fail("sprite \"" + name + "\": \"pivot\" must be [x, y]");
        }
        if (s.contains("border")) {
            const auto& b = s["border"];
            // The size is tested before any element is read, and the order is left, bottom, right,
            // top. A half-filled border does no harm, since a failed read abandons the atlas.
            bool numbers = b.is_array() && b.size() == 4 && ReadFloat(b[0], sp.border.left) &&
                           ReadFloat(b[1], sp.border.bottom) && ReadFloat(b[2], sp.border.right) &&
                           ReadFloat(b[3], sp.border.top);
            if (!numbers || !BorderFits(sp.border, sp.rect))
                return fail("sprite \"" + name +
                            "\": \"border\" must be [left, bottom, right, top], none negative, "
                            "left + right within w and bottom + top within h");
        }
        sprites.push_back(std::move(sp));
    }
    // Only the header is read here: the pixels are decoded when the atlas is first drawn.
    std::string why;
    const std::filesystem::path imageFile = file.parent_path() / imagePath;
    auto size = png::ReadSize(imageFile, &why);
    if (!size)
        return fail("its image: " + why);
    // Touching the edge is allowed: in an image 64 wide, x 48 with w 16 fits, while x 48 with w 32
    // reaches 80 and fails.
    for (auto& s : sprites) {
        const RectF& r = s.rect;
        if (r.w <= 0.0f || r.h <= 0.0f || r.x < 0.0f || r.y < 0.0f || r.x + r.w > size->width ||
            r.y + r.h > size->height)
            return fail(fmt::format("sprite \"{}\" ({} {} {} {}) lies outside the {}x{} image",
                                    s.name, r.x, r.y, r.w, r.h, size->width, size->height));
    }
    auto atlas = std::make_shared<SpriteAtlas>(
        Texture::FromPngLazy(imageFile, size->width, size->height), ppu);
    // Add's result can be ignored because the same rectangle and border tests have passed above.
    for (auto& s : sprites)
        atlas->Add(s);
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Get(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    std::shared_ptr<SpriteAtlas> atlas;
    if (auto checked = Resources::CheckPath(path); !checked)
        log::Error("atlas: {}", checked.error());
    else
        atlas = Load(path);
    // Failures are cached too, so a broken atlas is logged once and not retried until ForgetAll or
    // Provide changes the entry. The key is the path as written: two spellings of one file give
    // two atlases.
    cache[path] = atlas;
    return atlas;
}

// Replaces what later SpriteAtlas::Get calls return for this path, with no file needed. An
// AtlasSource that has already loaded the path keeps its old atlas.
void SpriteAtlas::Provide(const std::string& path, std::shared_ptr<SpriteAtlas> atlas) {
    Cache()[path] = std::move(atlas);
}

// Drops just the cache's references; atlases still held elsewhere live on, and the next Get loads
// a fresh one.
void SpriteAtlas::ForgetAll() {
    Cache().clear();
}

const std::shared_ptr<SpriteAtlas>& AtlasSource::Get(const std::string& path) {
    // An empty path leaves the current atlas in place. A null result also counts as loaded, so
    // asking again with the same path does not repeat the lookup. The returned reference is to the
    // member and changes with the next load or Set.
    if (!path.empty() && (!loaded_ || loadedPath_ != path)) {
        loaded_ = true;
        loadedPath_ = path;
        atlas_ = SpriteAtlas::Get(path);
    }
    return atlas_;
}

void AtlasSource::Set(std::shared_ptr<SpriteAtlas> atlas) {
    atlas_ = std::move(atlas);
    loaded_ = true;
    // With no path remembered, the given atlas stays while Get receives an empty path; the first
    // non-empty path differs from it and loads over it.
    loadedPath_.clear();
}

}  // namespace engine
