#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// A text raised when a sprite clip enters one of its frames.
struct ClipEvent {
    int frame = 0;
    std::string text;
};

// A flip-book: sprite names shown one after another at a frame rate.
struct SpriteClip {
    std::string name;
    std::vector<std::string> frames;
    float frameRate = 12.0f;
    bool loop = true;
    // Raised in the order given when their frame is entered.
    std::vector<ClipEvent> events;
};

// Sprite clips by name, loaded from JSON (docs/render-format.md, "Clip libraries") or built in
// code.
class ClipLibrary {
  public:
    // A clip of the same name is replaced. A clip without frames or with a frame rate that is not
    // positive, or an event on a frame it does not have, is refused with an error.
    bool Add(SpriteClip clip);
    const SpriteClip* Find(std::string_view name) const;
    const std::vector<SpriteClip>& clips() const { return clips_; }
    // The atlas the frames come from ("Image/Characters/zombie.json"); empty: the drawable's own.
    // An animator given this library switches its drawable to it.
    const std::string& atlas() const { return atlas_; }
    void SetAtlas(std::string path) { atlas_ = std::move(path); }

    // Parses a library; sourceName goes into the message of a refusal.
    static Result<ClipLibrary> Parse(std::string_view json, std::string_view sourceName);
    // "Animation/Runner" (or with ".json") under the assets folder; loaded once and cached. A
    // refusal is logged once and not cached.
    static Result<std::shared_ptr<const ClipLibrary>> Load(std::string_view path);
    static void ClearCache();

  private:
    static Result<bool> Check(const SpriteClip& clip);
    std::vector<SpriteClip> clips_;
    std::string atlas_;
};

}  // namespace engine
