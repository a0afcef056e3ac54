#include "engine/render/SpriteAtlas.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> cache;
    return cache;
}

// Written so that NaN fails too.
bool BorderFits(const SpriteBorder& b, const RectF& r) {
    return b.left >= 0.0f && b.bottom >= 0.0f && b.right >= 0.0f && b.top >= 0.0f &&
           b.left + b.right <= r.w && b.bottom + b.top <= r.h;
}
}  // namespace

SpriteAtlas::SpriteAtlas(std::shared_ptr<Texture> texture, float pixelsPerUnit)
    : texture_(std::move(texture)), pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) {}

bool SpriteAtlas::Add(Sprite sprite) {
    const RectF& r = sprite.rect;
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
    sprites_[key] = std::move(sprite);
    return true;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::filesystem::path& jsonFile) {
    namespace fs = std::filesystem;
    fs::path file = jsonFile.is_absolute() ? jsonFile : Paths::Locate(Paths::AssetsDir(), jsonFile);
    std::ifstream in(file);
    if (!in) {
        log::Error("atlas: no file {}", file.string());
        return nullptr;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::Error("atlas: {} is not a JSON object", file.string());
        return nullptr;
    }
    auto fail = [&](const std::string& why) {
        log::Error("atlas: {}: {}", file.string(), why);
        return nullptr;
    };
    if (!j.contains("image") || !j["image"].is_string())
        return fail("\"image\" must name the PNG file");
    if (!j.contains("sprites") || !j["sprites"].is_object())
        return fail("\"sprites\" must be an object of named rectangles");
    float ppu = 100.0f;
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0.0f)
            return fail("\"pixelsPerUnit\" must be a positive number");
        ppu = j["pixelsPerUnit"].get<float>();
    }
    // Check every sprite before touching the image, so a bad entry costs no decoding.
    std::vector<Sprite> sprites;
    for (auto& [name, s] : j["sprites"].items()) {
        auto num = [&](const char* k) { return s.contains(k) && s[k].is_number(); };
        if (!s.is_object() || !num("x") || !num("y") || !num("w") || !num("h"))
            return fail("sprite \"" + name + "\" needs numbers x, y, w and h");
        Sprite sp{name, RectF{s["x"].get<float>(), s["y"].get<float>(), s["w"].get<float>(),
                              s["h"].get<float>()}};
        if (s.contains("pivot")) {
            auto& p = s["pivot"];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return fail("sprite \"" + name + "\": \"pivot\" must be [x, y]");
            sp.pivot = {p[0].get<float>(), p[1].get<float>()};
        }
        if (s.contains("border")) {
            auto& b = s["border"];
            bool numbers = b.is_array() && b.size() == 4;
            for (std::size_t i = 0; numbers && i < 4; ++i)
                numbers = b[i].is_number();
            if (numbers)
                sp.border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(),
                             b[3].get<float>()};
            if (!numbers || !BorderFits(sp.border, sp.rect))
                return fail("sprite \"" + name +
                            "\": \"border\" must be [left, bottom, right, top], none negative, "
                            "left + right within w and bottom + top within h");
        }
        sprites.push_back(std::move(sp));
    }
    std::string why;
    auto image = png::Read(file.parent_path() / j["image"].get<std::string>(), &why);
    if (!image)
        return fail("its image: " + why);
    for (auto& s : sprites) {
        const RectF& r = s.rect;
        if (r.w <= 0.0f || r.h <= 0.0f || r.x < 0.0f || r.y < 0.0f || r.x + r.w > image->width ||
            r.y + r.h > image->height)
            return fail(fmt::format("sprite \"{}\" ({} {} {} {}) lies outside the {}x{} image",
                                    s.name, r.x, r.y, r.w, r.h, image->width, image->height));
    }
    auto atlas = std::make_shared<SpriteAtlas>(Texture::FromPixels(std::move(*image)), ppu);
    for (auto& s : sprites)
        atlas->Add(s);
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Get(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    auto atlas = Load(path);
    cache[path] = atlas;
    return atlas;
}

void SpriteAtlas::Provide(const std::string& path, std::shared_ptr<SpriteAtlas> atlas) {
    Cache()[path] = std::move(atlas);
}

void SpriteAtlas::ForgetAll() {
    Cache().clear();
}

const std::shared_ptr<SpriteAtlas>& AtlasSource::Get(const std::string& path) {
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
    loadedPath_.clear();
}

}  // namespace engine
