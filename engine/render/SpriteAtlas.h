#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

// The edges of a sprite that keep their size when it is drawn stretched (9-slice): corners stay,
// the edges between them stretch along their length, the middle in both directions. Texels.
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;

    bool empty() const { return *this == SpriteBorder{}; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

// One named picture in an atlas: a rectangle of its texture and the point it is placed by.
struct Sprite {
    std::string name;
    RectF rect;                 // texels, origin top left
    Vector2 pivot{0.5f, 0.5f};  // normalised over the rectangle, (0, 0) at its bottom left
    SpriteBorder border;        // none unless the sprite is meant to be drawn stretched
};

// A texture holding many sprites, described by a JSON file beside a PNG (docs/render-format.md).
class SpriteAtlas {
  public:
    SpriteAtlas(std::shared_ptr<Texture> texture, float pixelsPerUnit);

    // Reads the JSON description and its PNG; a relative path is looked up under the assets
    // folder. Null (and one logged error naming the file) when either is missing or wrong.
    // "image" is a path relative to the JSON's folder under the resource path rule (no "..",
    // not absolute), so an atlas cannot reach outside its folder.
    static std::shared_ptr<SpriteAtlas> Load(const std::filesystem::path& jsonFile);
    // The same from the JSON text of `file` (which names it in messages and places the image).
    static std::shared_ptr<SpriteAtlas> Parse(std::string_view text,
                                              const std::filesystem::path& file);
    // Load, kept by path for the rest of the run; a failed path is not tried again. The path
    // comes from data (a sprite's or image's atlasPath), so it must be a resource path under
    // the assets folder: absolute paths and ".." are refused with one logged error.
    static std::shared_ptr<SpriteAtlas> Get(const std::string& path);
    // Makes an atlas known under a path without a file (atlases generated in code).
    static void Provide(const std::string& path, std::shared_ptr<SpriteAtlas> atlas);
    static void ForgetAll();

    // Refuses (logged) a rectangle outside the texture and a border that is negative or wider
    // or taller than the rectangle.
    bool Add(Sprite sprite);
    const Sprite* Find(std::string_view name) const;
    const std::map<std::string, Sprite, std::less<>>& sprites() const { return sprites_; }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Texels per world unit at scale 1.
    float pixelsPerUnit() const { return pixelsPerUnit_; }

  private:
    std::shared_ptr<Texture> texture_;
    float pixelsPerUnit_;
    std::map<std::string, Sprite, std::less<>> sprites_;
};

// The atlas a drawable uses: the one its serialised path names (loaded again when the path
// changes), or one handed over in code. Sprite renderers and UI images keep one each.
class AtlasSource {
  public:
    const std::shared_ptr<SpriteAtlas>& Get(const std::string& path);
    // The caller clears its path, so that the handed atlas stays in use.
    void Set(std::shared_ptr<SpriteAtlas> atlas);

  private:
    std::shared_ptr<SpriteAtlas> atlas_;
    std::string loadedPath_;
    bool loaded_ = false;
};

}  // namespace engine
