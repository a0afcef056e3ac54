#include "game/ui/Portraits.h"

namespace portraits {

std::string SkinSprite(std::string_view skin) {
    return "Portrait_" + std::string(skin);
}

std::string PenSprite(int pen) {
    // Two digits at least, as the pens' shop pictures are numbered (UI_Pen_07, UI_Pen_12).
    const std::string digits = std::to_string(pen);
    return "Portrait_Pen_" + (digits.size() < 2 ? "0" + digits : digits);
}

std::shared_ptr<engine::SpriteAtlas> Atlas() {
    return engine::SpriteAtlas::Get(ATLAS);
}

const engine::Sprite* Find(std::string_view spriteName) {
    auto atlas = Atlas();
    return atlas ? atlas->Find(spriteName) : nullptr;
}

}  // namespace portraits
