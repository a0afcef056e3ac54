#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "game/ui/Popup.h"

namespace engine {
class Object;
class SpriteAnimator;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// One entry of a shop list: the character or pen type it shows and its three looks (locked,
// owned, selected) plus the roulette's highlight. SetItem fills it; a subclass adds its own part.
class Item_Shop : public engine::Component {
  public:
    engine::Ref<engine::Object> lockObject;
    engine::Ref<engine::Object> unlockObject;
    engine::Ref<engine::Object> selectedObject;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::Object> rouletteObject;
    int index = 0;
    bool roulette = false;

    // Shows type `itemIndex`; callback runs after a selection (the popup's Refresh).
    virtual void SetItem(int itemIndex, std::function<void()> callback);
    // Lights the highlight when the entry is locked and shows `shown`; owned entries never light.
    void SetRoulette(int shown);
    void Roulette(bool value) { roulette = value; }

  protected:
    std::function<void()> refresh;
};

class Item_CharacterSkin : public Item_Shop {
  public:
    engine::Ref<engine::SpriteAnimator> animator;
    engine::Ref<engine::Object> premium;
    engine::Ref<engine::ui::Text> price;
    engine::Ref<engine::ui::Button> goldBuyButton;
    engine::Ref<engine::ui::Button> adsBuyButton;

    void SetItem(int itemIndex, std::function<void()> callback) override;

    void Select();
    void BuyWithGold();
    void BuyWithVideo();
};

class Item_Pen : public Item_Shop {
  public:
    engine::Ref<engine::ui::Image> penImage;

    void SetItem(int itemIndex, std::function<void()> callback) override;
};

// The character shop: one tab of skins at a time (people or pets).
class Popup_Skin : public Popup {
  public:
    enum class Category { people = 0, pet = 1 };

    std::vector<engine::Ref<Item_CharacterSkin>> item_CharacterSkins;
    engine::Ref<engine::ui::Button> peopleButton;
    engine::Ref<engine::ui::Button> petButton;
    engine::Color selectColor{1.0f, 0.85f, 0.3f, 1.0f};
    int openSeletedIndex = 0;
    Category category = Category::people;

    void OpenPopup(const std::vector<int>& parameters) override;
    void Refresh();
    // Reloads the lobby stage when the selected skin changed since the opening.
    void Close() override;

  protected:
    void Setup() override;
};

// The pen shop: owned pens are selected, locked ones are won in a slowing roulette.
class Popup_Pen : public Popup {
  public:
    std::vector<engine::Ref<Item_Pen>> item_Pens;
    engine::Ref<engine::ui::Button> buttonRandomBuy;
    engine::Ref<engine::ui::Text> textCost;
    int openSeletedIndex = 0;
    bool roulette = false;
    engine::RoutineHandle rouletteHandle;
    // Draws an integer in [0, count); the global random source when unset (tests script it).
    std::function<int(int count)> random;
    // The highlights of the last roulette, in order, the won pen's final one included.
    std::vector<int> shownHistory;

    void OpenPopup(const std::vector<int>& parameters) override;
    void Refresh();
    void SetRoulette(bool enable);
    // Ignored while the roulette runs.
    void Close() override;
    // The random-buy button: starts the roulette unless one runs.
    void StartRoulette();
    // A roulette cut short (the popups closed under it) releases its lock; the pen it drew stays
    // owned and the gold stays spent.
    void OnDisable() override;

  protected:
    void Setup() override;

  private:
    engine::Routine RandomRoulette();
    void Highlight(int shown);
    int Draw(int count);
};

// Announces a character that was bought; closing reopens the shop.
class Popup_GetCharacter : public Popup {
  public:
    engine::Ref<engine::SpriteAnimator> animator;
    engine::Ref<engine::ui::Text> characterName;

    // [character type]
    void OpenPopup(const std::vector<int>& parameters) override;
    void Close() override;

  protected:
    void Setup() override;
};

// Announces a pen won in the roulette; closing reopens the pen shop.
class Popup_GetPen : public Popup {
  public:
    engine::Ref<engine::ui::Image> penImage;
    engine::Ref<engine::ui::Text> penName;

    // [pen type]
    void OpenPopup(const std::vector<int>& parameters) override;
    void Close() override;

  protected:
    void Setup() override;
};
