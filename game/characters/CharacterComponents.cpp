/*
 * Registers the character component types under the names templates use, with the fields a
 * template may set. A field left out of its list keeps its C++ default or is filled at run time.
 */
#include "game/characters/CharacterComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/characters/AI.h"
#include "game/characters/ChangeColor.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/Zombie.h"

void RegisterCharacterComponents(engine::ComponentRegistry& registry) {
    // The names are string_view entries, so they are copied into owned strings here. The AI lambda
    // captures the list by value and therefore does not depend on this local, even if the registry
    // runs it after this function has returned.
    std::vector<std::pair<std::string, CharacterType>> characterNames;
    for (auto& [value, name] : EnumNames<CharacterType>::entries)
        characterNames.emplace_back(std::string(name), value);
    registry.Register<AI>("AI", [characterNames](engine::FieldList<AI>& f) {
        f.Add("rb", &AI::rb)
            .Add("sprite", &AI::sprite)
            .Add("animator", &AI::animator)
            .Add("changeColor", &AI::changeColor)
            .Add("limitSpeed", &AI::limitSpeed)
            .Add("accelSpeed", &AI::accelSpeed)
            .Add("color", &AI::color)
            .AddEnum("characterType", &AI::characterType, characterNames);
    });
    // The sprite is looked up on creation; nothing else is set in a template.
    registry.Register<Zombie>("Zombie", [](engine::FieldList<Zombie>&) {});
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
