#include "engine/render/Portraits.h"

namespace engine::portraits {

std::string SkinSprite(std::string_view skin) {
    return "Portrait_" + std::string(skin);
}

std::string PenSprite(int pen) {
    // Two digits at least, as the pens' shop pictures are numbered (UI_Pen_07, UI_Pen_12).
    const std::string digits = std::to_string(pen);
    return "Portrait_Pen_" + (digits.size() < 2 ? "0" + digits : digits);
}

std::shared_ptr<SpriteAtlas> Atlas() {
    return SpriteAtlas::Get(ATLAS);
}

const Sprite* Find(std::string_view spriteName) {
    auto atlas = Atlas();
    return atlas ? atlas->Find(spriteName) : nullptr;
}

}  // namespace engine::portraits
