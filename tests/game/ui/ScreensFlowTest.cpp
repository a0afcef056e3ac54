// What a player does on the game's screens, through the real layout and real taps: the lobby's
// start button, the result popups with their video bonus, continue and retry, the ad-retry
// offer, pause, and the extra-runners button.
#include "tests/game/ui/ScreensKit.h"

#include "engine/ui/Image.h"
#include "game/tables/DataManager.h"
#include "game/ui/Popup.h"
#include "game/ui/Tweens.h"

namespace screens_test {
namespace {

// Walks one player through a whole round on a single fixture: lobby, play, clear, video, next
// level. The steps build on each other, so every gold amount after the first includes the ones
// credited before it.
TEST_F(ScreensTest, LobbyStartClearBonusVideoAndContinueToTheNextLevel) {
    StartGame();
    EnterLobby(2, 1000);
    EXPECT_TRUE(Shown(LOBBY));
    EXPECT_FALSE(Shown(PLAY));
    EXPECT_EQ(TextOf("SafeArea/Lobby/Gold/Amount"), "1000");
    EXPECT_EQ(TextOf("SafeArea/Lobby/Stage/Name/Text"), "Stage 2");
    // A player with the price of a character meets the character shop once.
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::CharacterSkin));
    ui->ClosePopup();

    Tap(START);
    EXPECT_EQ(ui->root, UIRoot::inGame);
    EXPECT_TRUE(Shown(PLAY));
    EXPECT_FALSE(Shown(LOBBY));
    EXPECT_TRUE(Shown("SafeArea/Play/RestartButton"));
    EXPECT_TRUE(Shown("SafeArea/Tools/Pencil")) << "outside the tutorial the tools are shown";
    EXPECT_EQ(TextOf("SafeArea/Play/Bundle/Current/Number"), "2");
    EXPECT_EQ(TextOf("SafeArea/Play/Bundle/Next/Number"), "3");

    game->StageClear();
    // The result popup opens about three seconds after the clear. This stop after 60 frames looks
    // at the countdown while it still runs, and the 2.1 seconds below bring the total to 186
    // frames, just past the opening.
    RunSeconds(1.0);
    EXPECT_TRUE(Shown("SafeArea/Play/Timer")) << "the countdown is shown while clearing";
    RunSeconds(2.1);
    // Level 2 is a bundle of its own: its clear ends the bundle.
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::StageComplete));
    EXPECT_TRUE(Shown("PopupBG"));
    EXPECT_FALSE(Shown("SafeArea/Play/Timer"));
    EXPECT_FALSE(Shown("SafeArea/Play/RestartButton"));
    // A clear pays three times the stage's reward: 3 * 44 = 132 for level 2.
    const int reward = 3 * 44;
    // The multiplier is read from the manager instead of being fixed here, so the checks below
    // hold for whatever value the result was opened with. It must be above 0, or the bonus would
    // be 0 and a paid video would look the same as an unpaid one.
    const int times = ui->resultTimes;
    ASSERT_GT(times, 0);
    EXPECT_EQ(save->GetGold(), 1000 + reward) << "the base reward is credited on opening";
    EXPECT_EQ(TextOf(CLEAR + "/Panel/Reward/Amount"), std::to_string(reward));
    EXPECT_EQ(TextOf(CLEAR + "/Panel/BonusButton/Amount"), std::to_string(reward * times));
    EXPECT_FALSE(Shown(CLEAR + "/Panel/GoldReward"));

    // With this set, the scripted video answers inside the request, so the tap below returns with
    // the bonus already paid and nothing left in pendingVideo. It has to come after StartGame,
    // because OpenScene resets it.
    videoAnswer = 1;
    Tap(CLEAR + "/Panel/BonusButton");
    // Comparing the whole list also proves that the tap made exactly one request.
    ASSERT_EQ(videoTypes, std::vector<AdsType>{AdsType::BonusCoin});
    EXPECT_EQ(save->GetGold(), 1000 + reward + reward * times);
    EXPECT_TRUE(Shown(CLEAR + "/Panel/GoldReward"));
    EXPECT_EQ(TextOf(CLEAR + "/Panel/GoldReward/Amount"), std::to_string(reward * times));
    EXPECT_FALSE(Shown(CLEAR + "/Panel/BonusButton")) << "one try per opening";
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Loading));
    EXPECT_TRUE(Shown("PopupBG")) << "the result popup is still open";

    Tap(CLEAR + "/Panel/NextButton");
    Run(2);
    EXPECT_EQ(game->CurrentStageNo(), 3);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StageComplete));
    // The second lobby visit of a player with the roulette's price shows the pen shop once.
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::Pen));
    ui->ClosePopup();
    EXPECT_FALSE(Shown("PopupBG"));
    EXPECT_EQ(ui->root, UIRoot::lobby) << "level 3 starts a new bundle: the lobby shows";
    EXPECT_EQ(TextOf("SafeArea/Lobby/Stage/Name/Text"), "Stage 3");
    EXPECT_EQ(TextOf("SafeArea/Lobby/Gold/Amount"), std::to_string(save->GetGold()));
    // The label counts from the 1000 shown on the first lobby visit, so the base reward and the
    // bonus arrive together: with a multiplier of 2 that is 132 + 264 = "+396".
    EXPECT_EQ(TextOf("SafeArea/Lobby/AddGold"), "+" + std::to_string(reward + reward * times))
        << "the whole reward shows as one difference on the lobby's refresh";
}

// The counterpart of the level 2 clear above: the same wait and the same tripled reward, but the
// level after this one belongs to the same bundle, so a different popup must open.
TEST_F(ScreensTest, AClearInsideABundleShowsTheStepClearPopup) {
    StartGame();
    EnterLobby(3, 0);  // levels 3 and 4 make one bundle
    Tap(START);
    game->StageClear();
    RunSeconds(3.1);
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::StageStepClear));
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StageComplete));
    EXPECT_EQ(TextOf("Popups/StageStepClear/Panel/Title"), "WELL DONE");
    EXPECT_EQ(TextOf("Popups/StageStepClear/Panel/Reward/Amount"), std::to_string(3 * 46));
    EXPECT_EQ(save->GetGold(), 3 * 46);
}

// The video is left unanswered at first, so the popup can be examined in three states: before the
// request, while it is pending and after the answer. Only an answer of 1 pays; 0 and -1 must leave
// the gold alone.
TEST_F(ScreensTest, TheBonusVideoPaysOnlyWhenWatchedAndContinueWaitsForIt) {
    struct Case {
        int answer;
        bool paid;
    };
    // Each pass builds its own game and takes it down at the end, so gold, popups and recorded
    // videos do not leak from one answer into the next.
    for (Case c : {Case{1, true}, Case{0, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.answer);
        StartGame();
        EnterLobby(2, 0);
        Tap(START);
        // Opens the result directly, without playing to a clear, so the numbers are chosen here: a
        // reward of 300 times 2 offers a bonus of 600.
        ui->StageResult(UIPopup::StageComplete, 300, 2);
        EXPECT_EQ(save->GetGold(), 300);
        EXPECT_EQ(TextOf(CLEAR + "/Panel/Reward/Amount"), "300");
        EXPECT_EQ(TextOf(CLEAR + "/Panel/BonusButton/Amount"), "600");
        // The amount is already filled in at opening although its panel stays hidden; the panel
        // appears only once the bonus is paid.
        EXPECT_EQ(TextOf(CLEAR + "/Panel/GoldReward/Amount"), "600");

        // videoAnswer is unset here, so the callback is kept in pendingVideo until AnswerVideo is
        // called below.
        Tap(CLEAR + "/Panel/BonusButton");
        EXPECT_TRUE(ui->IsOpenPopup(UIPopup::Loading));
        Tap(CLEAR + "/Panel/NextButton");  // ignored while the video is requested
        EXPECT_TRUE(ui->IsOpenPopup(UIPopup::StageComplete));
        EXPECT_EQ(game->CurrentStageNo(), 2);

        AnswerVideo(c.answer);
        // Paid: 300 from the opening plus the bonus of 600 makes 900. Otherwise only the 300
        // remain.
        EXPECT_EQ(save->GetGold(), c.paid ? 900 : 300);
        EXPECT_EQ(Shown(CLEAR + "/Panel/GoldReward"), c.paid);
        EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Loading));
        EXPECT_FALSE(Shown(CLEAR + "/Panel/BonusButton"));

        Tap(CLEAR + "/Panel/NextButton");
        EXPECT_EQ(game->CurrentStageNo(), 3) << "after the answer continue works";

        // The bonus button is back on the next opening.
        ui->StageResult(UIPopup::StageComplete, 10, 2);
        EXPECT_TRUE(Shown(CLEAR + "/Panel/BonusButton"));
        EXPECT_FALSE(Shown(CLEAR + "/Panel/GoldReward"));
        TearDown();
    }
}

TEST_F(ScreensTest, FailOnABundlesFirstStageThenRetryReturnsToTheLobby) {
    StartGame();
    EnterLobby(2, 0);
    Tap(START);
    game->StageFail();
    // The fail popup is checked after 246 frames, a second later than the clear popups.
    RunSeconds(4.1);
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::StageFail));
    EXPECT_EQ(TextOf(FAIL + "/Panel/Reward/Amount"), "44") << "the stage's reward, not tripled";
    EXPECT_EQ(save->GetGold(), 44);

    Tap(FAIL + "/Panel/RetryButton");
    Run(2);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StageFail));
    EXPECT_FALSE(Shown("PopupBG"));
    EXPECT_EQ(ui->root, UIRoot::lobby);
    EXPECT_EQ(game->CurrentStageNo(), 2);
    // Returning to the lobby must also leave a loaded stage behind, otherwise the start button
    // below would have nothing to play.
    EXPECT_NE(game->m_stage.get(), nullptr);
    Tap(START);
    EXPECT_EQ(ui->root, UIRoot::inGame) << "the stage can be played again";
}

TEST_F(ScreensTest, TheAdRetryOfferRunsOutAfterFiveSecondsIntoTheFailPopup) {
    StartGame();
    EnterLobby(3, 0);
    Tap(START);
    ui->StageResult(UIPopup::StageFailAdRetry, 46, 2);
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::StageFailAdRetry));
    // Starts with the text at opening; the loop adds an entry only when the text changes, so the
    // list ends up holding each number once, in order.
    std::vector<std::string> shown{TextOf(AD_RETRY + "/Panel/Timer/Time")};
    // Ends as soon as the offer closes. The limit of 360 frames, six seconds, keeps an offer that
    // never closes from hanging the test; the checks after the loop then fail.
    for (int frame = 0; frame < 60 * 6 && ui->IsOpenPopup(UIPopup::StageFailAdRetry); ++frame) {
        Run(1);
        std::string now = TextOf(AD_RETRY + "/Panel/Timer/Time");
        if (now != shown.back())
            shown.push_back(now);
        // Here frame is 290 and 291 frames have run, about 4.85 seconds, so an offer that ends
        // early is caught.
        if (frame == 60 * 5 - 10) {
            EXPECT_TRUE(ui->IsOpenPopup(UIPopup::StageFailAdRetry)) << "still offered at 4.8 s";
        }
    }
    // The label is read once more after the popup has closed, so the missing "0" also means that
    // the countdown never writes it.
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StageFailAdRetry));
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::StageFail));
    // The reward and multiplier given to the offer must carry over to the fail popup, whose bonus
    // is then 46 * 2 = 92.
    EXPECT_EQ(ui->resultReward, 46);
    EXPECT_EQ(ui->resultTimes, 2);
    EXPECT_EQ(TextOf(FAIL + "/Panel/BonusButton/Amount"), "92");
    EXPECT_TRUE(Shown("PopupBG"));
    EXPECT_TRUE(videoTypes.empty());
}

TEST_F(ScreensTest, TheAdRetryVideoRestartsTheStageOnlyWhenWatched) {
    for (int answer : {1, 0, -1}) {
        SCOPED_TRACE(answer);
        StartGame();
        EnterLobby(3, 0);
        Tap(START);
        ui->StageResult(UIPopup::StageFailAdRetry, 46, 2);
        // Uses up two of the five seconds. The four seconds run after the tap would take the offer
        // past its end if it still counted.
        RunSeconds(2.0);
        Tap(AD_RETRY + "/Panel/AdButton");
        ASSERT_EQ(videoTypes, std::vector<AdsType>{AdsType::StageRetry});
        EXPECT_TRUE(ui->IsOpenPopup(UIPopup::Loading));
        RunSeconds(4.0);
        EXPECT_TRUE(ui->IsOpenPopup(UIPopup::StageFailAdRetry))
            << "the offer stops counting while the video is requested";
        AnswerVideo(answer);
        EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Loading));
        EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StageFailAdRetry));
        if (answer == 1) {
            EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StageFail));
            EXPECT_FALSE(game->m_stageFail) << "the same stage starts again at once";
            EXPECT_EQ(game->CurrentStageNo(), 3);
            EXPECT_EQ(ui->root, UIRoot::inGame);
            EXPECT_FALSE(Shown("PopupBG"));
        } else {
            // Answers 0 and -1 take the same path: the offer is gone and the fail popup opens
            // without waiting for the remaining seconds.
            EXPECT_TRUE(ui->IsOpenPopup(UIPopup::StageFail)) << "the fail popup opens at once";
            EXPECT_EQ(ui->resultReward, 46);
        }
        TearDown();
    }
}

TEST_F(ScreensTest, TheAdButtonDoesNothingOnceTheOfferHasEnded) {
    StartGame();
    EnterLobby(3, 0);
    Tap(START);
    ui->StageResult(UIPopup::StageFailAdRetry, 46, 2);
    // The component is fetched while the offer is open and called directly later, since Tap
    // refuses an element that is not shown.
    auto* retry = Find(AD_RETRY)->GetComponent<Popup_StageFailAdRetry>();
    ASSERT_NE(retry, nullptr);
    RunSeconds(5.2);
    // Makes sure the offer is really over; otherwise the call below would be an ordinary press and
    // prove nothing.
    ASSERT_FALSE(retry->adEnable);
    retry->RetryVideo();  // a late press (the popup is closed, so no finger can reach it)
    EXPECT_TRUE(videoTypes.empty());
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::StageFail));
}

TEST_F(ScreensTest, TheSmallPopupsOpenFillAndClose) {
    StartGame();
    EnterLobby(2, 100);
    ui->RefreshGold(false);

    // Earning: the coins, and closing it refreshes the lobby's gold and stars.
    ui->SetPopup(UIPopup::Earning, {250});
    EXPECT_EQ(TextOf("Popups/Earning/Panel/Reward/Amount"), "250");
    // The popup only displays the amount it is given, so the test credits the coins itself: 100 +
    // 250 = 350. The lobby's label follows when the popup is closed.
    save->AddGold(250);
    // Refreshes may already have happened during start-up, so the count is compared with this
    // value and must grow by exactly one.
    const int stars = ui->refreshStarCount;
    Tap("Popups/Earning/Panel/OkButton");
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Earning));
    EXPECT_FALSE(Shown("PopupBG"));
    EXPECT_EQ(ui->refreshStarCount, stars + 1);
    EXPECT_EQ(TextOf("SafeArea/Lobby/Gold/Amount"), "350");
    EXPECT_EQ(TextOf("SafeArea/Lobby/AddGold"), "+250");

    // The no-internet popup closes with its button.
    ui->SetPopup(UIPopup::InternetError);
    Tap("Popups/InternetError/Panel/OkButton");
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::InternetError));
    EXPECT_FALSE(Shown("PopupBG"));

    // The novice-fail popup's retry goes back to the lobby at the bundle's first stage.
    Tap(START);
    ASSERT_EQ(ui->root, UIRoot::inGame);
    ui->SetPopup(UIPopup::TutorialFail);
    Tap("Popups/TutorialFail/Panel/OkButton");
    Run(2);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::TutorialFail));
    EXPECT_EQ(ui->root, UIRoot::lobby);
    EXPECT_EQ(game->CurrentStageNo(), 2);

    // The book-unlock message opens the book list with it, under the message; OK leaves the
    // list open.
    ui->SetPopup(UIPopup::BookUnlockError);
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::BookUnlockError));
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::StageGroup));
    // Gives the newly opened popups a frame for their layout, because Tap works out the button's
    // position before it runs any frame.
    Run(1);
    Tap("Popups/BookUnlockError/Panel/OkButton");
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::BookUnlockError));
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::StageGroup));
    Tap("Popups/StageGroup/Panel/CloseButton");
    EXPECT_FALSE(Shown("PopupBG"));
}

TEST_F(ScreensTest, ThePencilButtonShowsTheSelectedPen) {
    StartGame();
    EnterLobby(2, 0);
    auto* icon = Get<engine::ui::Image>("SafeArea/Tools/Pencil/Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->sprite, "UI_Pen_00");
    save->AddNewPen(3);
    save->SetSelectPen(3);
    // The selection was changed directly in the save and not through the shop, so the repaint is
    // requested here.
    ui->RefreshUIPencil();
    // The sprite's name could match even if no picture were found for it, so the picture itself is
    // checked too.
    ASSERT_NE(icon->currentSprite(), nullptr);
    EXPECT_EQ(icon->sprite, "UI_Pen_03");
}

TEST_F(ScreensTest, PauseStopsTimeAndBothWaysOutRestoreIt) {
    StartGame();
    EnterLobby(2, 0);
    Tap(START);
    Tap("SafeArea/Play/RestartButton");
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::StagePause));
    // Frames still run at a scale of 0, which is why the buttons of the pause popup keep answering
    // taps.
    EXPECT_EQ(scene->time.timeScale, 0.0f);
    Tap(PAUSE + "/Panel/ResumeButton");
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StagePause));
    EXPECT_FALSE(Shown("PopupBG"));
    EXPECT_EQ(scene->time.timeScale, 1.0f);
    EXPECT_EQ(ui->root, UIRoot::inGame);

    Tap("SafeArea/Play/RestartButton");
    EXPECT_EQ(scene->time.timeScale, 0.0f);
    Tap(PAUSE + "/Panel/HomeButton");
    Run(2);
    // A scale left at 0 would carry over to the lobby and freeze the next stage, so leaving has to
    // restore it just as resuming does.
    EXPECT_EQ(scene->time.timeScale, 1.0f);
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StagePause));
    EXPECT_EQ(ui->root, UIRoot::lobby) << "giving up returns to the lobby";
}

TEST_F(ScreensTest, TheExtraRunnersButtonDoublesOnlyOnAWatchedVideoAndStaysHidden) {
    for (int answer : {1, 0, -1}) {
        SCOPED_TRACE(answer);
        StartGame();
        EnterLobby(2, 0);
        Tap(START);
        ASSERT_TRUE(Shown("SafeArea/Play/MoreHumanButton"));
        RunSeconds(
            6.0);  // the first runners are out (the first levels wait up to 5 s for a stroke)
        // Taken only once the first runners are out. If they were still appearing, the count would
        // grow by itself and the passes without a reward would fail.
        const int created = game->m_createCount;
        Tap("SafeArea/Play/MoreHumanButton");
        EXPECT_FALSE(Shown("SafeArea/Play/MoreHumanButton"));
        EXPECT_EQ(scene->time.timeScale, 0.0f) << "the stage stands still during the video";
        EXPECT_TRUE(ui->IsOpenPopup(UIPopup::Loading));
        ASSERT_EQ(videoTypes, std::vector<AdsType>{AdsType::TripleHuman});
        AnswerVideo(answer);
        EXPECT_EQ(scene->time.timeScale, 1.0f);
        EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Loading));
        EXPECT_FALSE(Shown("PopupBG"));
        // Time runs again, so this second lets the extra runners appear after a watched video, and
        // would reveal a button that comes back.
        RunSeconds(1.0);
        EXPECT_FALSE(Shown("SafeArea/Play/MoreHumanButton")) << "hidden for the whole attempt";
        if (answer == 1) {
            // Only growth is checked, not how many runners are added.
            EXPECT_GT(game->m_createCount, created);
        } else {
            EXPECT_EQ(game->m_createCount, created);
        }
        TearDown();
    }
}

}  // namespace
}  // namespace screens_test
