/*
 * Finds a pen's picture in two steps: the pen table gives a sheet and a sprite name, and Find
 * looks that name up in the sheet's atlas. Each failed step gives an empty result.
 */
#include "game/drawing/PenManager.h"

#include "engine/render/SpriteAtlas.h"
#include "game/tables/DataManager.h"

std::optional<PenSprite> PenManager::Find(const std::string& sheet, const std::string& name) {
    if (sheet.empty())
        return std::nullopt;
    std::shared_ptr<engine::SpriteAtlas> atlas =
        engine::SpriteAtlas::Get("Image/Pens/" + sheet + ".json");
    if (!atlas || !atlas->Find(name))
        return std::nullopt;
    // The result shares ownership of the atlas, which therefore lives at least as long as the
    // PenSprite.
    return PenSprite{atlas, name};
}

std::optional<PenSprite> PenManager::GetPenSprite(PenType pen) {
    DataManager* tables = DataManager::instance();
    const PenData* info = tables ? tables->GetPenInfo(pen) : nullptr;
    return info ? Find(info->spriteName, info->penName) : std::nullopt;
}

std::optional<PenSprite> PenManager::GetPenUISprite(PenType pen) {
    DataManager* tables = DataManager::instance();
    const PenData* info = tables ? tables->GetPenInfo(pen) : nullptr;
    return info ? Find(info->uiSpriteName, info->uiPenName) : std::nullopt;
}
