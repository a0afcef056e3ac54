/*
 * Registers the shop popups, the book and level lists, the objectives and the settings, with their
 * row components, under text names. Each Register call pairs a type name with a lambda that fills
 * an engine::FieldList with field names and member pointers. The strings are independent of the
 * C++ identifiers, so renaming a member leaves its registered name as it was. State that the
 * components work out while running is mostly left out. Element order in several list fields
 * carries meaning, because the popups derive the book, level or setting from the index.
 */
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/SpriteAnimator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ShopPopups.h"
#include "game/ui/StagePopups.h"
#include "game/ui/UiComponents.h"

namespace {

// Adds the fields both shop rows inherit from Item_Shop. It is a template because
// FieldList<Item_CharacterSkin> and FieldList<Item_Pen> are distinct types, so one plain function
// could not take both.
template <typename T>
void AddShopItem(engine::FieldList<T>& f) {
    // Of the inherited members, roulette and refresh are not listed: roulette starts false from
    // its initializer, and refresh is protected, so it could not be named from here.
    f.Add("lockObject", &T::lockObject)
        .Add("unlockObject", &T::unlockObject)
        .Add("selectedObject", &T::selectedObject)
        .Add("button", &T::button)
        .Add("rouletteObject", &T::rouletteObject)
        .Add("index", &T::index);
}

}  // namespace

void RegisterShopAndStageUiComponents(engine::ComponentRegistry& registry) {
    registry.Register<Item_CharacterSkin>(
        "Item_CharacterSkin", [](engine::FieldList<Item_CharacterSkin>& f) {
            // Without this call the row would be registered with its own fields only, lacking the
            // state objects, the button and the index it inherits.
            AddShopItem(f);
            f.Add("animator", &Item_CharacterSkin::animator)
                .Add("premium", &Item_CharacterSkin::premium)
                .Add("price", &Item_CharacterSkin::price)
                .Add("goldBuyButton", &Item_CharacterSkin::goldBuyButton)
                .Add("adsBuyButton", &Item_CharacterSkin::adsBuyButton);
        });
    registry.Register<Item_Pen>("Item_Pen", [](engine::FieldList<Item_Pen>& f) {
        AddShopItem(f);
        f.Add("penImage", &Item_Pen::penImage);
    });
    // openSeletedIndex is left out, so it stays at its initial 0 until code sets it. AddEnum ties
    // texts to enumerators, "pet" to Category::pet for example; a new Category value needs its own
    // pair here to have a text name.
    registry.Register<Popup_Skin>("Popup_Skin", [](engine::FieldList<Popup_Skin>& f) {
        f.Add("buttonClose", &Popup_Skin::buttonClose)
            .Add("item_CharacterSkins", &Popup_Skin::item_CharacterSkins)
            .Add("peopleButton", &Popup_Skin::peopleButton)
            .Add("petButton", &Popup_Skin::petButton)
            .Add("selectColor", &Popup_Skin::selectColor)
            .AddEnum(
                "category", &Popup_Skin::category,
                {{"people", Popup_Skin::Category::people}, {"pet", Popup_Skin::Category::pet}});
    });
    // The roulette flag, its handle, the random source and shownHistory are left out, as they
    // belong to a popup in use rather than to its layout.
    registry.Register<Popup_Pen>("Popup_Pen", [](engine::FieldList<Popup_Pen>& f) {
        f.Add("buttonClose", &Popup_Pen::buttonClose)
            .Add("item_Pens", &Popup_Pen::item_Pens)
            .Add("buttonRandomBuy", &Popup_Pen::buttonRandomBuy)
            .Add("textCost", &Popup_Pen::textCost);
    });
    // buttonClose is inherited through Popup, and each popup type here repeats it in its own list.
    registry.Register<Popup_GetCharacter>(
        "Popup_GetCharacter", [](engine::FieldList<Popup_GetCharacter>& f) {
            f.Add("buttonClose", &Popup_GetCharacter::buttonClose)
                .Add("animator", &Popup_GetCharacter::animator)
                .Add("characterName", &Popup_GetCharacter::characterName);
        });
    registry.Register<Popup_GetPen>("Popup_GetPen", [](engine::FieldList<Popup_GetPen>& f) {
        f.Add("buttonClose", &Popup_GetPen::buttonClose)
            .Add("penImage", &Popup_GetPen::penImage)
            .Add("penName", &Popup_GetPen::penName);
    });

    // firstStageNumber, locked, toCome and snapshot are left out because SetItem fills them in.
    registry.Register<Item_StageGroup>(
        "Item_StageGroup", [](engine::FieldList<Item_StageGroup>& f) {
            f.Add("snapshotImage", &Item_StageGroup::snapshotImage)
                .Add("clearObject", &Item_StageGroup::clearObject)
                .Add("unlockObject", &Item_StageGroup::unlockObject)
                .Add("lockObject", &Item_StageGroup::lockObject)
                .Add("csObject", &Item_StageGroup::csObject)
                .Add("unlockStarText", &Item_StageGroup::unlockStarText)
                .Add("stageText", &Item_StageGroup::stageText)
                .Add("starText", &Item_StageGroup::starText)
                .Add("buttons", &Item_StageGroup::buttons);
        });
    // The order of items decides which book a row shows: index 0 gets the book from level 1, index
    // 1 the one from level 11, and so on in tens.
    registry.Register<Popup_StageGroup>("Popup_StageGroup",
                                        [](engine::FieldList<Popup_StageGroup>& f) {
                                            f.Add("buttonClose", &Popup_StageGroup::buttonClose)
                                                .Add("star", &Popup_StageGroup::star)
                                                .Add("collectStar", &Popup_StageGroup::collectStar)
                                                .Add("items", &Popup_StageGroup::items)
                                                .Add("content", &Popup_StageGroup::content);
                                        });
    // The order of stars matters too: SetItem lights them from index 0, so a level with two stars
    // lights the first two entries.
    registry.Register<Item_StageInfo>("Item_StageInfo", [](engine::FieldList<Item_StageInfo>& f) {
        f.Add("snapshotImage", &Item_StageInfo::snapshotImage)
            .Add("clearObject", &Item_StageInfo::clearObject)
            .Add("unlockObject", &Item_StageInfo::unlockObject)
            .Add("lockObject", &Item_StageInfo::lockObject)
            .Add("stageText", &Item_StageInfo::stageText)
            .Add("stars", &Item_StageInfo::stars)
            .Add("playButton", &Item_StageInfo::playButton);
    });
    // A row's index in items is its offset from the book's first level: in the book from 11, index
    // 3 shows level 14.
    registry.Register<Popup_Stage>("Popup_Stage", [](engine::FieldList<Popup_Stage>& f) {
        f.Add("buttonClose", &Popup_Stage::buttonClose)
            .Add("title", &Popup_Stage::title)
            .Add("items", &Popup_Stage::items)
            .Add("content", &Popup_Stage::content);
    });
    // doneClip is a string, not a Ref: it starts as "Done" and DoneAnimation hands it to the
    // player in doneAnimation. m_done is left out, as SetObjectiveItem copies it from the record.
    registry.Register<Item_Objective>("Item_Objective", [](engine::FieldList<Item_Objective>& f) {
        f.Add("objectiveText", &Item_Objective::objectiveText)
            .Add("objectiveCount", &Item_Objective::objectiveCount)
            .Add("rewardValue", &Item_Objective::rewardValue)
            .Add("rewardIcon", &Item_Objective::rewardIcon)
            .Add("buttonClaim", &Item_Objective::buttonClaim)
            .Add("buttonSkip", &Item_Objective::buttonSkip)
            .Add("doneImages", &Item_Objective::doneImages)
            .Add("doneAnimation", &Item_Objective::doneAnimation)
            .Add("doneClip", &Item_Objective::doneClip)
            .Add("doneObject", &Item_Objective::doneObject);
    });
    // The length of objectiveItems sets how many objectives are asked for, since Fill passes it to
    // objectives::Shown. Fill also rebuilds shownObjectives, so that is not listed.
    registry.Register<Popup_Objective>(
        "Popup_Objective", [](engine::FieldList<Popup_Objective>& f) {
            f.Add("buttonClose", &Popup_Objective::buttonClose)
                .Add("objectiveItems", &Popup_Objective::objectiveItems)
                .Add("buttonAllClaim", &Popup_Objective::buttonAllClaim)
                .Add("doneEffect", &Popup_Objective::doneEffect);
        });
    // Both lists must run Notification, Sound, Music, Vibration, the order of ButtonType. With two
    // entries swapped, a button would change another button's setting.
    registry.Register<Popup_Option>("Popup_Option", [](engine::FieldList<Popup_Option>& f) {
        f.Add("buttonClose", &Popup_Option::buttonClose)
            .Add("onButtons", &Popup_Option::onButtons)
            .Add("offButtons", &Popup_Option::offButtons);
    });
}
