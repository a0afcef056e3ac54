/*
 * Fills the book list, the level list, the objectives and the settings from the DataManager tables
 * and the UserDataManager save, and writes the player's choices back. Opening a popup pushes fresh
 * data into its rows; a book's button opens the level list with that book's first level, and a
 * level's button hands the level to GameFlow and closes both lists. Objective rows call back into
 * their popup, which claims or skips through the objectives functions and then updates the rows.
 * The singletons are looked up at each use and may be absent, in which case the code falls back to
 * a default or does nothing.
 */
#include "game/ui/StagePopups.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameFlow.h"
#include "game/core/GameSounds.h"
#include "game/core/Seam.h"
#include "game/save/Objectives.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"
#include "game/ui/Tweens.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiHelpers.h"

namespace {

using ui_helpers::Clear;
using ui_helpers::SetText;
using ui_helpers::Show;
using ui_helpers::Wire;

// Names a block of ten levels by its ends: 11 gives "11 - 20", however many of those levels the
// tables hold.
std::string Range(int first) {
    return std::to_string(first) + " - " + std::to_string(first + 9);
}

// Looks the level up under the save's current stage type, so the same number can exist for one
// type and not for another. A missing singleton counts as no level.
bool HasLevel(int level) {
    DataManager* tables = DataManager::instance();
    UserDataManager* save = UserDataManager::instance();
    return tables && save && tables->GetStageInfo(save->GetCurrentStageType(), level) != nullptr;
}

// Callers read 0 as a level without stars, which is also the answer when there is no save.
int StageStar(int level) {
    UserDataManager* save = UserDataManager::instance();
    return save ? save->GetStageStar(level) : 0;
}

void ScrollToStart(const engine::Ref<engine::ui::RectTransform>& content) {
    if (engine::ui::RectTransform* rect = content.get())
        rect->anchoredPosition = {0.0f, 0.0f};
}

// Asks for the level's snapshot and shows it whole on the image when it arrives.
void LoadSnapshot(int level, const engine::Ref<engine::ui::Image>& image,
                  std::shared_ptr<engine::Texture>& slot) {
    UserDataManager* save = UserDataManager::instance();
    if (!save)
        return;
    save->GetStageSnapshot(level, [&slot, image](std::shared_ptr<engine::Texture> picture) {
        // An empty picture still replaces the slot but leaves the image as it was. Otherwise the
        // rectangle spans the texture: one of 256 by 128 gives {0, 0, 256, 128}.
        slot = std::move(picture);
        engine::ui::Image* i = image.get();
        if (slot && i)
            i->SetPicture(
                slot,
                {0.0f, 0.0f, static_cast<float>(slot->width()), static_cast<float>(slot->height())},
                {0.5f, 0.5f});
    });
}

// The image gives up its picture before the slot drops its reference, and an image that shows no
// picture is left alone.
void ReleaseSnapshot(const engine::Ref<engine::ui::Image>& image,
                     std::shared_ptr<engine::Texture>& slot) {
    engine::ui::Image* i = image.get();
    if (i && i->picture()) {
        i->ClearPicture();
        slot.reset();
    }
}

}  // namespace

// ---- Books

void Item_StageGroup::SetItem(int first) {
    // All four state objects are hidden first because each path below shows exactly one of them,
    // and the row may still show the state of an earlier call.
    Show(clearObject, false);
    Show(unlockObject, false);
    Show(lockObject, false);
    Show(csObject, false);
    firstStageNumber = first;
    SetText(stageText, Range(first));
    locked = false;
    toCome = false;
    // A locked book's entry opens the message that says so, never the book; a book still to
    // come opens nothing.
    for (const auto& b : buttons)
        Wire(b, [this] {
            // The flags and the level number are read when the button is pressed, not when it is
            // wired, so setting locked further down still takes effect.
            if (UIManager* ui = UIManager::instance(); ui && !toCome)
                ui->SetPopup(locked ? UIPopup::BookUnlockError : UIPopup::Stage,
                             {firstStageNumber});
        });
    // This path returns before SetActive, so a book still to come keeps the active state its
    // object had.
    if (!HasLevel(first)) {
        toCome = true;
        Show(csObject, true);
        return;
    }
    object().SetActive(true);
    UserDataManager* save = UserDataManager::instance();
    // Stars on the first level alone mark a book as started, and a started book skips the lock
    // check below. The total covers ten levels against a fixed 30: 3 stars on level 1 and 2 on
    // level 2 show "5/30".
    if (StageStar(first) != 0) {
        int sum = 0;
        for (int level = first; level <= first + 9; ++level)
            sum += StageStar(level);
        Show(clearObject, true);
        SetText(starText, std::to_string(sum) + "/30");
        LoadSnapshot(first, snapshotImage, snapshot);
        return;
    }
    DataManager* tables = DataManager::instance();
    // Holding exactly the needed number is enough: with a need of 20, a player with 19 stars finds
    // the book locked and one with 20 finds it open.
    const int need = tables ? tables->GetStageBookUnlockStar(first) : 0;
    if (save && save->GetStar() < need) {
        locked = true;
        Show(lockObject, true);
        SetText(unlockStarText, need);
    } else {
        Show(unlockObject, true);
    }
}

void Item_StageGroup::OnDisable() {
    ReleaseSnapshot(snapshotImage, snapshot);
}

void Popup_StageGroup::Setup() {
    // The type is set before the base Setup so that it is already in place when that runs.
    popupType = UIPopup::StageGroup;
    Popup::Setup();
}

void Popup_StageGroup::OpenPopup(const std::vector<int>&) {
    ScrollToStart(content);
    UserDataManager* save = UserDataManager::instance();
    SetText(collectStar, save ? save->GetStar() : 0);
    // Keeps the star icon to the left of the total. This has to follow SetText, because the offset
    // depends on the width of the new text: a total at x 400 that is 60 wide puts the icon at 400
    // - 60 - 30 = 310.
    engine::ui::Text* total = collectStar.get();
    engine::ui::Image* icon = star.get();
    if (total && icon) {
        auto* totalRect = total->GetComponent<engine::ui::RectTransform>();
        auto* iconRect = icon->GetComponent<engine::ui::RectTransform>();
        if (totalRect && iconRect)
            iconRect->anchoredPosition = {
                totalRect->anchoredPosition.x - total->preferredWidth() - 30.0f, 0.0f};
    }
    // The book number comes from the position, so an empty entry is skipped without shifting the
    // books after it.
    for (std::size_t k = 0; k < items.size(); ++k)
        if (Item_StageGroup* item = items[k].get())
            item->SetItem(1 + 10 * static_cast<int>(k));
}

// ---- Levels

void Item_StageInfo::SetItem(int level, bool first) {
    Show(clearObject, false);
    Show(unlockObject, false);
    Show(lockObject, false);
    // playable starts false, so until the checks below decide otherwise a press on the row does
    // nothing.
    stageNumber = level;
    playable = false;
    for (const auto& label : stageText)
        SetText(label, "Stage " + std::to_string(level));
    for (const auto& b : playButton)
        Wire(b, [this] { Play(); });
    const int s = StageStar(level);
    if (s == 0) {
        // Playable when it is the book's first or the level before has stars, and the player
        // has reached it and holds the stars its book needs.
        GameFlow* game = Seam<GameFlow>::Get();
        // The test of first comes before the look at level - 1, so a book's opening level does not
        // depend on the book before it: level 12 needs stars on 11, while 11 needs none on 10.
        // Without a GameFlow the row is locked.
        playable = (first || StageStar(level - 1) != 0) && game &&
                   game->LockOf(level) == GameFlow::LevelLock::Open;
        Show(playable ? unlockObject : lockObject, true);
        return;
    }
    // A level that already has stars can be replayed without asking LockOf again.
    playable = true;
    // The first s images turn white and the rest black: with s = 2, indexes 0 and 1 are white and
    // index 2 is black.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (engine::ui::Image* image = stars[i].get())
            image->color = static_cast<int>(i) < s ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f}
                                                   : engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    Show(clearObject, true);
    LoadSnapshot(level, snapshotImage, snapshot);
}

void Item_StageInfo::Play() {
    if (stageNumber <= 0 || !playable)
        return;
    const int level = stageNumber;
    // The stage is set before the lists close, and they close even when no GameFlow is found.
    if (GameFlow* game = Seam<GameFlow>::Get())
        game->SetStage(level);
    if (UIManager* ui = UIManager::instance()) {
        ui->ClosePopup(UIPopup::Stage);
        ui->ClosePopup(UIPopup::StageGroup);
    }
}

void Item_StageInfo::OnDisable() {
    ReleaseSnapshot(snapshotImage, snapshot);
}

void Popup_Stage::Setup() {
    popupType = UIPopup::Stage;
    Popup::Setup();
}

void Popup_Stage::OpenPopup(const std::vector<int>& parameters) {
    // With no parameter the list opens on the first book, levels 1 to 10.
    const int first = parameters.empty() ? 1 : parameters[0];
    ScrollToStart(content);
    SetText(title, Range(first));
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item_StageInfo* item = items[i].get();
        if (!item)
            continue;
        const int level = first + static_cast<int>(i);
        // Rows past the last level in the tables are hidden, so a book may hold fewer levels than
        // there are rows. Only index 0 is passed as the book's first level, which exempts it from
        // the check on the level before.
        if (HasLevel(level)) {
            item->object().SetActive(true);
            item->SetItem(level, i == 0);
        } else {
            item->object().SetActive(false);
        }
    }
}

// ---- Objectives

void Item_Objective::SetObjectiveItem(const ObjectiveData* record, std::function<void()> claim,
                                      std::function<void()> skip) {
    if (!record)
        return;
    SetText(objectiveText, record->objectiveText);
    SetText(objectiveCount, "(" + std::to_string(record->objectiveCurrentCount) + "/" +
                                std::to_string(record->objectiveMaxCount) + ")");
    SetText(rewardValue, record->objectiveReward);
    // Clearing comes before the early return for done objectives, so it also reaches rows whose
    // buttons are not wired again.
    Clear(buttonClaim);
    Clear(buttonSkip);
    // The gauge shows how far the objective is; full once it is done.
    const float fill = record->objectiveDone || record->objectiveMaxCount <= 0
                           ? 1.0f
                           : std::clamp(static_cast<float>(record->objectiveCurrentCount) /
                                            static_cast<float>(record->objectiveMaxCount),
                                        0.0f, 1.0f);
    // A target of 0 or less counts as full, which also avoids dividing by zero. Otherwise 3 of 4
    // fills 0.75, and a count past the target is held at 1.
    for (const auto& image : doneImages)
        if (engine::ui::Image* i = image.get())
            i->fillAmount = fill;
    m_done = record->objectiveDone;
    Show(doneObject, m_done);
    Show(buttonClaim, !m_done);
    Show(buttonSkip, !m_done);
    if (record->objectiveDone)
        return;
    // The claim button stays visible but cannot be pressed below the target: at 4 of 5 it is off,
    // at 5 of 5 on. Skip has no such condition.
    if (engine::ui::Button* b = buttonClaim.get())
        b->interactable = record->objectiveCurrentCount >= record->objectiveMaxCount;
    // Calling an empty std::function throws std::bad_function_call, so a row given no callback
    // ignores the press instead.
    Wire(buttonSkip, [skip] {
        if (skip)
            skip();
    });
    Wire(buttonClaim, [claim] {
        if (claim)
            claim();
    });
}

// Plays the clip and the pop-in independently; a row lacking one still plays the other.
// AfterClaims calls this after SetObjectiveItem, which is what makes doneObject visible.
void Item_Objective::DoneAnimation() {
    if (engine::AnimationPlayer* player = doneAnimation.get())
        player->Play(doneClip);
    if (engine::Object* done = doneObject.get())
        if (auto* pop = done->GetComponent<TweenScale>()) {
            pop->SetStartPosition();
            pop->Play();
        }
}

void Popup_Objective::Setup() {
    popupType = UIPopup::Objective;
    Popup::Setup();
    // Only this button is wired once here. The buttons in the rows are wired by Fill, since their
    // callbacks carry the number of the objective shown.
    Wire(buttonAllClaim, [this] { ClaimAll(); });
}

void Popup_Objective::OpenPopup(const std::vector<int>&) {
    Fill();
}

// Rebuilds the rows from the current save, so rows left showing done by an earlier claim are
// replaced as well. Without tables or save the rows and shownObjectives stay as they were.
void Popup_Objective::Fill() {
    DataManager* tables = DataManager::instance();
    UserDataManager* save = UserDataManager::instance();
    if (!tables || !save)
        return;
    const std::vector<objectives::State> shown =
        objectives::Shown(*tables, *save, objectiveItems.size());
    shownObjectives.clear();
    for (std::size_t i = 0; i < objectiveItems.size(); ++i) {
        Item_Objective* item = objectiveItems[i].get();
        if (!item)
            continue;
        if (i >= shown.size()) {
            item->object().SetActive(false);
            continue;
        }
        const objectives::State& s = shown[i];
        // AfterClaims matches these numbers to objectiveItems by position, so they must be added
        // in row order.
        shownObjectives.push_back(s.row.no);
        item->object().SetActive(true);
        ObjectiveData record;
        record.objectiveText = objectives::Text(s.row);
        record.objectiveReward = s.row.reward;
        record.objectiveCurrentCount = s.current;
        record.objectiveMaxCount = s.row.target;
        record.objectiveDone = s.claimed;
        // The number is copied for the callbacks because s refers into the local vector shown,
        // which is gone by the time a button is pressed.
        const int no = s.row.no;
        // Passing the address of a local record is enough: SetObjectiveItem reads it during the
        // call and does not keep the pointer.
        item->SetObjectiveItem(
            &record, [this, no] { Claim(no); }, [this, no] { Skip(no); });
    }
    Show(buttonAllClaim, objectives::AnyClaimable(*tables, *save));
}

void Popup_Objective::PlayDoneEffect() {
    if (engine::ParticleEmitter* e = doneEffect.get()) {
        e->Stop();
        e->Play();
    }
}

// Returns false and leaves the rows untouched when the claim is refused; true means the row, gold
// and alarm were updated as well.
bool Popup_Objective::Claim(int no) {
    DataManager* tables = DataManager::instance();
    UserDataManager* save = UserDataManager::instance();
    if (!tables || !save || !objectives::Claim(*tables, *save, no))
        return false;
    AfterClaims({no});
    return true;
}

int Popup_Objective::ClaimAll() {
    DataManager* tables = DataManager::instance();
    UserDataManager* save = UserDataManager::instance();
    if (!tables || !save)
        return 0;
    // The numbers are gathered before paying, because afterwards these objectives would count as
    // claimed and the filter would drop them. All is used rather than Shown, so reached objectives
    // without a row are included.
    std::vector<int> claimable;
    for (const objectives::State& s : objectives::All(*tables, *save))
        if (s.reached && !s.claimed)
            claimable.push_back(s.row.no);
    const int paid = objectives::ClaimAll(*tables, *save);
    // Either a positive result or a non-empty list is enough to refresh the popup; with neither,
    // no effect plays.
    if (paid > 0 || !claimable.empty())
        AfterClaims(claimable);
    return paid;
}

void Popup_Objective::AfterClaims(const std::vector<int>& claimed) {
    PlayDoneEffect();
    // The rows keep their objectives until the popup opens again, so the claimed ones show done.
    std::vector<int> rows = shownObjectives;
    DataManager* tables = DataManager::instance();
    UserDataManager* save = UserDataManager::instance();
    for (std::size_t i = 0; i < rows.size() && i < objectiveItems.size(); ++i) {
        Item_Objective* item = objectiveItems[i].get();
        const ObjectiveRow* row = tables ? tables->GetObjectiveInfo(rows[i]) : nullptr;
        if (!item || !row || !save)
            continue;
        // Rows whose objective was not claimed keep their text and buttons, so claiming one
        // objective does not disturb the others.
        if (std::find(claimed.begin(), claimed.end(), rows[i]) == claimed.end())
            continue;
        ObjectiveData record;
        record.objectiveText = objectives::Text(*row);
        record.objectiveReward = row->reward;
        record.objectiveMaxCount = row->target;
        // The count is set to the target, so a claimed objective with target 5 reads "(5/5)".
        record.objectiveCurrentCount = row->target;
        record.objectiveDone = true;
        // No callbacks are needed, since a done record returns before the buttons are wired.
        item->SetObjectiveItem(&record, {}, {});
        item->DoneAnimation();
    }
    // Claiming may have used up the last reached objective, so the claim-all button is checked
    // again.
    if (tables && save)
        Show(buttonAllClaim, objectives::AnyClaimable(*tables, *save));
    if (UIManager* ui = UIManager::instance()) {
        ui->RefreshGold(true);
        ui->CheckObjectiveAlarm();
    }
}

void Popup_Objective::Skip(int no) {
    DataManager* tables = DataManager::instance();
    UserDataManager* save = UserDataManager::instance();
    // A refused skip leaves the rows alone. A successful one needs Fill, because the order of the
    // objectives has changed.
    if (tables && save && objectives::Skip(*tables, *save, no))
        Fill();
}

// ---- Options

void Popup_Option::Setup() {
    popupType = UIPopup::Option;
    Popup::Setup();
    // The off button is visible while a setting is off, so pressing it asks for on, and the on
    // button asks for off. The reminder is wired apart from the others because its state follows
    // different rules.
    if (!offButtons.empty())
        Wire(offButtons[0], [this] { Notification(true); });
    if (!onButtons.empty())
        Wire(onButtons[0], [this] { Notification(false); });
    for (ButtonType type : {ButtonType::Sound, ButtonType::Music, ButtonType::Vibration}) {
        // The index is checked against each list separately, so a layout with fewer buttons leaves
        // the missing ones out. The callbacks copy type, as the loop variable changes with each
        // pass.
        const auto i = static_cast<std::size_t>(type);
        if (i < offButtons.size())
            Wire(offButtons[i], [this, type] { SetSwitch(type, true); });
        if (i < onButtons.size())
            Wire(onButtons[i], [this, type] { SetSwitch(type, false); });
    }
}

void Popup_Option::ShowState(ButtonType type, bool on) {
    const auto i = static_cast<std::size_t>(type);
    if (i < onButtons.size())
        Show(onButtons[i], on);
    if (i < offButtons.size())
        Show(offButtons[i], !on);
}

void Popup_Option::OpenPopup(const std::vector<int>&) {
    UserDataManager* save = UserDataManager::instance();
    // The reminder shows on only at exactly 1, so an unanswered 0 shows as off. The other three
    // show on for anything but -1, and therefore also when there is no save.
    ShowState(ButtonType::Notification, save && save->GetNotificationState() == 1);
    ShowState(ButtonType::Sound, !save || save->GetSoundState() != -1);
    ShowState(ButtonType::Music, !save || save->GetMusicState() != -1);
    ShowState(ButtonType::Vibration, !save || save->GetVibrateState() != -1);
}

void Popup_Option::SetSwitch(ButtonType type, bool enable) {
    UserDataManager* save = UserDataManager::instance();
    if (!save)
        return;
    // On is stored as 0 and off as -1. Notification matches none of the branches below and returns
    // with nothing changed, because it uses 1 for on.
    const int state = enable ? 0 : -1;
    if (type == ButtonType::Sound)
        save->SetSoundState(state);
    else if (type == ButtonType::Music)
        save->SetMusicState(state);
    else if (type == ButtonType::Vibration)
        save->SetVibrateState(state);
    else
        return;
    // Both values are read back from the save because ApplySettings takes sound and music
    // together, whichever switch was changed.
    GameSounds::ApplySettings(save->GetSoundState(), save->GetMusicState());
    ShowState(type, enable);
}

void Popup_Option::Notification(bool enable) {
    UserDataManager* save = UserDataManager::instance();
    if (!save)
        return;
    // State 0 means no choice has been stored yet. The first press then stores 1 and opts in
    // whatever enable says. After that this method writes only 1 or -1, so it does not lead back
    // to this branch.
    if (save->GetNotificationState() == 0) {
        save->SetNotificationState(1);
        GameSounds::ReminderOptIn();
        ShowState(ButtonType::Notification, true);
        return;
    }
    save->SetNotificationState(enable ? 1 : -1);
    if (enable)
        GameSounds::ReminderOptIn();
    ShowState(ButtonType::Notification, enable);
}
