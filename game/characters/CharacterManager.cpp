/*
 * Looks up character templates and clip libraries by the numeric value of CharacterType and makes
 * random emoji objects. The result can be empty or null, so callers have to check it.
 */
#include "game/characters/CharacterManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

engine::TemplateRef CharacterManager::GetCharacter(CharacterType characterType) const {
    // A negative value becomes a huge index in this cast and so counts as beyond the list.
    auto i = static_cast<std::size_t>(characterType);
    if (i < humanList.size())
        return humanList[i];
    return humanList.empty() ? engine::TemplateRef{} : humanList[0];
}

std::shared_ptr<const engine::ClipLibrary> CharacterManager::GetSpriteAnimation(
    CharacterType characterType) const {
    auto i = static_cast<std::size_t>(characterType);
    if (i >= animationList.size()) {
        engine::log::Error("CharacterManager: no clip library for character type {}",
                           EnumName(characterType));
        return nullptr;
    }
    auto library = engine::ClipLibrary::Load(animationList[i]);
    return library ? library.value() : nullptr;
}

engine::Object* CharacterManager::GetRandomEmoji(engine::Transform& parent) const {
    if (emojiList.empty()) {
        engine::log::Error("CharacterManager: the emoji list is empty");
        return nullptr;
    }
    // The upper bound has to be exclusive, as the result indexes the list unchecked: 5 templates
    // need 0 to 4.
    int r = engine::Random::Global().Range(0, static_cast<int>(emojiList.size()));
    return engine::Instantiate(emojiList[static_cast<std::size_t>(r)], &parent.object());
}
