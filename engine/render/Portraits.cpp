#include "engine/render/Portraits.h"

namespace engine::portraits {

std::string SkinSprite(std::string_view skin) {
    return "Portrait_" + std::string(skin);
}

std::string PenSprite(int pen) {
    return "Portrait_Pen_0" + std::to_string(pen);
}

std::shared_ptr<SpriteAtlas> Atlas() {
    return SpriteAtlas::Get(ATLAS);
}

const Sprite* Find(std::string_view spriteName) {
    auto atlas = Atlas();
    return atlas ? atlas->Find(spriteName) : nullptr;
}

}  // namespace engine::portraits
