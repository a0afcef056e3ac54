/*
 * Ties the names used in UI layouts to the game's component classes and their fields, so that a
 * layout can create the components and fill them in. One entry function registers the UI manager,
 * the popups, the tweens and the widgets in turn, and passes the same registry on for the shop and
 * stage components. Each registration pairs a name with a function that lists key strings and
 * member pointers; small templates add the groups of fields that several classes share. The keys
 * are plain strings independent of the C++ names, so renaming a member does not rename its key,
 * while changing a key leaves existing layouts with the old one.
 */
#include "game/ui/UiComponents.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/Popup.h"
#include "game/ui/Tweens.h"
#include "game/ui/UIManager.h"
#include "game/ui/Widgets.h"

namespace {

// The spellings a layout uses for a tween's loop type. One table serves both looping tweens, so a
// new TweenLoop value needs a single new entry here.
const std::vector<std::pair<std::string, TweenLoop>> LOOP_NAMES = {
    {"once", TweenLoop::once}, {"pingpong", TweenLoop::pingpong}, {"loop", TweenLoop::loop}};

// Adds the clock fields by member name, not through a base class, because TweenAlpha declares its
// own and does not derive from TweenBase. Since curTime is a field, a layout can start a tween
// partway: with time 2, curTime 0.5 and the default linear curve, the blend begins at 0.25, so a
// scale from 1 to 2 starts at 1.25. A reversed run needs curTime above 0, as it ends on reaching
// 0.
template <typename T>
void AddClock(engine::FieldList<T>& f) {
    f.Add("time", &T::time)
        .Add("animationCurve", &T::animationCurve)
        .Add("curTime", &T::curTime)
        .Add("reverse", &T::reverse);
}

// The fields that the clear and fail popups have in common. Any type passed here must have all six
// members under these names, or the template does not compile.
template <typename T>
void AddResult(engine::FieldList<T>& f) {
    f.Add("buttonClose", &T::buttonClose)
        .Add("textReward", &T::textReward)
        .Add("textADReward", &T::textADReward)
        .Add("textADGoldReward", &T::textADGoldReward)
        .Add("goldReward", &T::goldReward)
        .Add("adBonusGoldButton", &T::adBonusGoldButton);
}

// For popups whose only layout field is the close button. The name is passed separately because
// the template cannot derive it from T, so the two must be kept in step by hand at each call.
template <typename T>
void RegisterPlain(engine::ComponentRegistry& registry, const char* name) {
    registry.Register<T>(name,
                         [](engine::FieldList<T>& f) { f.Add("buttonClose", &T::buttonClose); });
}

}  // namespace

// The single entry point: a caller needs only this call, since the shop and stage components are
// registered from inside it. A new component class needs its own entry here or there before a
// layout can name it.
void RegisterGameUiComponents(engine::ComponentRegistry& registry) {
    registry.Register<UIManager>("UIManager", [](engine::FieldList<UIManager>& f) {
        // Only the layout's references are listed. Run-time state such as prevGold, the last
        // result and rewardVideo is left out and starts from the defaults in the class. The order
        // of entries inside m_uiPopup matters, because the position is the UIPopup value used to
        // look a popup up.
        f.Add("m_playObjectRoot", &UIManager::m_playObjectRoot)
            .Add("m_lobbyObjectRoot", &UIManager::m_lobbyObjectRoot)
            .Add("m_toolObjectRoot", &UIManager::m_toolObjectRoot)
            .Add("m_uiPopup", &UIManager::m_uiPopup)
            .Add("m_popupBG", &UIManager::m_popupBG)
            .Add("m_objectiveButton", &UIManager::m_objectiveButton)
            .Add("m_skinButton", &UIManager::m_skinButton)
            .Add("m_penShopButton", &UIManager::m_penShopButton)
            .Add("m_optionButton", &UIManager::m_optionButton)
            .Add("m_gameStartButton", &UIManager::m_gameStartButton)
            .Add("m_currentStarText", &UIManager::m_currentStarText)
            .Add("m_currentCoinText", &UIManager::m_currentCoinText)
            .Add("m_addCoinText", &UIManager::m_addCoinText)
            .Add("m_prefabName", &UIManager::m_prefabName)
            .Add("m_timerObject", &UIManager::m_timerObject)
            .Add("m_countDown", &UIManager::m_countDown)
            .Add("m_stageButton", &UIManager::m_stageButton)
            .Add("m_moreHumanButton", &UIManager::m_moreHumanButton)
            .Add("m_prevStageButton", &UIManager::m_prevStageButton)
            .Add("m_nextStageButton", &UIManager::m_nextStageButton)
            .Add("m_resetButton", &UIManager::m_resetButton)
            .Add("m_fastForwardButton", &UIManager::m_fastForwardButton)
            .Add("m_stageProgress", &UIManager::m_stageProgress)
            .Add("m_currentStage", &UIManager::m_currentStage)
            .Add("m_nextStage", &UIManager::m_nextStage)
            .Add("m_currentStar", &UIManager::m_currentStar)
            .Add("m_pencilButton", &UIManager::m_pencilButton)
            .Add("m_eraserButton", &UIManager::m_eraserButton)
            .Add("m_pencilIcon", &UIManager::m_pencilIcon)
            .Add("m_characterBuyAlarm", &UIManager::m_characterBuyAlarm)
            .Add("m_penBuyAlarm", &UIManager::m_penBuyAlarm)
            .Add("m_objectiveAlarm", &UIManager::m_objectiveAlarm);
    });

    // Popups.
    registry.Register<Popup_StageClear>(
        "Popup_StageClear", [](engine::FieldList<Popup_StageClear>& f) {
            // The shared result fields come first, then those only the clear popup has, among them
            // the star icons and their timing.
            AddResult(f);
            f.Add("adBonusGoldNextButton", &Popup_StageClear::adBonusGoldNextButton)
                .Add("stars", &Popup_StageClear::stars)
                .Add("starDelay", &Popup_StageClear::starDelay)
                .Add("starInterval", &Popup_StageClear::starInterval);
        });
    registry.Register<Popup_StageFail>("Popup_StageFail",
                                       [](engine::FieldList<Popup_StageFail>& f) {
                                           // The same shared set as the clear popup, but with a
                                           // home button and no star fields; StageResult still
                                           // passes a star count to whichever popup it opens.
                                           AddResult(f);
                                           f.Add("homeButton", &Popup_StageFail::homeButton);
                                       });
    registry.Register<Popup_StageFailAdRetry>(
        "Popup_StageFailAdRetry", [](engine::FieldList<Popup_StageFailAdRetry>& f) {
            // Lists buttonClose itself, because AddResult would also demand the reward fields and
            // this popup registers a countdown and an ad button instead.
            f.Add("buttonClose", &Popup_StageFailAdRetry::buttonClose)
                .Add("countTime", &Popup_StageFailAdRetry::countTime)
                .Add("timeText", &Popup_StageFailAdRetry::timeText)
                .Add("adButton", &Popup_StageFailAdRetry::adButton);
        });
    registry.Register<Popup_Pause>("Popup_Pause", [](engine::FieldList<Popup_Pause>& f) {
        f.Add("buttonClose", &Popup_Pause::buttonClose).Add("homeButton", &Popup_Pause::homeButton);
    });
    registry.Register<Popup_FailNovice>("Popup_FailNovice",
                                        [](engine::FieldList<Popup_FailNovice>& f) {
                                            f.Add("buttonClose", &Popup_FailNovice::buttonClose)
                                                .Add("retryButton", &Popup_FailNovice::retryButton);
                                        });
    registry.Register<Popup_Earning>("Popup_Earning", [](engine::FieldList<Popup_Earning>& f) {
        f.Add("buttonClose", &Popup_Earning::buttonClose)
            .Add("textCoin", &Popup_Earning::textCoin)
            .Add("textADCoin", &Popup_Earning::textADCoin);
    });
    // These three take nothing from the layout but their close button, so the short form is
    // enough.
    RegisterPlain<Popup_Loading>(registry, "Popup_Loading");
    RegisterPlain<Popup_InternetError>(registry, "Popup_InternetError");
    RegisterPlain<Popup_BookUnlockError>(registry, "Popup_BookUnlockError");
    // Passes the same registry on, so these names share one set with those registered here and
    // must not repeat them.
    RegisterShopAndStageUiComponents(registry);

    // Tweens.
    registry.Register<TweenAlpha>("TweenAlpha", [](engine::FieldList<TweenAlpha>& f) {
        // The color member is not offered to the layout, since the tween captures it from its
        // target on creation and a stored value would be overwritten.
        f.Add("target", &TweenAlpha::target);
        AddClock(f);
    });
    registry.Register<TweenColor>("TweenColor", [](engine::FieldList<TweenColor>& f) {
        // The key is loopType although the member is type. completeAction is absent from all the
        // tweens here, as it is a function that code sets at run time.
        f.AddEnum("loopType", &TweenColor::type, LOOP_NAMES)
            .Add("target", &TweenColor::target)
            .Add("startColor", &TweenColor::startColor)
            .Add("endColor", &TweenColor::endColor);
        AddClock(f);
    });
    registry.Register<TweenPosition>("TweenPosition", [](engine::FieldList<TweenPosition>& f) {
        // No loop type here: TweenPosition derives straight from TweenBase, whose LoopKind is
        // once, so it has no such member to fill.
        f.Add("rect", &TweenPosition::rect)
            .Add("startPosition", &TweenPosition::startPosition)
            .Add("endPosition", &TweenPosition::endPosition);
        AddClock(f);
    });
    registry.Register<TweenScale>("TweenScale", [](engine::FieldList<TweenScale>& f) {
        // The scales are two-dimensional; the tween sets the depth scale itself, so there is no
        // key for it.
        f.AddEnum("loopType", &TweenScale::type, LOOP_NAMES)
            .Add("rect", &TweenScale::rect)
            .Add("startScale", &TweenScale::startScale)
            .Add("endScale", &TweenScale::endScale);
        AddClock(f);
    });

    // Widgets.
    registry.Register<UIAnimation>("UIAnimation", [](engine::FieldList<UIAnimation>&) {});
    registry.Register<GaugeMask>(
        "GaugeMask", [](engine::FieldList<GaugeMask>& f) { f.Add("rect", &GaugeMask::rect); });
    registry.Register<Gauge>("Gauge", [](engine::FieldList<Gauge>& f) {
        // The key is m_stars, prefix included, unlike its neighbours; a layout must spell it
        // exactly so.
        f.Add("rect", &Gauge::rect)
            .Add("slider", &Gauge::slider)
            .Add("defaultLength", &Gauge::defaultLength)
            .Add("minValue", &Gauge::minValue)
            .Add("m_stars", &Gauge::m_stars);
    });
    registry.Register<Button_Upgrade>("Button_Upgrade", [](engine::FieldList<Button_Upgrade>& f) {
        f.Add("buttonUpgrade", &Button_Upgrade::buttonUpgrade)
            .Add("textCurrentLv", &Button_Upgrade::textCurrentLv)
            .Add("textCost", &Button_Upgrade::textCost);
    });
    registry.Register<Notch>("Notch", [](engine::FieldList<Notch>&) {});
    registry.Register<FieldBand>("FieldBand", [](engine::FieldList<FieldBand>& f) {
        f.Add("top", &FieldBand::top)
            .Add("lobbyBottom", &FieldBand::lobbyBottom)
            .Add("lobbyHeight", &FieldBand::lobbyHeight);
    });
    registry.Register<Tutorial>("Tutorial", [](engine::FieldList<Tutorial>&) {});
}
