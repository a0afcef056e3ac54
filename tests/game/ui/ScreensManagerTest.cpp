// The UI manager's own rules on the real layout: the popups' background, the gold difference,
// the bundle gauges, the first-time shop openings and the tool buttons.
#include "tests/game/ui/ScreensKit.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/drawing/LineFactory.h"
#include "game/tables/DataManager.h"
#include "game/ui/Popup.h"
#include "game/ui/Tweens.h"

namespace screens_test {
namespace {

// ClosePopup has two forms: with an id it closes that one popup, and without one it hides them
// all. The background must follow the set of open popups, not the latest call.
TEST_F(ScreensTest, TheBackgroundStaysWhileAnyPopupIsOpen) {
    StartGame();
    EnterLobby(2, 0);
    ui->ClosePopup();
    EXPECT_FALSE(Shown("PopupBG")) << "closing all with nothing open only hides the background";

    // Two popups are open at once here, the result and Loading on top of it. Closing Loading must
    // leave the background up for the one still below.
    ui->StageResult(UIPopup::StageFail, 10, 2);
    ui->SetPopup(UIPopup::Loading);
    EXPECT_TRUE(Shown(LOADING));
    ui->ClosePopup(UIPopup::Loading);
    EXPECT_FALSE(Shown(LOADING));
    EXPECT_TRUE(Shown("PopupBG")) << "the result popup is still open";
    ui->ClosePopup(UIPopup::StageFail);
    EXPECT_FALSE(Shown("PopupBG")) << "the last popup took the background with it";

    // Closing all runs no popup's own Close: the pause popup leaves the time scale alone.
    Tap(START);
    // Restart opens the pause popup, which stops time by setting the scale to 0. The argument-free
    // close below hides the popup but does not start time again.
    Tap("SafeArea/Play/RestartButton");
    ASSERT_EQ(scene->time.timeScale, 0.0f);
    ui->ClosePopup();
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StagePause));
    EXPECT_EQ(scene->time.timeScale, 0.0f);
    scene->time.timeScale = 1.0f;
}

TEST_F(ScreensTest, WiringAgainReplacesTheButtonsActions) {
    StartGame();
    EnterLobby(2, 0);
    // If Init added listeners instead of replacing them, the count would rise above 1 and one tap
    // would run the start action several times.
    ui->Init();
    ui->Init();
    EXPECT_EQ(Get<engine::ui::Button>(START)->onClick.listenerCount(), 1);
    Tap(START);
    EXPECT_EQ(ui->root, UIRoot::inGame);
}

TEST_F(ScreensTest, AMissingPopupSaysSoAndOpensNothing) {
    StartGame();
    EnterLobby(2, 0);
    // The capture has to exist before SetPopup runs, or the message would be missed.
    engine::log::Capture log;
    // The objective-complete popup is the one the layout does not hold.
    ui->SetPopup(UIPopup::ObjectiveComplete);
    EXPECT_EQ(log.Count("the ObjectiveComplete popup is not there yet", engine::log::Level::Info),
              1);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::ObjectiveComplete));
    EXPECT_FALSE(Shown("PopupBG"));
}

TEST_F(ScreensTest, GoldShowsItsDifferenceWithTheSign) {
    StartGame();
    EnterLobby(2, 1000);
    // Takes 1000 as the amount last shown, so later refreshes have a known value to compare with.
    ui->RefreshGold(false);
    auto* fade = Get<TweenAlpha>("SafeArea/Lobby/AddGold");
    ASSERT_NE(fade, nullptr);
    // The fade is switched off by hand so that finding it enabled later proves that RefreshGold
    // restarted it. Unchanged gold must leave both the text and the fade alone.
    fade->SetEnabled(false);
    const std::string before = TextOf("SafeArea/Lobby/AddGold");

    ui->RefreshGold(true);  // unchanged gold
    EXPECT_EQ(TextOf("SafeArea/Lobby/AddGold"), before);
    EXPECT_FALSE(fade->enabled());

    ASSERT_TRUE(save->UseGold(200));
    ui->RefreshGold(true);
    EXPECT_EQ(TextOf("SafeArea/Lobby/AddGold"), "-200");
    EXPECT_EQ(TextOf("SafeArea/Lobby/Gold/Amount"), "800");
    EXPECT_TRUE(fade->enabled());
    EXPECT_FALSE(fade->reverse);
    // No frame has run since the refresh, so a current time of 0 and a forward direction show that
    // the fade starts again from its beginning.
    EXPECT_EQ(fade->curTime, 0.0f);

    // The difference is taken from the amount last shown, 800, so this reads +50. Measured from
    // the first 1000 it would be -150.
    save->AddGold(50);
    ui->RefreshGold(true);
    EXPECT_EQ(TextOf("SafeArea/Lobby/AddGold"), "+50");
    EXPECT_EQ(TextOf("SafeArea/Lobby/Gold/Amount"), "850");
}

TEST_F(ScreensTest, ProgressFillsTheBundlesGauges) {
    StartGame();
    EnterLobby(2, 0);
    // Levels 6, 7 and 8 of stage type 0 make one bundle: level 8 is its third stage.
    DataManager* tables = DataManager::instance();
    ASSERT_EQ(tables->GetStageBundle(0, 6), tables->GetStageBundle(0, 8));
    ASSERT_NE(tables->GetStageBundle(0, 5), tables->GetStageBundle(0, 6));
    // Writes the field directly instead of calling SetStage, and runs no frame, so the gauges
    // depend on this number and the progress passed next.
    game->m_currentStage = 8;
    ui->SetStageProgress(0.5f);
    std::vector<float> fills;
    for (int i = 0; i < 4; ++i)
        fills.push_back(Get<engine::ui::Image>("SafeArea/Play/Bundle/Gauges/Gauge" +
                                               std::to_string(i) + "/Fill")
                            ->fillAmount);
    // Stages 6 and 7 lie before the current one and are full, stage 8 shows the 0.5 passed in, and
    // the fourth gauge has no stage in this bundle and stays empty.
    EXPECT_EQ(fills, (std::vector<float>{1.0f, 1.0f, 0.5f, 0.0f}));
}

TEST_F(ScreensTest, TheShopsOpenByThemselvesOnceEachOnLaterLobbyVisits) {
    StartGame();
    EnterLobby(2, 5000);  // the first lobby visit of a rich player
    std::vector<std::pair<bool, bool>> visits;
    for (int visit = 0; visit < 3; ++visit) {
        // Visit 0 is the one EnterLobby has already made. Entering the lobby again on that pass
        // would count as a second visit and shift the expected order.
        if (visit > 0)
            ui->SetUIRoot(UIRoot::lobby);
        visits.emplace_back(ui->IsOpenPopup(UIPopup::CharacterSkin), ui->IsOpenPopup(UIPopup::Pen));
        // Needed between visits: a character shop left open would hold the pen shop back on the
        // next one.
        ui->ClosePopup();
    }
    EXPECT_EQ(visits,
              (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}))
        << "first the character shop alone, then the pen shop, then neither";
}

TEST_F(ScreensTest, ThePenShopWaitsWhileTheCharacterShopIsOpen) {
    StartGame();
    EnterLobby(2, 5000);
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::CharacterSkin)) << "the first visit shows it";
    // Enters the lobby again with the character shop still open. The pen shop must neither open
    // nor use up its single showing, so that it can still appear after the close below.
    ui->SetUIRoot(UIRoot::lobby);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Pen));
    EXPECT_FALSE(save->GetUserData().firstPen) << "the pen shop's one-time flag is kept";
    ui->ClosePopup();
    ui->SetUIRoot(UIRoot::lobby);
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::Pen));
}

TEST_F(ScreensTest, TheFirstTimeShopsDoNotSpendTheirFlagsWhileTheShopsAreMissing) {
    StartGame();
    // A layout without the shops' popups.
    ui->m_uiPopup[static_cast<std::size_t>(ToInt(UIPopup::CharacterSkin))] = nullptr;
    // Both entries are emptied before EnterLobby, because the lobby visit is what would open the
    // shops. The 5000 gold rules out a lack of money as the reason the flags stay unset.
    ui->m_uiPopup[static_cast<std::size_t>(ToInt(UIPopup::Pen))] = nullptr;
    EnterLobby(2, 5000);
    ui->SetUIRoot(UIRoot::lobby);
    EXPECT_FALSE(save->GetUserData().firstCharacter);
    EXPECT_FALSE(save->GetUserData().firstPen);
}

TEST_F(ScreensTest, TheRedDotsFollowGoldAndWhatIsOwned) {
    StartGame();
    EnterLobby(2, 0);
    const std::string skins = "SafeArea/Lobby/Buttons/SkinButton/Alert";
    const std::string pens = "SafeArea/Lobby/Buttons/PenShopButton/Alert";
    // Each change of gold re-checks the dots through the save manager's callbacks.
    EXPECT_TRUE(Shown(skins)) << "characters sold for a video are always within reach";
    EXPECT_FALSE(Shown(pens));
    save->AddGold(800);  // the roulette's price
    EXPECT_TRUE(Shown(pens));
    // 800 - 301 leaves 499, below the roulette's 800, so the pen dot goes out again.
    ASSERT_TRUE(save->UseGold(301));
    EXPECT_FALSE(Shown(pens));

    // Pants and corgi are taken so that no character sold for a video keeps the dot lit. From here
    // on gold alone decides it.
    save->AddNewCharacter(ToInt(CharacterType::pants));
    save->AddNewCharacter(ToInt(CharacterType::corgi));
    // Adding zero keeps the gold at 499 but still runs the gold callbacks, which makes the dot
    // take the two new characters into account.
    save->AddGold(0);
    EXPECT_FALSE(Shown(skins)) << "499 gold buys no character";
    save->AddGold(101);
    EXPECT_TRUE(Shown(skins)) << "600 buys the stick man";
}

TEST_F(ScreensTest, TheTutorialHidesTheTools) {
    StartGame();  // a new player: the first stage starts by itself
    EXPECT_EQ(ui->root, UIRoot::inGame);
    EXPECT_TRUE(Shown(PLAY));
    EXPECT_FALSE(Shown("SafeArea/Tools"));
    EXPECT_FALSE(Shown(LOBBY));
}

TEST_F(ScreensTest, TheToolButtonsMarkTheSelectedTool) {
    StartGame();
    EnterLobby(2, 0);
    Tap(START);
    auto* pencil = Get<TweenScale>("SafeArea/Tools/Pencil");
    auto* eraser = Get<TweenScale>("SafeArea/Tools/Eraser");
    ASSERT_TRUE(pencil && eraser);
    LineFactory* lines = LineFactory::instance();
    ASSERT_TRUE(lines->IsPencil()) << "stage 2 starts with the pencil";
    // Half a second is 30 frames, enough for the growing tween to end and disable itself.
    // Otherwise the next check could not tell a finished tween from one started by the tap.
    RunSeconds(0.5);
    ASSERT_FALSE(pencil->enabled());
    const engine::Vector3 grown = Find("SafeArea/Tools/Pencil")->transform().localScale();
    EXPECT_FLOAT_EQ(grown.x, 1.2f) << "the selected tool is shown larger";

    Tap("SafeArea/Tools/Pencil");  // already the pencil: nothing changes
    EXPECT_FALSE(pencil->enabled());
    EXPECT_FALSE(eraser->enabled());
    EXPECT_FLOAT_EQ(Find("SafeArea/Tools/Pencil")->transform().localScale().x, 1.2f);

    Tap("SafeArea/Tools/Eraser");
    EXPECT_FALSE(lines->IsPencil());
    // Read right after the tap, with no further wait: the tool left behind drops to normal size at
    // once, while the chosen one needs the time below to grow.
    EXPECT_FLOAT_EQ(Find("SafeArea/Tools/Pencil")->transform().localScale().x, 1.0f);
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(Find("SafeArea/Tools/Eraser")->transform().localScale().x, 1.2f);
}

TEST_F(ScreensTest, TheRetryAlarmPulsesTheRestartButtonUntilSwitchedOff) {
    StartGame();
    EnterLobby(2, 0);
    Tap(START);
    auto* pulse = Get<TweenColor>("SafeArea/Play/RestartButton");
    ASSERT_NE(pulse, nullptr);
    EXPECT_FALSE(pulse->enabled());
    RunSeconds(10.2);  // the stage's retry alarm is 10 s
    EXPECT_TRUE(ui->retryAlarm);
    // The flag alone does not prove a lasting pulse, so another 78 frames pass before the tween is
    // checked.
    RunSeconds(1.3);
    EXPECT_TRUE(pulse->enabled()) << "it keeps pulsing";
    // Switching off must also put the start colour back, since a tween stopped midway would leave
    // the button tinted.
    ui->RetryAlarm(false);
    EXPECT_FALSE(pulse->enabled());
    EXPECT_EQ(Get<engine::ui::Image>("SafeArea/Play/RestartButton")->color, pulse->startColor);
}

}  // namespace
}  // namespace screens_test
