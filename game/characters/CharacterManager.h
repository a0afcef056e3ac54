#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ClipLibrary.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/core/Enums.h"
#include "game/core/SceneSingleton.h"

// The scene-wide catalogue of character templates, their animation clip libraries and the emoji
// templates, indexed by CharacterType. Its lists are set in its template and never change.
class CharacterManager : public SceneSingleton<CharacterManager> {
  public:
    // Serialised. Index = CharacterType: the runner template spawned for that character.
    std::vector<engine::TemplateRef> humanList;
    // Index = CharacterType: the path of that character's clip library.
    std::vector<std::string> animationList;
    // Any order; one is picked at random per runner.
    std::vector<engine::TemplateRef> emojiList;

    // humanList[characterType], or humanList[0] for a type beyond the list; empty when the
    // list is.
    engine::TemplateRef GetCharacter(CharacterType characterType) const;
    // animationList[characterType], without fallback: null (logged) for a type beyond the list
    // or a library that does not load.
    std::shared_ptr<const engine::ClipLibrary> GetSpriteAnimation(
        CharacterType characterType) const;
    // A copy of a random emoji template under parent; none (logged) when the list is empty.
    engine::Object* GetRandomEmoji(engine::Transform& parent) const;
};
