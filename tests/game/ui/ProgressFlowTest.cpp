// A new player's progress through the game's own screens: the shipped solution of each of the
// first five levels played as the headless `play --level N --replay` plays it, one run of the
// game per level on the same store, then the lobby and the stage list read as a player would.
#include <filesystem>

#include "engine/input/InputReplay.h"
#include "game/tables/DataManager.h"
#include "game/ui/Popup.h"
#include "tests/game/ui/ScreensKit.h"

namespace screens_test {
namespace {

// What the play command does for `--level N` on a new player, whose recordings these are: on the
// first frame the game is loaded it goes to level N (level 1 is there already). The player here
// has moved on, so it goes there whatever the saved level is, on the same frame.
class LevelDoor : public engine::Component {
  public:
    int level = 1;
    bool asked = false;

    void Update() override {
        GameManager* game = GameManager::instance();
        if (asked || !game || !game->IsLoaded())
            return;
        asked = true;
        if (level != 1)
            game->SetStage(level);
    }
};

class ProgressFlow : public ScreensTest {};

std::string SolutionOf(int level) {
    const StageData* row = DataManager::instance()->GetStageInfo(0, level);
    return row ? std::string(LL_ASSETS_DIR) + "/Replays/" + row->prefab + ".jsonl" : "";
}

TEST_F(ProgressFlow, ANewPlayerClearingTheFirstFiveLevelsHasFifteenStarsAndBookTwoOpen) {
    StartGame();
    ASSERT_EQ(save->GetCurrentStageNo(), 1);
    auto counting = std::make_unique<game_test::CountingStore>(
        std::make_unique<engine::PreferenceStore>(dir / "preferences.sqlite3"));
    game_test::CountingStore* store = counting.get();
    engine::Preferences::SetCurrent(std::move(counting));
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        const std::string file = SolutionOf(level);
        engine::InputReplayer replayer;
        ASSERT_TRUE(replayer.Load(file)) << replayer.lastError();
        uiSystem.reset();
        scene.reset();
        replayer.ApplyHeader();  // the recording's seed and screen
        ASSERT_NO_FATAL_FAILURE(OpenScene(
            [&] {
                replayer.Attach();
                scene->CreateObject("LevelDoor")->AddComponent<LevelDoor>()->level = level;
            },
            0));
        const int limit = 36000;
        int frames = 0;
        bool started = false;
        int writesBefore = 0;
        int goldBefore = 0;
        while (frames < limit && !ui->hasResult) {
            writesBefore = store->progressWrites;
            goldBefore = save->GetGold();
            Run(1);
            ++frames;
            // Past the tutorial a level waits in the lobby: its start is pressed in the frame
            // it is loaded, where a new player's level starts by itself.
            if (!started && ui->root == UIRoot::lobby && game->m_stage.get()) {
                ASSERT_TRUE(Shown(START));
                started = true;
                game->StageStart();
            }
        }
        replayer.Detach();
        ASSERT_TRUE(ui->hasResult)
            << "no result after " << frames << " frames; root " << static_cast<int>(ui->root)
            << ", stage " << game->CurrentStageNo() << ", popup "
            << (ui->lastPopup ? EnumName(*ui->lastPopup) : "none") << ", runners "
            << game->m_createCount << ", home " << game->m_goalHumanList.size();
        ASSERT_TRUE(ui->resultPopup == UIPopup::StageComplete ||
                    ui->resultPopup == UIPopup::StageStepClear)
            << EnumName(ui->resultPopup);
        EXPECT_EQ(game->CurrentStageNo(), level);
        EXPECT_EQ(ui->resultStars, 3) << "a clear reaches the three-star share";
        EXPECT_EQ(save->GetStageStar(level), 3);
        // The frame of the result: the stars, the level and the reward in one write.
        EXPECT_EQ(store->progressWrites - writesBefore, 1);
        EXPECT_EQ(save->GetGold(), goldBefore + ui->resultReward);
        // The clear popup shows the count it recorded, filling its stars one by one.
        const std::string popup =
            ui->resultPopup == UIPopup::StageComplete ? CLEAR : "Popups/StageStepClear";
        RunSeconds(1.2);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(Shown(popup + "/Panel/Stars/Star" + std::to_string(k) + "/On")) << k;
    }
    EXPECT_EQ(save->GetStar(), 15);
    EXPECT_EQ(save->GetCurrentStageNo(), 6);

    // A new run, as the player comes back: the lobby shows the total, the book list book 2 open.
    engine::Screen::Current().SetSize(900, 1600);
    ASSERT_NO_FATAL_FAILURE(NewRun());
    Run(2);
    ASSERT_EQ(ui->root, UIRoot::lobby);
    EXPECT_EQ(TextOf("SafeArea/Lobby/Stars/Amount"), "15");
    EXPECT_EQ(game->CurrentStageNo(), 6);
    Tap("SafeArea/Lobby/Buttons/StageListButton");
    ASSERT_TRUE(ui->IsOpenPopup(UIPopup::StageGroup));
    const std::string book = "Popups/StageGroup/Panel/List/Viewport/Content/Book";
    EXPECT_TRUE(Shown(book + "0/Started"));
    EXPECT_EQ(TextOf(book + "0/Started/Stars"), "15/30");
    EXPECT_TRUE(Shown(book + "1/Open")) << "book 2 needs 15 stars";
    EXPECT_FALSE(Shown(book + "1/Locked"));
}

}  // namespace
}  // namespace screens_test
