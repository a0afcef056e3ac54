/*
 * Switches the UI between lobby and in-game display, opens and closes popups, and pushes gold,
 * stars, progress and alarms into the widgets the layout supplied. Init wires the buttons and the
 * save manager's callbacks; from then on a press opens a popup, asks GameFlow to act, or runs one
 * of the flows at the end. The popups share one background, so opening shows it and closing hides
 * it only once no popup object is active. Managers and widgets are looked up and tested at each
 * use, so an operation does what it can with those present. Animated widgets are driven through
 * tween components found on their own objects.
 */
#include "game/ui/UIManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/core/GameFlow.h"
#include "game/core/GameSounds.h"
#include "game/core/Seam.h"
#include "game/drawing/LineFactory.h"
#include "game/drawing/PenManager.h"
#include "game/save/Objectives.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"
#include "game/ui/Popup.h"
#include "game/ui/Tweens.h"
#include "game/ui/UiHelpers.h"

namespace {

// The x2 button's face while fast-forward is on: a warm gold.
const engine::Color FAST_FORWARD_ON{1.0f, 0.82f, 0.3f, 1.0f};

using ui_helpers::SetText;
using ui_helpers::Show;
using ui_helpers::Wire;

// Gives null both for an unset button reference and for a button without that component, so
// callers make one test before they touch the tween.
template <typename T>
T* On(const engine::Ref<engine::ui::Button>& button) {
    engine::ui::Button* b = button.get();
    return b ? b->GetComponent<T>() : nullptr;
}

// Falls back to type 0 when there is no save manager, so the table lookups below still get a
// value.
int CurrentStageType() {
    UserDataManager* save = UserDataManager::instance();
    return save ? save->GetCurrentStageType() : 0;
}

// Sets the current scene's scale, which also drives the tweens: at 0 their clocks stand still
// until a later call raises it again.
void SetTimeScale(float scale) {
    if (engine::Scene* scene = engine::Scene::Current())
        scene->time.timeScale = scale;
}

}  // namespace

// The base set-up runs first because it can leave this component destroyed; in that case no button
// or save callback is touched. The closing ClosePopup at the end hides whatever popups the layout
// left active, and adds one to closePopupCount.
void UIManager::Init() {
    SceneSingleton<UIManager>::Init();
    if (destroyed())
        return;
    // The save manager tells the UI when gold and the shop alarms change.
    if (UserDataManager* save = UserDataManager::instance()) {
        // These three callbacks are stored in the save manager, so they capture nothing and look
        // the UI up when called. A captured this would dangle if the save manager outlived this
        // object.
        save->ui.RefreshGold = [](bool effect) {
            if (UIManager* ui = UIManager::instance())
                ui->RefreshGold(effect);
        };
        save->ui.CheckCharacterAlarm = [] {
            if (UIManager* ui = UIManager::instance())
                ui->CheckCharacterAlarm();
        };
        save->ui.CheckPenAlarm = [] {
            if (UIManager* ui = UIManager::instance())
                ui->CheckPenAlarm();
        };
    }
    // Handlers that act on this manager capture it, while those that drive the game fetch GameFlow
    // at the press, so a press with no GameFlow does nothing.
    Wire(m_stageButton, [this] { SetPopup(UIPopup::StageGroup); });
    Wire(m_moreHumanButton, [this] { MoreHuman(); });
    Wire(m_prevStageButton, [] {
        if (GameFlow* game = Seam<GameFlow>::Get())
            game->PrevStage();
    });
    Wire(m_nextStageButton, [] {
        if (GameFlow* game = Seam<GameFlow>::Get())
            game->NextStage();
    });
    Wire(m_gameStartButton, [this] {
        // The stage is loaded a frame after the lobby shows; a press before that starts nothing.
        GameFlow* game = Seam<GameFlow>::Get();
        if (!game || !game->CurrentStage())
            return;
        // A level of a book the player has not the stars for says so, and starts nothing.
        switch (game->LockOf(game->CurrentStageNo())) {
            case GameFlow::LevelLock::Open:
                game->StageStart();
                return;
            case GameFlow::LevelLock::BookLocked:
                SetPopup(UIPopup::BookUnlockError);
                return;
            case GameFlow::LevelLock::NoLevel:
            case GameFlow::LevelLock::PastFurthest:
                return;
        }
    });
    Wire(m_resetButton, [this] { SetPopup(UIPopup::StagePause); });
    Wire(m_fastForwardButton, [] {
        if (GameFlow* game = Seam<GameFlow>::Get())
            game->ToggleFastForward();
    });
    Wire(m_pencilButton, [this] { PencilButton(); });
    Wire(m_eraserButton, [this] { EraserButton(); });
    Wire(m_objectiveButton, [this] { SetPopup(UIPopup::Objective); });
    Wire(m_optionButton, [this] { SetPopup(UIPopup::Option); });
    Wire(m_skinButton, [this] { SetPopup(UIPopup::CharacterSkin); });
    Wire(m_penShopButton, [this] { SetPopup(UIPopup::Pen); });
    ClosePopup();
}

// ---- Popups

engine::Object* UIManager::PopupObject(UIPopup popup) const {
    // The cast lets one comparison cover both ends: a negative value becomes a huge unsigned index
    // and fails the size test too. An index in range with an unset reference also gives null.
    const auto i = static_cast<std::size_t>(ToInt(popup));
    return i < m_uiPopup.size() ? m_uiPopup[i].get() : nullptr;
}

// An object without a Popup component counts as missing too, since there would be nothing to
// receive OpenPopup.
bool UIManager::Missing(UIPopup popup) const {
    engine::Object* o = PopupObject(popup);
    return !o || !o->GetComponent<Popup>();
}

void UIManager::SetPopup(UIPopup popup) {
    SetPopup(popup, {});
}

void UIManager::SetPopup(UIPopup popup, const std::vector<int>& parameters) {
    // Recorded before the test below, so a request for a missing popup still counts.
    lastPopup = popup;
    ++setPopupCount;
    if (Missing(popup)) {
        engine::log::Info("UIManager: the {} popup is not there yet; nothing opens",
                          EnumName(popup));
        return;
    }
    // Shown only after the missing test; otherwise a request that opens nothing would leave the
    // background up with no popup over it.
    Show(m_popupBG, true);
    // Missing has just proved that the object exists, so it needs no null test here.
    engine::Object* o = PopupObject(popup);
    o->SetActive(true);  // the popup's set-up runs here on its first opening
    if (Popup* p = o->GetComponent<Popup>())
        p->OpenPopup(parameters);
}

// Hides one popup and leaves closePopupCount alone. The background stays while another popup is
// active: with Loading open over Option, closing Loading finds Option still active and returns
// early, and closing Option then hides the background.
void UIManager::ClosePopup(UIPopup popup) {
    Show(PopupObject(popup), false);
    if (hasResult && popup == resultPopup)
        hasResult = false;
    for (const auto& entry : m_uiPopup)
        if (engine::Object* o = entry.get(); o && o->activeSelf())
            return;
    Show(m_popupBG, false);
}

void UIManager::ClosePopup() {
    ++closePopupCount;
    hasResult = false;
    for (const auto& entry : m_uiPopup)
        Show(entry.get(), false);
    Show(m_popupBG, false);
}

// Reads the object's own active flag, not lastPopup, which keeps its value after the popup is
// closed.
bool UIManager::IsOpenPopup(UIPopup popup) const {
    engine::Object* o = PopupObject(popup);
    return o && o->activeSelf();
}

void UIManager::StageResult(UIPopup popup, int reward, int times, int stars) {
    // Selects the bool overload, which hides the timer; SetCountdown(0) would select the int
    // overload and only write a number.
    SetCountdown(false);
    ClosePopup();
    // Must come after ClosePopup, which clears hasResult.
    hasResult = true;
    resultPopup = popup;
    resultReward = reward;
    resultTimes = times;
    resultStars = stars;
    SetPopup(popup, {reward, times, stars});
    InStageButtonActive(false);
}

// ---- Screens

void UIManager::SetUIRoot(UIRoot value) {
    // Hides all three roots first, then shows what the screen needs. In game that is the play
    // root, plus the tools unless the stage is a tutorial; any other value is treated as the
    // lobby, which shows its own root and the tools.
    root = value;
    Show(m_playObjectRoot, false);
    Show(m_lobbyObjectRoot, false);
    Show(m_toolObjectRoot, false);
    GameFlow* game = Seam<GameFlow>::Get();
    const bool tutorial = game && game->TutorialStage();
    if (value == UIRoot::inGame) {
        Show(m_playObjectRoot, true);
        InStageButtonActive(true);
        Show(m_toolObjectRoot, !tutorial);
        return;
    }
    Show(m_lobbyObjectRoot, true);
    Show(m_toolObjectRoot, true);
    // Both tools go back to their start scale, which also stops a pulse still running from the
    // stage.
    if (auto* t = On<TweenScale>(m_pencilButton))
        t->SetStartPosition();
    if (auto* t = On<TweenScale>(m_eraserButton))
        t->SetStartPosition();

    UserDataManager* save = UserDataManager::instance();
    DataManager* tables = DataManager::instance();
    if (tutorial || !save || !tables)
        return;
    // In both conditions the First... call stands last, so short-circuiting leaves it unasked
    // until the popup exists and the gold suffices. Moving it forward could use up the first-time
    // opening without showing the shop.
    const int gold = save->GetGold();
    // The first-time openings wait for the shops' popups: a flag is only spent on a shown shop.
    if (save->IsOpenCharacterShop() && !Missing(UIPopup::Pen) && gold >= tables->PenRoulette() &&
        !IsOpenPopup(UIPopup::CharacterSkin) && save->FirstPenShop()) {
        if (IsOpenPopup(UIPopup::InternetError))
            ClosePopup(UIPopup::InternetError);
        SetPopup(UIPopup::Pen);
    }
    // Tested independently of the pen shop, so one call can open both; the skin shop then opens
    // second and is the one left in lastPopup.
    if (!Missing(UIPopup::CharacterSkin) && gold >= tables->CharacterRoulette() &&
        save->FirstCharacterShop())
        SetPopup(UIPopup::CharacterSkin);
}

// Prepares the in-game display for a stage: chosen tool, tool scales, stars and bundle labels.
// Unlike the button handlers it ignores whether LineFactory accepted the tool, so the selected
// button pulses either way.
void UIManager::Reset(bool pencil) {
    pencilStart = pencil;
    if (LineFactory* lines = LineFactory::instance()) {
        if (pencil)
            lines->SetPencil();
        else
            lines->SetEraser();
    }
    auto* selected = On<TweenScale>(pencil ? m_pencilButton : m_eraserButton);
    auto* other = On<TweenScale>(pencil ? m_eraserButton : m_pencilButton);
    if (other)
        other->SetStartPosition();
    if (selected) {
        selected->SetStartPosition();
        selected->Play();
    }
    // Also brings shownStars to 0, so the stars lit in the new stage pulse again.
    SetStar(0);
    DataManager* tables = DataManager::instance();
    GameFlow* game = Seam<GameFlow>::Get();
    if (tables && game) {
        // The two labels show this bundle and the one after it: bundle 3 gives 3 and 4.
        const int bundle = tables->GetStageBundle(CurrentStageType(), game->CurrentStageNo());
        SetText(m_currentStage, bundle);
        SetText(m_nextStage, bundle + 1);
    }
}

void UIManager::InStageButtonActive(bool active) {
    Show(m_resetButton, active);
    Show(m_fastForwardButton, active);
}

void UIManager::RefreshFastForward(bool on) {
    // Off means plain white, so a normal colour given to this button by the layout is replaced at
    // the first call.
    if (engine::ui::Button* button = m_fastForwardButton.get())
        button->normalColor = on ? FAST_FORWARD_ON : engine::Color::White();
}

// Only icons that were dark before the call pulse. With shownStars 1 and star 3, icon 0 stays lit
// without a pulse, since 0 is below 1, while icons 1 and 2 start theirs. Repeating the same value
// therefore animates nothing.
void UIManager::SetStar(int star) {
    for (std::size_t i = 0; i < m_currentStar.size(); ++i) {
        engine::ui::Image* image = m_currentStar[i].get();
        if (!image)
            continue;
        const bool lit = static_cast<int>(i) < star;
        image->object().SetActive(lit);
        if (auto* pulse = image->GetComponent<TweenScale>()) {
            if (lit && static_cast<int>(i) >= shownStars) {
                pulse->SetStartPosition();
                pulse->Play();
            } else if (!lit) {
                pulse->SetEndPosition();  // at rest for the next time it lights
            }
        }
    }
    shownStars = star;
}

// Fills the gauges of the current bundle: full before the current stage, the given value at it,
// empty after it. For stage 12 in a bundle that starts at 10, at is 2, so gauges 0 and 1 are full,
// gauge 2 takes the value and later ones are empty.
void UIManager::SetStageProgress(float value) {
    stageProgress = value;
    DataManager* tables = DataManager::instance();
    GameFlow* game = Seam<GameFlow>::Get();
    if (!tables || !game)
        return;
    const int s = game->CurrentStageNo();
    const int b = tables->GetStageBundle(CurrentStageType(), s);
    const int f = tables->GetStageBundleFirstStage(CurrentStageType(), s, b);
    const int at = s - f;
    for (std::size_t i = 0; i < m_stageProgress.size(); ++i)
        if (engine::ui::Image* gauge = m_stageProgress[i].get())
            gauge->fillAmount = static_cast<int>(i) < at ? 1.0f : 0.0f;
    // The layout may hold fewer gauges than the bundle has stages, and a negative offset would
    // become a huge index, so both ends are tested before the cast.
    if (at >= 0 && at < static_cast<int>(m_stageProgress.size()))
        if (engine::ui::Image* gauge = m_stageProgress[static_cast<std::size_t>(at)].get())
            gauge->fillAmount = value;
}

void UIManager::RefreshStar() {
    ++refreshStarCount;
    if (UserDataManager* save = UserDataManager::instance())
        SetText(m_currentStarText, save->GetStar());
}

// With effect, the change since the last refresh floats beside the total. Going from 100 to 250
// plays the gold sound and shows "+150"; going from 250 to 200 shows "-50" silently, the minus
// coming from the number itself. prevGold starts at 0, so a first call with effect shows the whole
// balance as a gain.
void UIManager::RefreshGold(bool effect) {
    ++refreshGoldCount;
    UserDataManager* save = UserDataManager::instance();
    if (!save)
        return;
    const int gold = save->GetGold();
    if (gold != prevGold && effect) {
        const int difference = gold - prevGold;
        if (difference > 0)
            GameSounds::Gold();
        SetText(m_addCoinText,
                difference > 0 ? fmt::format("+{}", difference) : fmt::format("{}", difference));
        if (engine::ui::Text* label = m_addCoinText.get())
            if (auto* fade = label->GetComponent<TweenAlpha>())
                fade->Play();
    }
    // Updated without effect as well, so a quiet refresh absorbs its change and the next floating
    // number covers only what came later.
    prevGold = gold;
    SetText(m_currentCoinText, gold);
}

void UIManager::SetCountdown(bool enable) {
    countdownShown = enable;
    engine::Object* timer = m_timerObject.get();
    if (!timer)
        return;
    // The slide is put back to its start before the object is activated, so the timer does not
    // appear at the place where its last run ended.
    if (auto* slide = timer->GetComponent<TweenPosition>()) {
        slide->SetStartPosition();
        slide->Play();
    }
    timer->SetActive(enable);
}

void UIManager::SetCountdown(int number) {
    countdownNumber = number;
    SetText(m_countDown, number);
}

void UIManager::SetDoubleButton(bool enable) {
    doubleButton = enable;
    Show(m_moreHumanButton, enable);
}

void UIManager::SetPrefabName(const std::string& text) {
    prefabName = text;
    SetText(m_prefabName, text);
}

void UIManager::RefreshUIPencil() {
    engine::ui::Image* image = m_pencilIcon.get();
    // With no separate icon, the picture goes on the button's own image.
    if (!image && m_pencilButton.get())
        image = m_pencilButton->GetComponent<engine::ui::Image>();
    UserDataManager* save = UserDataManager::instance();
    PenManager* pens = PenManager::instance();
    if (!image || !save || !pens)
        return;
    // With no sprite for the selected pen, the old picture stays.
    if (auto sprite = pens->GetPenUISprite(static_cast<PenType>(save->GetSelectPen()))) {
        image->SetAtlas(sprite->atlas);
        image->SetSpriteByName(sprite->name);
    }
}

void UIManager::RetryAlarm(bool enable) {
    retryAlarm = enable;
    auto* pulse = On<TweenColor>(m_resetButton);
    if (!pulse)
        return;
    // Whether the pulse repeats depends on the loop type set in the tween; switching off stops it
    // and restores the start colour.
    if (enable)
        pulse->Play();
    else
        pulse->SetStartPosition();
}

namespace {

// A shop's red dot: shown when at least one of its `count` entries can be bought now.
template <typename CanBuy>
void ShowBuyAlarm(engine::Object* dot, int count, CanBuy canBuy) {
    // Hidden first, so a count of 0 or no match leaves the dot off; the first match ends the
    // search.
    Show(dot, false);
    for (int i = 0; i < count; ++i)
        if (canBuy(i)) {
            Show(dot, true);
            return;
        }
}

}  // namespace

// Each character is compared with its own price. Owned characters and those with a negative shopNo
// never light the dot, and without tables or save no entry passes.
void UIManager::CheckCharacterAlarm() {
    UserDataManager* save = UserDataManager::instance();
    DataManager* tables = DataManager::instance();
    ShowBuyAlarm(m_characterBuyAlarm.get(), EnumCount<CharacterType>(), [&](int i) {
        const CharacterData* info =
            tables ? tables->GetCharacterInfo(static_cast<CharacterType>(i)) : nullptr;
        return save && info && info->shopNo >= 0 && !save->IsGetCharacter(i) &&
               save->GetGold() >= info->price;
    });
}

// Unlike the characters, all pens share one price, PenRoulette. Reading it through tables needs no
// further test, because info is non-null only when tables is.
void UIManager::CheckPenAlarm() {
    UserDataManager* save = UserDataManager::instance();
    DataManager* tables = DataManager::instance();
    ShowBuyAlarm(m_penBuyAlarm.get(), EnumCount<PenType>(), [&](int i) {
        const PenData* info = tables ? tables->GetPenInfo(static_cast<PenType>(i)) : nullptr;
        return save && info && info->shopNo >= 0 && !save->IsGetPen(i) &&
               save->GetGold() >= tables->PenRoulette();
    });
}

void UIManager::CheckObjectiveAlarm() {
    UserDataManager* save = UserDataManager::instance();
    DataManager* tables = DataManager::instance();
    Show(m_objectiveAlarm, save && tables && objectives::AnyClaimable(*tables, *save));
}

// ---- The flows behind the buttons

void UIManager::MoreHuman() {
    // Hidden before the request, so a second press cannot start another video while this one is
    // pending.
    Show(m_moreHumanButton, false);
    doubleButton = false;
    SetTimeScale(0.0f);
    SetPopup(UIPopup::Loading);
    if (LineFactory* lines = LineFactory::instance())
        lines->GameStop();
    // The callback undoes the pause for every result, and only a result of 1 also pays out. It
    // must therefore run exactly once whatever happens: here nothing else restores the time scale,
    // restarts the lines or closes Loading. It captures nothing, since the answer may come much
    // later.
    ShowRewardVideo(AdsType::TripleHuman, [](int result) {
        if (result == 1)
            if (GameFlow* game = Seam<GameFlow>::Get())
                game->DoubleHuman();
        const GameFlow* g = Seam<GameFlow>::Get();
        // GameFlow is asked for the scale, because play need not have been running at 1.
        SetTimeScale(g ? g->PlayTimeScale() : 1.0f);
        if (LineFactory* lines = LineFactory::instance())
            lines->GameStart();
        if (UIManager* ui = UIManager::instance())
            ui->ClosePopup(UIPopup::Loading);
    });
}

// If LineFactory refuses the pencil, neither button changes, so the scales keep showing the tool
// in use. EraserButton mirrors this.
void UIManager::PencilButton() {
    LineFactory* lines = LineFactory::instance();
    if (!lines || !lines->SetPencil())
        return;
    if (auto* t = On<TweenScale>(m_pencilButton))
        t->Play();
    if (auto* t = On<TweenScale>(m_eraserButton))
        t->SetStartPosition();
}

void UIManager::EraserButton() {
    LineFactory* lines = LineFactory::instance();
    if (!lines || !lines->SetEraser())
        return;
    if (auto* t = On<TweenScale>(m_pencilButton))
        t->SetStartPosition();
    if (auto* t = On<TweenScale>(m_eraserButton))
        t->Play();
}

// Wraps the caller's callback, then hands it to rewardVideo if set, else to the ad manager. The
// old callback is moved into the lambda before the assignment replaces it, and may be empty, hence
// the test on inner.
void UIManager::ShowRewardVideo(AdsType type, std::function<void(int)> callback) {
    // A video watched to the end counts for the objectives, whatever it pays, and may have
    // reached one: the lobby's red dot says so at once.
    callback = [inner = std::move(callback)](int result) {
        // The objective is credited before the caller's part runs, so inner already sees the
        // updated count.
        if (result == 1) {
            if (UserDataManager* save = UserDataManager::instance())
                save->AddVideoWatched();
            if (UIManager* ui = UIManager::IsInstance() ? UIManager::instance() : nullptr)
                ui->CheckObjectiveAlarm();
        }
        if (inner)
            inner(result);
    };
    if (rewardVideo) {
        rewardVideo(type, std::move(callback));
        return;
    }
    if (AdManager* ads = AdManager::instance()) {
        ads->ShowRewardVideo(type, std::move(callback));
        return;
    }
    // With no ad service the result is 0 at once, inside this call: MoreHuman then pauses, opens
    // Loading and undoes both before it returns.
    if (callback)
        callback(0);
}
