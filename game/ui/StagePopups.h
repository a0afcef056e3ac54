#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/ui/Popup.h"

namespace engine {
class AnimationPlayer;
class Object;
class ParticleEmitter;
class Texture;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

struct ObjectiveData;

// One book of the stage-group list: started (its stars), open, locked (the stars it needs) or
// still to come (no levels in the tables yet).
class Item_StageGroup : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> snapshotImage;
    engine::Ref<engine::Object> clearObject;
    engine::Ref<engine::Object> unlockObject;
    engine::Ref<engine::Object> lockObject;
    engine::Ref<engine::Object> csObject;
    engine::Ref<engine::ui::Text> unlockStarText;
    engine::Ref<engine::ui::Text> stageText;
    engine::Ref<engine::ui::Text> starText;
    std::vector<engine::Ref<engine::ui::Button>> buttons;
    int firstStageNumber = 0;
    std::shared_ptr<engine::Texture> snapshot;
    // Locked (or still to come): its buttons open Popup_BookUnlockError instead of the book.
    bool locked = false;
    bool toCome = false;  // no levels in the tables yet: its buttons do nothing

    void SetItem(int first);
    // Drops the loaded snapshot; the next SetItem loads it again.
    void OnDisable() override;
};

// The books, with the player's star total.
class Popup_StageGroup : public Popup {
  public:
    engine::Ref<engine::ui::Image> star;
    engine::Ref<engine::ui::Text> collectStar;
    std::vector<engine::Ref<Item_StageGroup>> items;
    engine::Ref<engine::ui::RectTransform> content;

    void OpenPopup(const std::vector<int>& parameters) override;

  protected:
    void Setup() override;
};

// One level of a book: cleared (its stars and snapshot), playable or locked.
class Item_StageInfo : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> snapshotImage;
    engine::Ref<engine::Object> clearObject;
    engine::Ref<engine::Object> unlockObject;
    engine::Ref<engine::Object> lockObject;
    std::vector<engine::Ref<engine::ui::Text>> stageText;
    std::vector<engine::Ref<engine::ui::Image>> stars;
    std::vector<engine::Ref<engine::ui::Button>> playButton;
    int stageNumber = -1;
    std::shared_ptr<engine::Texture> snapshot;
    // Whether Play goes anywhere: a locked row's buttons start nothing.
    bool playable = false;

    void SetItem(int level, bool first);
    // Goes to the lobby at this level and closes both stage lists; nothing before SetItem, or
    // while the row is locked.
    void Play();
    void OnDisable() override;
};

// The levels of one book.
class Popup_Stage : public Popup {
  public:
    engine::Ref<engine::ui::Text> title;
    std::vector<engine::Ref<Item_StageInfo>> items;
    engine::Ref<engine::ui::RectTransform> content;

    // [first level of the book]
    void OpenPopup(const std::vector<int>& parameters) override;

  protected:
    void Setup() override;
};

// One objective: its text, its count "(n/target)", a gauge of how far it is, the claim button
// with the reward (pressable once the objective is reached) and skip; a claimed objective shows
// its done stamp instead of the buttons.
class Item_Objective : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> objectiveText;
    engine::Ref<engine::ui::Text> objectiveCount;
    engine::Ref<engine::ui::Text> rewardValue;
    engine::Ref<engine::ui::Image> rewardIcon;
    engine::Ref<engine::ui::Button> buttonClaim;
    engine::Ref<engine::ui::Button> buttonSkip;
    std::vector<engine::Ref<engine::ui::Image>> doneImages;
    engine::Ref<engine::AnimationPlayer> doneAnimation;
    std::string doneClip = "Done";
    // Shown once the objective is claimed; its TweenScale pops it in (the done effect).
    engine::Ref<engine::Object> doneObject;
    bool m_done = false;

    // With no record nothing changes (the row keeps what the layout shows).
    void SetObjectiveItem(const ObjectiveData* record, std::function<void()> claim,
                          std::function<void()> skip);
    void DoneAnimation();
};

// The objectives (Table_Objective) in its rows, as Objectives.h orders them: claim one, claim
// all that are reached (one save), or skip one, which puts it behind the others and refills the
// rows. A claim plays the done effect and leaves the row showing done until the next opening.
class Popup_Objective : public Popup {
  public:
    std::vector<engine::Ref<Item_Objective>> objectiveItems;
    engine::Ref<engine::ui::Button> buttonAllClaim;
    engine::Ref<engine::ParticleEmitter> doneEffect;
    // The objective numbers the rows show, from the top.
    std::vector<int> shownObjectives;

    void OpenPopup(const std::vector<int>& parameters) override;
    bool Claim(int no);
    int ClaimAll();
    void Skip(int no);

  protected:
    void Setup() override;

  private:
    void Fill();
    void PlayDoneEffect();
    void AfterClaims(const std::vector<int>& claimed);
};

// The settings: the reminder, sound, music and vibration toggles (for each an on button and an
// off button, one shown at a time), indexed by ButtonType. Sound, music and vibration are on
// (state 0) until switched off (-1); the change is kept in the settings record at once and
// reaches the audio service at once.
class Popup_Option : public Popup {
  public:
    enum class ButtonType : int { Notification = 0, Sound = 1, Music = 2, Vibration = 3 };
    std::vector<engine::Ref<engine::ui::Button>> onButtons;
    std::vector<engine::Ref<engine::ui::Button>> offButtons;

    void OpenPopup(const std::vector<int>& parameters) override;
    void Notification(bool enable);
    void SetSwitch(ButtonType type, bool enable);

  protected:
    void Setup() override;

  private:
    void ShowState(ButtonType type, bool on);
};
