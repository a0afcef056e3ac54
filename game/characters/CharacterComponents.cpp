#include "game/characters/CharacterComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/characters/ChangeColor.h"
#include "game/characters/CharacterManager.h"

void RegisterCharacterComponents(engine::ComponentRegistry& registry) {
    registry.Register<ChangeColor>("ChangeColor", [](engine::FieldList<ChangeColor>& f) {
        f.Add("sprite", &ChangeColor::sprite);
    });
    registry.Register<CharacterManager>(
        "CharacterManager", [](engine::FieldList<CharacterManager>& f) {
            f.Add("humanList", &CharacterManager::humanList)
                .Add("animationList", &CharacterManager::animationList)
                .Add("emojiList", &CharacterManager::emojiList);
        });
}
