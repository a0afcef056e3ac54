#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/SpriteAtlas.h"

namespace portraits {

// The baked sheet of small portraits of every skin and pen (docs/art.md), for screens that show
// many of them at once (shops, stage lists): one small sheet instead of a full character sheet
// per skin.
inline constexpr const char* ATLAS = "Image/Portraits/Portraits.json";

// Sprite names in it: "Portrait_<skin>" (the skin's name as its character sheet is named) and
// "Portrait_Pen_NN" (the pen's number in two digits, as its UI_Pen_NN shop picture).
std::string SkinSprite(std::string_view skin);
std::string PenSprite(int pen);

// The sheet, decoded the first time any screen asks for it and kept for the run
// (SpriteAtlas::Get); null, with one logged error, when it cannot be read.
std::shared_ptr<engine::SpriteAtlas> Atlas();
// A sprite of the sheet; null when the sheet or the sprite is missing.
const engine::Sprite* Find(std::string_view spriteName);

}  // namespace portraits
