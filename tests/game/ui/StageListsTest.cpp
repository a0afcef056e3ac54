// The book list, the level list of a book, the objectives and the settings popup, on the game's
// own layout.
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/save/Objectives.h"
#include "game/tables/DataManager.h"
#include "game/ui/Popup.h"
#include "game/ui/StagePopups.h"
#include "tests/game/ui/ScreensKit.h"

namespace screens_test {
namespace {

const std::string BOOKS = "Popups/StageGroup";
const std::string BOOK = BOOKS + "/Panel/List/Viewport/Content/Book";
const std::string LEVELS = "Popups/Stage";
const std::string LEVEL = LEVELS + "/Panel/List/Viewport/Content/Level";
const std::string OPTION = "Popups/Option/Panel/Reminders";

// Books hold ten levels each. SetUp cuts the tables to ten so that just the first book exists, and
// tests that need a second one call SecondBook with its length and star threshold.
class StageLists : public ScreensTest {
  protected:
    // Book 2 gets `levels` levels (the first stages again): the second book arrives.
    void SetUp() override {
        StartGame();
        tables = DataManager::instance();
        ASSERT_NE(tables, nullptr);
        // The tests bring the second book themselves: the tables keep the first one only.
        ASSERT_GE(tables->MaxStageCount(), 10);
        // A reference into the live tables, so resizing it changes what the popups read. The level
        // count is a separate field and has to be changed along with it.
        auto& order = tables->stageOrderDictionary[save->GetCurrentStageType()];
        order.resize(10);
        tables->maxStageCount = 10;
    }
    // Appends copies of the first levels: with `levels` at 3 the order grows from 10 to 13 and
    // book 2 covers levels 11 to 13. The threshold is stored under 1 because books are numbered
    // from zero there.
    void SecondBook(int levels, int unlockStars) {
        auto& order = tables->stageOrderDictionary[save->GetCurrentStageType()];
        for (int i = 0; i < levels; ++i)
            order.push_back(order[static_cast<std::size_t>(i)]);
        tables->maxStageCount = static_cast<int>(order.size());
        tables->stageUnlockStarDictionary[1] = unlockStars;
    }
    // AddStar takes a difference, so the wanted total is turned into one. Going from 20 to 3 adds
    // -17.
    void SetTotal(int stars) { save->AddStar(stars - save->GetStar()); }
    // Which of the four states a book entry shows.
    std::string BookState(int k) const {
        const std::string b = BOOK + std::to_string(k);
        // States shown together are joined with a plus, as in "Open+Locked", so an overlap fails
        // the comparison instead of hiding behind the first match. No state at all gives an empty
        // string.
        std::string out;
        for (const char* s : {"Started", "Open", "Locked", "ComingSoon"})
            if (Shown(b + "/" + s))
                out += (out.empty() ? "" : "+") + std::string(s);
        return out;
    }
    std::string LevelState(int i) const {
        const std::string l = LEVEL + std::to_string(i);
        // Keeps an entry that is not displayed apart from one that is displayed without any state,
        // which would give an empty string.
        if (!Shown(l))
            return "hidden";
        std::string out;
        for (const char* s : {"Cleared", "Open", "Locked"})
            if (Shown(l + "/" + s))
                out += (out.empty() ? "" : "+") + std::string(s);
        return out;
    }
    void OpenBooks() {
        ui->SetPopup(UIPopup::StageGroup);
        // One frame lays the list out, which a later Tap needs to find an entry's position.
        Run(1);
    }

    DataManager* tables = nullptr;
};

TEST_F(StageLists, BooksShowTheirStarsTheirLockOrThatTheyAreStillToCome) {
    EnterLobby(1, 0);
    SecondBook(10, 20);
    save->AddStageStar(1, 3);
    save->AddStageStar(2, 2);
    SetTotal(19);
    OpenBooks();
    EXPECT_EQ(TextOf(BOOKS + "/Panel/Total/Amount"), "19");
    EXPECT_EQ(BookState(0), "Started");
    // Levels 1 and 2 bring 3 + 2 stars, out of ten levels with three each. The 19 set above is the
    // player's total, which only the threshold looks at.
    EXPECT_EQ(TextOf(BOOK + "0/Started/Stars"), "5/30");
    EXPECT_EQ(BookState(1), "Locked");
    EXPECT_EQ(TextOf(BOOK + "1/Locked/Need"), "20");
    EXPECT_EQ(TextOf(BOOK + "1/Range"), "11 - 20");
    for (int k = 2; k < 5; ++k)
        EXPECT_EQ(BookState(k), "ComingSoon") << "book " << k + 1 << " has no levels yet";
    ui->ClosePopup();

    // The threshold is inclusive: 19 stars left the book locked, and exactly 20 open it.
    SetTotal(20);
    OpenBooks();
    EXPECT_EQ(BookState(1), "Open");
    ui->ClosePopup();

    // A started book shows its stars even below its threshold.
    SetTotal(3);
    // Levels 11 and 13 both belong to book 2, so its entry adds 1 + 3 to 4, although the total of
    // 3 was set far below the 20 needed.
    save->AddStageStar(11, 1);
    save->AddStageStar(13, 3);
    OpenBooks();
    EXPECT_EQ(BookState(1), "Started");
    EXPECT_EQ(TextOf(BOOK + "1/Started/Stars"), "4/30");
}

TEST_F(StageLists, TheStarIconSitsLeftOfTheTotalHoweverLongItIs) {
    EnterLobby(1, 0);
    SetTotal(7);
    OpenBooks();
    auto* icon = Get<engine::ui::RectTransform>(BOOKS + "/Panel/Total/Star");
    auto* total = Get<engine::ui::Text>(BOOKS + "/Panel/Total/Amount");
    const float shortX = icon->anchoredPosition.x;
    ui->ClosePopup();
    SetTotal(123456);
    OpenBooks();
    // The amount's own x less its text width and a gap of 30 gives the icon's place, so a wider
    // number pushes the icon further left.
    EXPECT_NEAR(icon->anchoredPosition.x,
                total->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x -
                    total->preferredWidth() - 30.0f,
                0.01f);
    EXPECT_LT(icon->anchoredPosition.x, shortX);
}

TEST_F(StageLists, ALevelIsPlayableWhenItIsTheBooksFirstOrTheOneBeforeHasStars) {
    EnterLobby(1, 0);
    SecondBook(3, 0);             // the last book is short
    save->SetCurrentStageNo(13);  // reached, so only the stars before decide
    ui->SetPopup(UIPopup::Stage, {11});
    Run(1);
    EXPECT_EQ(TextOf(LEVELS + "/Panel/Title"), "11 - 20");
    EXPECT_EQ(LevelState(0), "Open") << "the first level of a book is open without stars";
    EXPECT_EQ(LevelState(1), "Locked");
    EXPECT_EQ(LevelState(2), "Locked");
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(LevelState(i), "hidden") << "level " << 11 + i;
    EXPECT_EQ(TextOf(LEVEL + "2/Name"), "Stage 13");
    ui->ClosePopup();

    save->AddStageStar(11, 2);
    ui->SetPopup(UIPopup::Stage, {11});
    Run(1);
    EXPECT_EQ(LevelState(0), "Cleared");
    EXPECT_EQ(LevelState(1), "Open");
    EXPECT_EQ(LevelState(2), "Locked");
    auto star = [this](int k) {
        return Get<engine::ui::Image>(LEVEL + "0/Cleared/Star" + std::to_string(k))->color;
    };
    EXPECT_EQ(star(1).r, 1.0f);
    EXPECT_EQ(star(2).r, 0.0f);
}

TEST_F(StageLists, PlayingALevelFromTheListGoesToItsLobbyAndClosesBothLists) {
    EnterLobby(1, 0);
    save->AddStageStar(1, 3);
    save->AddStageStar(2, 1);
    OpenBooks();
    Tap(BOOK + "0");
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::Stage));
    Run(1);
    EXPECT_EQ(LevelState(2), "Open");
    Tap(LEVEL + "2");
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Stage));
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::StageGroup));
    Run(2);
    EXPECT_EQ(game->CurrentStageNo(), 3);
    EXPECT_EQ(ui->root, UIRoot::lobby);
    EXPECT_EQ(ui->prefabName, "Stage 3");
}

TEST_F(StageLists, ACapturedSnapshotIsShownAndDroppedWhenTheListCloses) {
    EnterLobby(1, 0);
    save->AddStageStar(1, 3);
    engine::Image picture;
    picture.width = 45;
    picture.height = 80;
    // Four bytes for each of the 45 x 80 pixels. The width of 45 is what later identifies this
    // picture, as the blank one is a single pixel wide.
    picture.pixels.assign(45 * 80 * 4, 200);
    ASSERT_TRUE(UserDataManager::SetStageSnapshot(1, picture));
    OpenBooks();
    auto* image = Get<engine::ui::Image>(BOOK + "0/Snapshot/Picture");
    ASSERT_NE(image->picture(), nullptr);
    EXPECT_EQ(image->picture()->width(), 45);
    auto* item = Get<Item_StageGroup>(BOOK + "0");
    EXPECT_NE(item->snapshot, nullptr);
    Tap(BOOKS + "/Panel/CloseButton");
    // The entry and its image both have to let go of the picture when the list closes. The entry
    // objects themselves stay, which is why the pointers taken earlier can still be read.
    EXPECT_EQ(image->picture(), nullptr);
    EXPECT_EQ(item->snapshot, nullptr);
    // Level 2 has no file: its entry gets the blank picture.
    save->AddStageStar(2, 1);
    ui->SetPopup(UIPopup::Stage, {1});
    auto* blank = Get<engine::ui::Image>(LEVEL + "1/Snapshot/Picture");
    ASSERT_NE(blank->picture(), nullptr);
    EXPECT_EQ(blank->picture()->width(), 1);
}

TEST_F(StageLists, TheReminderToggleGoesFromUndecidedToOnThenOffAndOnAgain) {
    EnterLobby(1, 0);
    // 0 means undecided, 1 on and -1 off. Undecided is displayed as off, so the first tap leads to
    // on.
    ASSERT_EQ(save->GetNotificationState(), 0);
    ui->SetPopup(UIPopup::Option);
    Run(1);
    EXPECT_TRUE(Shown(OPTION + "/Off"));
    EXPECT_FALSE(Shown(OPTION + "/On"));
    Tap(OPTION + "/Off");
    EXPECT_EQ(save->GetNotificationState(), 1);
    EXPECT_TRUE(Shown(OPTION + "/On"));
    EXPECT_FALSE(Shown(OPTION + "/Off"));
    Tap(OPTION + "/On");
    EXPECT_EQ(save->GetNotificationState(), -1);
    EXPECT_TRUE(Shown(OPTION + "/Off"));
    EXPECT_FALSE(Shown(OPTION + "/On"));
    Tap("Popups/Option/Panel/CloseButton");
    ui->SetPopup(UIPopup::Option);
    // Checked before a frame runs: the popup sets its toggle while opening. The frame after it is
    // for the tap.
    EXPECT_TRUE(Shown(OPTION + "/Off")) << "off is remembered";
    Run(1);
    Tap(OPTION + "/Off");
    EXPECT_EQ(save->GetNotificationState(), 1);
    // Undecided: even the "off" request turns reminders on.
    save->SetNotificationState(0);
    Get<Popup_Option>("Popups/Option")->Notification(false);
    EXPECT_EQ(save->GetNotificationState(), 1);
    EXPECT_TRUE(Shown(OPTION + "/On"));
}

// Locks hold on every screen: a level past the furthest one reached, however its list row
// looks, starts nothing when tapped; a locked book's entry opens the message that says so; the
// lobby's start on a level of a locked book opens it too.
TEST_F(StageLists, LockedRowsBooksAndTheLobbyStartNothing) {
    EnterLobby(1, 0);  // the saved level is 4
    save->AddStageStar(1, 3);
    save->AddStageStar(2, 3);
    save->AddStageStar(3, 3);
    save->AddStageStar(4, 3);  // a level with stars past the saved one (a bundle not saved)
    SecondBook(3, 40);
    SetTotal(12);
    OpenBooks();
    Tap(BOOK + "0");
    Run(1);
    EXPECT_EQ(LevelState(4), "Locked") << "level 5 lies past the saved level 4";
    Tap(LEVEL + "4");
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::Stage)) << "a locked row's tap starts nothing";
    EXPECT_EQ(game->CurrentStageNo(), 1);
    Tap(LEVEL + "3");
    Run(2);
    EXPECT_EQ(game->CurrentStageNo(), 4) << "a level with stars is played again";

    OpenBooks();
    EXPECT_EQ(BookState(1), "Locked");
    Tap(BOOK + "1");
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::BookUnlockError));
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::StageGroup)) << "the book list stays with the message";
    EXPECT_FALSE(ui->IsOpenPopup(UIPopup::Stage));
    ui->ClosePopup();

    // The lobby at a level of the locked book (as after a clear of level 10): its start button
    // says the book is locked and the stage does not start.
    save->SetCurrentStageNo(11);
    game->SetStage(11);
    Run(2);
    ASSERT_EQ(ui->root, UIRoot::lobby);
    Tap(START);
    EXPECT_EQ(ui->root, UIRoot::lobby);
    EXPECT_TRUE(ui->IsOpenPopup(UIPopup::BookUnlockError));
    ui->ClosePopup();
    SetTotal(40);
    Tap(START);
    EXPECT_EQ(ui->root, UIRoot::inGame) << "with the book's stars it starts";
}

const std::string OBJECTIVES = "Popups/Objective/Panel";
const std::string ROW = OBJECTIVES + "/Rows/Row";

// The objectives come from the table and the save data: a reached one is claimed once, paying
// its gold, and shows done; claim-all pays every reached one in one go; skip puts one behind the
// others; the lobby's red dot shows while something can be claimed; claims survive a restart.
TEST_F(StageLists, ObjectivesPayOnceClaimAllAndSkip) {
    EnterLobby(1, 0);
    tables->objectiveList = {{1, ObjectiveKind::StageClear, 2, 100},
                             {2, ObjectiveKind::Star, 6, 150},
                             {3, ObjectiveKind::Skin, 3, 200},
                             {4, ObjectiveKind::Video, 1, 50}};
    const std::string dot = "SafeArea/Lobby/Buttons/ObjectiveButton/Alert";
    ui->CheckObjectiveAlarm();
    EXPECT_FALSE(Shown(dot));
    save->AddStageStar(1, 3);
    save->AddStar(3);
    ui->SetPopup(UIPopup::Objective);
    EXPECT_EQ(TextOf(ROW + "0/Text"), "Clear 2 stages");
    EXPECT_EQ(TextOf(ROW + "0/Count"), "(1/2)");
    EXPECT_EQ(TextOf(ROW + "1/Text"), "Collect 6 stars");
    EXPECT_EQ(TextOf(ROW + "1/Count"), "(3/6)");
    EXPECT_EQ(TextOf(ROW + "2/Claim/Reward"), "200");
    EXPECT_FLOAT_EQ(Get<engine::ui::Image>(ROW + "1/Gauge/Fill")->fillAmount, 0.5f);
    EXPECT_FALSE(Get<engine::ui::Button>(ROW + "0/Claim")->interactable) << "not reached";
    Tap(ROW + "0/Claim");
    EXPECT_EQ(save->GetGold(), 0);
    ui->ClosePopup();

    save->AddStageStar(2, 3);
    save->AddStar(3);
    ui->CheckObjectiveAlarm();
    EXPECT_TRUE(Shown(dot)) << "two objectives are reached";
    ui->SetPopup(UIPopup::Objective);
    EXPECT_TRUE(Shown(OBJECTIVES + "/ClaimAll"));
    Tap(ROW + "0/Claim");
    EXPECT_EQ(save->GetGold(), 100);
    EXPECT_TRUE(Shown(ROW + "0/Done")) << "the done stamp pops in";
    EXPECT_FALSE(Shown(ROW + "0/Claim"));
    EXPECT_TRUE(Shown(dot)) << "one is still to claim";
    auto* popup = ui->PopupObject(UIPopup::Objective)->GetComponent<Popup_Objective>();
    EXPECT_FALSE(popup->Claim(1)) << "an objective pays once";
    EXPECT_EQ(save->GetGold(), 100);

    // Skip puts the skin objective behind the video one.
    Tap(ROW + "2/Skip");
    EXPECT_EQ(popup->shownObjectives, (std::vector<int>{2, 4, 3}));
    Tap(OBJECTIVES + "/ClaimAll");
    EXPECT_EQ(save->GetGold(), 250);
    EXPECT_FALSE(Shown(dot));
    EXPECT_FALSE(Shown(OBJECTIVES + "/ClaimAll"));
    EXPECT_EQ(popup->ClaimAll(), 0) << "nothing is left to claim";

    // The claims are in the save record: the next run pays none of them again.
    NewRun();
    tables = DataManager::instance();
    tables->objectiveList = {{1, ObjectiveKind::StageClear, 2, 100},
                             {2, ObjectiveKind::Star, 6, 150}};
    EXPECT_EQ(save->GetUserData().objectiveClaimList, (std::vector<int>{1, 2}));
    EXPECT_FALSE(objectives::AnyClaimable(*tables, *save));
    EXPECT_EQ(save->GetGold(), 250);
}

// A video watched to the end can reach a video objective: the lobby's red dot shows at once,
// not only the next time the lobby is entered. A video cut short counts for nothing.
TEST_F(StageLists, AWatchedVideoLightsTheObjectiveDotAtOnce) {
    EnterLobby(1, 0);
    tables->objectiveList = {{1, ObjectiveKind::Video, 1, 50}};
    const std::string dot = "SafeArea/Lobby/Buttons/ObjectiveButton/Alert";
    ui->CheckObjectiveAlarm();
    ASSERT_FALSE(Shown(dot));
    videoAnswer = 0;
    ui->ShowRewardVideo(AdsType::BonusCoin, nullptr);
    EXPECT_FALSE(Shown(dot)) << "a video cut short reaches nothing";
    videoAnswer = 1;
    ui->ShowRewardVideo(AdsType::BonusCoin, nullptr);
    EXPECT_EQ(save->GetUserData().videoCount, 1);
    EXPECT_TRUE(Shown(dot));
}

}  // namespace
}  // namespace screens_test
