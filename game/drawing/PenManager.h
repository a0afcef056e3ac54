#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/core/Enums.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class SpriteAtlas;
}

// A sprite of a pen sheet: the atlas that holds it and its name there.
struct PenSprite {
    std::shared_ptr<engine::SpriteAtlas> atlas;
    std::string name;
};

// The pictures of the pens, from the sheets under "Image/Pens/" that the pen table names: the
// pencil shown under the finger while drawing, and the pen in the shop.
class PenManager : public SceneSingleton<PenManager> {
  public:
    // None when the pen has no row or its sheet holds no sprite of that name.
    std::optional<PenSprite> GetPenSprite(PenType pen);
    std::optional<PenSprite> GetPenUISprite(PenType pen);

  private:
    static std::optional<PenSprite> Find(const std::string& sheet, const std::string& name);
};
