/*
 * Tests how DataManager loads the game's CSV tables, answers lookups from them and reports faults
 * in them. A test picks a folder, either the fixtures, a changed copy made by TableFolder or the
 * shipped assets, and GameRun loads it through a raw file source that answers at once or some
 * frames later. The finish and failure callbacks are recorded in Outcome, while the fixture's log
 * capture holds what was logged. The source must be in place before loading starts and stay alive
 * until its reads are answered. CheckTables is asked after a successful load, for notes on tables
 * that are readable but questionable.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/services/RawFileSource.h"
#include "game/tables/DataManager.h"

namespace fs = std::filesystem;

namespace {

const fs::path FIXTURE_TABLES =
    fs::path(LL_TEST_FIXTURES) / "game" / "tables" / "fixtures" / "tables";

// A copy of the fixture tables in a temporary folder, with some files replaced or removed
// (none as content removes the file).
using TableChanges = std::map<std::string, std::optional<std::string>>;

// Owns its folder on disk from construction to destruction, so it has to outlive the loading that
// reads from it. It cannot be copied, because the first copy destroyed would delete the files of
// the other.
class TableFolder {
  public:
    explicit TableFolder(const TableChanges& changes) {
        // The counter separates folders made within one process, and the process id separates test
        // processes running at the same time.
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("ll-tables-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(root_ / "Table");
        for (auto& entry : fs::directory_iterator(FIXTURE_TABLES / "Table"))
            fs::copy_file(entry.path(), root_ / "Table" / entry.path().filename());
        // Runs after the copying, so that a change replaces the fixture file of the same name.
        // Names are given without the .csv ending.
        for (auto& [name, content] : changes) {
            fs::path file = root_ / "Table" / (name + ".csv");
            if (!content) {
                fs::remove(file);
                continue;
            }
            // Binary mode keeps line ends exactly as the test wrote them. The temporary stream is
            // closed at the end of the statement, so the content is on file before anything loads
            // it.
            std::ofstream(file, std::ios::binary) << *content;
        }
    }
    ~TableFolder() {
        // With an error code remove_all reports failure instead of throwing; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    TableFolder(const TableFolder&) = delete;
    TableFolder& operator=(const TableFolder&) = delete;

    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

// Counts calls instead of keeping a flag, so that a second call of either callback shows up as a
// failure.
struct Outcome {
    int finished = 0;
    std::vector<std::string> failures;
};

// One run of the game: a scene with its table manager.
struct GameRun {
    // The scene is declared before the runner because members are made in that order and the
    // runner is built from the scene.
    engine::Scene scene;
    engine::HeadlessRunner runner{scene};
    Outcome outcome;

    DataManager& Manager() { return *DataManager::instance(); }

    // Both callbacks hold this, so the GameRun must stay in place until loading has ended. A file
    // source has to be set before the call.
    void StartLoading() {
        Manager().LoadAllTable([this] { ++outcome.finished; },
                               [this](const std::string& m) { outcome.failures.push_back(m); });
    }
    // Loads through plain files under `root`, answered at once or a few frames later.
    void LoadFrom(const fs::path& root, bool requested) {
        if (requested) {
            // The source and its scope are local to this branch, so the reads must be answered
            // before it ends. Frames run until none is pending, with 60 as a bound against a hang,
            // and two more let later work finish.
            engine::DeferredRawFileSource files(scene, 2, root);
            engine::ScopedRawFileSource use(files);
            StartLoading();
            runner.RunUntil([&] { return files.pending() == 0; }, 60);
            runner.RunFrames(2);
        } else {
            // Here the reads are answered inside StartLoading, so callers can look at the outcome
            // without running a frame.
            engine::LocalRawFileSource files(root);
            engine::ScopedRawFileSource use(files);
            StartLoading();
        }
    }
};

// GoogleTest makes a new fixture for each test, so no log lines carry over between tests. Within a
// test they add up until Clear is called.
struct TablesFixture : ::testing::Test {
    engine::log::Capture capture;

    int Errors() const {
        int n = 0;
        // The comparison counts as 1 or 0 when added.
        for (auto& l : capture.lines())
            n += l.level == engine::log::Level::Error;
        return n;
    }
};

}  // namespace

// Lookups may be called before loading: pointers come back null, a bundle as -1, a book's
// threshold as 0, and the first level of an unknown bundle is the level asked about.
TEST_F(TablesFixture, BeforeLoadingLookupsAnswerNone) {
    GameRun run;
    DataManager& dm = run.Manager();
    EXPECT_EQ(dm.GetStageInfo(0, 1), nullptr);
    EXPECT_EQ(dm.GetStageBundle(0, 1), -1);
    EXPECT_EQ(dm.GetStageBundleFirstStage(0, 3, -1), 3);
    EXPECT_EQ(dm.GetStageBookUnlockStar(5), 0);
    EXPECT_EQ(dm.GetCharacterInfo(CharacterType::human), nullptr);
    EXPECT_EQ(dm.GetVideoRewardTimes(), 2) << "no weights: always 2";
    EXPECT_EQ(dm.MaxStageCount(), 0);
}

TEST_F(TablesFixture, FixtureTablesLoadAndAnswerLookups) {
    GameRun run;
    run.LoadFrom(FIXTURE_TABLES, false);
    ASSERT_TRUE(run.outcome.failures.empty()) << run.outcome.failures.front();
    EXPECT_EQ(run.outcome.finished, 1);
    EXPECT_EQ(Errors(), 0);
    DataManager& dm = run.Manager();
    EXPECT_EQ(dm.loadList.size(), 8u);
    ASSERT_EQ(dm.objectiveList.size(), 2u);
    EXPECT_EQ(dm.objectiveList[1].kind, ObjectiveKind::Star);
    // Objectives are looked up by their number, not by position: number 2 is the entry at index 1.
    EXPECT_EQ(dm.GetObjectiveInfo(2)->target, 15);
    EXPECT_EQ(dm.GetObjectiveInfo(3), nullptr);
    // The count is back at 0 once loading is done, while loadList still holds its eight entries.
    EXPECT_EQ(dm.loadCount, 0);

    EXPECT_EQ(dm.InitGold(), 250);
    EXPECT_EQ(dm.InitCharacter(), 1);
    EXPECT_EQ(dm.InitPen(), 0);
    EXPECT_EQ(dm.CharacterRoulette(), 900);
    EXPECT_EQ(dm.PenRoulette(), 700);
    EXPECT_EQ(dm.EarningMaxGold(), 4000);
    EXPECT_EQ(dm.EarningAlarmMinAmount(), 200);
    EXPECT_EQ(dm.MaxStageCount(), 5);

    // Levels: type A plays 1..5 in order, type B 2,1,5,4,3.
    ASSERT_NE(dm.GetStageInfo(0, 1), nullptr);
    // Levels count from 1 and run through the order of their type, so the same level names
    // different stages: level 1 is Stage_001 in order A and Stage_002 in order B.
    EXPECT_EQ(dm.GetStageInfo(0, 1)->prefab, "Stage_001");
    EXPECT_EQ(dm.GetStageInfo(1, 1)->prefab, "Stage_002");
    EXPECT_EQ(dm.GetStageInfo(1, 3)->reward, 140);
    EXPECT_EQ(dm.GetStageInfo(1, 3)->retryAlarm, 15);
    // Tries both sides of each bound: levels 0 and -1 before the first, 6 after the fifth, and
    // types -1 and 2 around the two that exist.
    for (auto [type, lv] : {std::pair{0, 0}, {0, 6}, {0, -1}, {2, 1}, {-1, 1}})
        EXPECT_EQ(dm.GetStageInfo(type, lv), nullptr) << type << "/" << lv;

    // Bundles of type A are 1,1,1,2,2; of type B 1,2,2,3,3.
    EXPECT_EQ(dm.GetStageBundle(0, 4), 2);
    EXPECT_EQ(dm.GetStageBundle(1, 2), 2);
    EXPECT_EQ(dm.GetStageBundle(0, 6), -1);
    EXPECT_EQ(dm.GetStageBundle(7, 1), -1);
    const std::tuple<int, int, int> firsts[] = {{0, 5, 4},   {0, 4, 4}, {0, 3, 1}, {0, 1, 1},
                                                {0, 99, 99}, {1, 3, 2}, {1, 1, 1}, {5, 3, 3}};
    // The bundle passed in matches none, so the answer must come from the level itself. In order A
    // level 5 is in bundle 2, which starts at level 4, and level 3 goes back to 1. Unknown levels
    // and types, such as level 99 or type 5, give the level back.
    for (auto [type, lv, first] : firsts)
        EXPECT_EQ(dm.GetStageBundleFirstStage(type, lv, 12345), first) << type << "/" << lv;

    // Books of ten levels from 0: book 0 needs 2 stars, book 1 needs 12, book 2 is not listed.
    const std::pair<int, int> books[] = {{1, 2},  {10, 2}, {11, 12}, {20, 12},
                                         {21, 0}, {0, 2},  {-7, 2}};
    // The answers fit book = (lv - 1) / 10 with integer division: 10 gives book 0, 11 gives 1, 21
    // gives 2. Division truncates toward zero, so levels 0 and -7 also land in book 0 and need 2
    // stars.
    for (auto [lv, stars] : books)
        EXPECT_EQ(dm.GetStageBookUnlockStar(lv), stars) << lv;

    // Star shares 0.3 / 0.6 / 0.9; a share exactly on a threshold reaches it.
    const std::pair<float, int> stars[] = {{0.0f, 0}, {0.29f, 0}, {0.3f, 1}, {0.59f, 1},
                                           {0.6f, 2}, {0.9f, 3},  {1.0f, 3}};
    for (auto [ratio, count] : stars)
        EXPECT_EQ(dm.GetStarCount(ratio), count) << ratio;
    EXPECT_FLOAT_EQ(dm.GetStartRatio(1), 0.3f);
    EXPECT_FLOAT_EQ(dm.GetStartRatio(3), 0.9f);
    // Star numbers run from 1 to 3; outside them the share is 0.
    EXPECT_EQ(dm.GetStartRatio(0), 0.0f);
    EXPECT_EQ(dm.GetStartRatio(4), 0.0f);

    // Upgrade types by name or number.
    ASSERT_NE(dm.GetUpgradeInfo(1, 2), nullptr);
    // The arguments are the upgrade type and then its level, the reverse of the No and Type
    // columns in the file.
    EXPECT_FLOAT_EQ(dm.GetUpgradeInfo(1, 2)->ability, 12.5f);
    EXPECT_EQ(dm.GetUpgradeInfo(1, 2)->price, 150);
    ASSERT_NE(dm.GetUpgradeInfo(2, 1), nullptr);
    EXPECT_EQ(dm.GetUpgradeInfo(2, 1)->upgradeType, UpgradeType::Eraser);
    EXPECT_EQ(dm.GetUpgradeInfo(3, 2)->price, 300);
    EXPECT_EQ(dm.GetUpgradeInfo(1, 3), nullptr);
    EXPECT_EQ(dm.GetUpgradeInfo(0, 1), nullptr);

    const CharacterData* penguin = dm.GetCharacterInfo(CharacterType::penguin);
    ASSERT_NE(penguin, nullptr);
    EXPECT_TRUE(penguin->premium);
    EXPECT_EQ(penguin->price, -1);
    EXPECT_EQ(penguin->shopCategory, 1);
    EXPECT_FLOAT_EQ(penguin->speedRatio, 0.9f);
    EXPECT_FALSE(dm.GetCharacterInfo(CharacterType::human)->premium);
    ASSERT_NE(dm.GetCharacterInfo(CharacterType::zombie), nullptr) << "Type given as 3";
    EXPECT_EQ(dm.GetCharacterInfo(CharacterType::zombie)->shopNo, -1);
    EXPECT_EQ(dm.GetCharacterInfo(CharacterType::corgi), nullptr);

    const PenData* crayon = dm.GetPenInfo(PenType::pen_01);
    ASSERT_NE(crayon, nullptr);
    EXPECT_EQ(crayon->name, "Crayon");
    EXPECT_EQ(crayon->prefabName, "Line_Pen_01");
    EXPECT_EQ(crayon->spriteName, "Pens_InGame");
    EXPECT_EQ(crayon->penName, "Pen_01");
    EXPECT_EQ(crayon->uiSpriteName, "Pens_UI");
    EXPECT_EQ(crayon->uiPenName, "UI_Pen_01");
    EXPECT_EQ(dm.GetPenInfo(PenType::pen_05), nullptr);
}

TEST_F(TablesFixture, VideoRewardTimesFollowTheWeightsInRowOrder) {
    GameRun run;
    run.LoadFrom(FIXTURE_TABLES, false);
    DataManager& dm = run.Manager();
    // Weights 50, 30, 15, 5 for x2..x5: r < 50 gives 2, r < 80 gives 3, r < 95 gives 4, else 5.
    engine::Random::Global().Seed(99);
    engine::Random mirror(99);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int r = mirror.Range(0, 100);
        const int expected = r < 50 ? 2 : r < 80 ? 3 : r < 95 ? 4 : 5;
        ASSERT_EQ(dm.GetVideoRewardTimes(), expected) << "r = " << r;
        seen.insert(expected);
    }
    // Makes sure the run reached all four answers, including x5 with its weight of only 5 in 100.
    // The seed is fixed, so this cannot vary from run to run.
    EXPECT_EQ(seen.size(), 4u);

    // Weights that stop short of 100 leave the rest to x2.
    dm.configData.RewardRatio = {{5, 10}};
    // Seeds both generators again, since they must start level. With the single weight of 10 for
    // x5, draws 0 to 9 give 5 and draws 10 to 99 fall through to 2.
    engine::Random::Global().Seed(3);
    mirror.Seed(3);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(dm.GetVideoRewardTimes(), mirror.Range(0, 100) < 10 ? 5 : 2);
}

TEST_F(TablesFixture, RequestedTablesAreBuiltInTheOrderTheirReadsStarted) {
    // The answers come in reverse: the stage order long before the stages it names.
    GameRun run;
    // Made here instead of through LoadFrom, because the test sets a delay for each file and
    // counts the frames itself.
    engine::DeferredRawFileSource files(run.scene, 1, FIXTURE_TABLES);
    const char* tables[] = {"Config",  "Stage",     "StageOrder", "StageBook",
                            "Upgrade", "Character", "Pen"};
    // Delays fall from 8 frames for Config and 7 for Stage to 2 for Pen, so answers arrive in the
    // opposite order to the one in which the tables must be built. Table_Objective keeps the delay
    // of 1 given to the source.
    for (int i = 0; i < 7; ++i)
        files.SetDelayFrames(std::string("Table/Table_") + tables[i] + ".csv", 8 - i);
    engine::ScopedRawFileSource use(files);
    run.StartLoading();
    EXPECT_EQ(run.outcome.finished, 0) << "nothing is answered before LoadAllTable returns";

    // After six frames the stage order and the tables following it have answered, but Stage needs
    // a seventh and Config an eighth. Nothing behind those two may be built yet.
    run.runner.RunFrames(6);
    EXPECT_TRUE(run.Manager().stageOrderDictionary.empty()) << "waits for the tables before it";
    EXPECT_TRUE(run.Manager().penDictionary.empty());
    // The seventh frame brings Stage; Config, the first in line, still holds everything back.
    run.runner.RunFrames(1);
    EXPECT_EQ(run.outcome.finished, 0);
    // With Config in, all the waiting tables are built in this same frame and finish is called.
    run.runner.RunFrames(1);
    EXPECT_EQ(run.outcome.finished, 1);
    EXPECT_TRUE(run.outcome.failures.empty());
    EXPECT_EQ(Errors(), 0) << "the stage order found every stage";
    EXPECT_EQ(run.Manager().GetStageInfo(1, 3)->prefab, "Stage_005");
    run.runner.RunFrames(5);
    EXPECT_EQ(run.outcome.finished, 1) << "finish runs once";
}

TEST_F(TablesFixture, StageOrderRowsThatNameNoStageAreLoggedAndLaterLevelsMoveUp) {
    // Order A loses row 1, an unknown stage, and row 4, a repeat of Stage_001, leaving 001, 003,
    // 004. Order B loses only row 3, which is empty, leaving 001, 002, 003, 004. The two columns
    // are judged separately, so a row can fail in one and count in the other.
    TableFolder folder(TableChanges{{"Table_StageOrder",
                                     "TypeA,TypeB,BundleA,BundleB\n"
                                     "Stage_001,Stage_001,1,1\n"
                                     "Stage_Missing,Stage_002,1,1\n"
                                     "Stage_003,Stage_003,2,2\n"
                                     "Stage_004,,3,3\n"
                                     "Stage_001,Stage_004,4,4\n"}});
    GameRun run;
    run.LoadFrom(folder.root(), false);
    EXPECT_EQ(run.outcome.finished, 1);
    EXPECT_EQ(capture.Count("Stage typeA error : 1"), 1) << "row index, counted from 0";
    EXPECT_EQ(capture.Count("Stage typeB error : 3"), 1);
    EXPECT_EQ(capture.Count("Already contains stage typeA : Stage_001"), 1);
    EXPECT_EQ(Errors(), 3);

    DataManager& dm = run.Manager();
    EXPECT_EQ(dm.MaxStageCount(), 5) << "skipped rows still count";
    EXPECT_EQ(dm.GetStageInfo(0, 2)->prefab, "Stage_003");
    EXPECT_EQ(dm.GetStageInfo(0, 3)->prefab, "Stage_004");
    // Two of five rows were dropped from order A, so its last level is 3 even though MaxStageCount
    // says 5.
    EXPECT_EQ(dm.GetStageInfo(0, 4), nullptr);
    EXPECT_EQ(dm.GetStageBundle(0, 2), 2) << "the bundle moves up with its level";
    EXPECT_EQ(dm.GetStageBundle(0, 4), -1);
    EXPECT_EQ(dm.GetStageInfo(1, 4)->prefab, "Stage_004");
    EXPECT_EQ(dm.GetStageBundle(1, 4), 4);
}

TEST_F(TablesFixture, DuplicatesAreLoggedAndTheFirstRowKept) {
    // extraRow repeats a key already in the fixture table but has other values, so check can tell
    // which of the two rows was kept.
    struct Case {
        const char* table;
        const char* extraRow;
        const char* log;  // empty: the later row wins without a word
        std::function<void(const DataManager&)> check;
    };
    const Case cases[] = {
        {"Table_Stage", "3,Stage_Other,999,1", "Already contains stage number : 3",
         [](const DataManager& dm) {
             EXPECT_EQ(dm.stageDictionary.at(3).prefab, "Stage_003");
             EXPECT_EQ(dm.stageTableOrder.size(), 6u);
         }},
        {"Table_Upgrade", "2,Pencil,99,9",
         "Already contains upgrade type : [Pencil] - number : [2]",
         [](const DataManager& dm) { EXPECT_EQ(dm.GetUpgradeInfo(1, 2)->price, 150); }},
        {"Table_Character", "penguin,5,0,0,2.0,Other,5", "Check Table : Table_Character",
         [](const DataManager& dm) {
             EXPECT_EQ(dm.GetCharacterInfo(CharacterType::penguin)->name, "Penguin");
         }},
        {"Table_Pen", "pen_00,4,Other,Line_X,S,P,U,V", "Check Table : Table_Pen",
         [](const DataManager& dm) { EXPECT_EQ(dm.GetPenInfo(PenType::pen_00)->name, "Pencil"); }},
        {"Table_Config", "InitGold,999", "",
         [](const DataManager& dm) { EXPECT_EQ(dm.InitGold(), 999); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Reads the whole file so that the extra row can be added at its end, after the row it
        // repeats. The file must end with a line break, or the addition would run on from the last
        // row.
        std::ifstream in(FIXTURE_TABLES / "Table" / (std::string(c.table) + ".csv"));
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TableFolder folder(TableChanges{{c.table, content + c.extraRow + "\n"}});
        // The capture is shared by all cases, so it is emptied before each one for the counts
        // below to be per case.
        capture.Clear();
        GameRun run;
        run.LoadFrom(folder.root(), false);
        EXPECT_EQ(run.outcome.finished, 1) << "loading goes on";
        EXPECT_TRUE(run.outcome.failures.empty());
        // The first character of an empty text is the terminating zero, so a case without a log
        // text expects no error.
        EXPECT_EQ(Errors(), *c.log ? 1 : 0);
        if (*c.log) {
            EXPECT_EQ(capture.Count(c.log), 1);
        }
        c.check(run.Manager());
    }
}

TEST_F(TablesFixture, AMalformedTableStopsLoadingWithOneErrorNamingTableRowAndColumn) {
    struct Case {
        const char* table;
        std::optional<std::string> content;  // none: the file is missing
        std::string error;
    };
    const Case cases[] = {
        {"Table_Config", "Type,Value\nInitGold\n",
         "Table/Table_Config: row 1 (line 2), column \"Value\": missing"},
        {"Table_Config", "Type,Value\nInitGold,lots\n",
         "Table/Table_Config: row 1 (line 2), column \"Value\": \"lots\" is not a whole number"},
        {"Table_Config", "Type,Value\nInitGold,5\nStarRatio_2,high\n",
         "Table/Table_Config: row 2 (line 3), column \"Value\": \"high\" is not a number"},
        {"Table_Config", "Type,Value\nVideoRewardX2,50\nVideoRewardX3,30\nVideoRewardX3,20\n",
         "Table/Table_Config: row 3 (line 4), column \"Type\": \"VideoRewardX3\" is repeated "
         "(first in row 2)"},
        {"Table_Config", std::nullopt,
         "Table/Table_Config: the table file is missing or cannot be read "
         "(Table/Table_Config.csv)"},
        {"Table_Stage", "No,Prefab,Reward\n1,Stage_001,100\n",
         "Table/Table_Stage: row 1 (line 2), column \"RetryAlarm\": missing"},
        {"Table_Stage", "No,Prefab,Reward,RetryAlarm\n1,Stage_001,100,10\n2,Stage_002,2.5,10\n",
         "Table/Table_Stage: row 2 (line 3), column \"Reward\": \"2.5\" is not a whole number"},
        {"Table_StageOrder", "TypeA,TypeB,BundleA,BundleB\nStage_001,Stage_002,,1\n",
         "Table/Table_StageOrder: row 1 (line 2), column \"BundleA\": \"\" is not a whole number"},
        {"Table_StageBook", "No,UnlockStar\n0,0\n1,10\n1,20\n",
         "Table/Table_StageBook: row 3 (line 4), column \"No\": book 1 is repeated (first in "
         "row 2)"},
        {"Table_Config", "Type,Value\nVideoRewardX2,50\nVideoRewardX3,-5\n",
         "Table/Table_Config: row 2 (line 3), column \"Value\": the weight -5 is negative"},
        {"Table_Upgrade", "No,Type,Ability,Price\n1,Hammer,1.0,0\n",
         "Table/Table_Upgrade: row 1 (line 2), column \"Type\": \"Hammer\" is not a valid "
         "UpgradeType (a member name or a whole number)"},
        {"Table_Character",
         "Type,ShopNo,ShopCategory,Premium,SpeedRatio,Name,Price\n4.5,0,0,0,1.0,Runner,0\n",
         "Table/Table_Character: row 1 (line 2), column \"Type\": \"4.5\" is not a valid "
         "CharacterType (a member name or a whole number)"},
        {"Table_Character",
         "Type,ShopNo,ShopCategory,Premium,SpeedRatio,Name,Price\nhuman,0,0,0,1.0,Runner\n",
         "Table/Table_Character: row 1 (line 2), column \"Price\": missing"},
        {"Table_Character",
         "Type,ShopNo,ShopCategory,Premium,SpeedRatio,Name,Price\nhuman,0,0,0,fast,Runner,0\n",
         "Table/Table_Character: row 1 (line 2), column \"SpeedRatio\": \"fast\" is not a number"},
        {"Table_Pen",
         "Type,ShopNo,Name,LinePrefab,SpriteName,PenName,UISpriteName\n"
         "pen_00,0,Pencil,Line_Pen_00,Pens_InGame,Pen_00,Pens_UI\n",
         "Table/Table_Pen: row 1 (line 2), column \"UIPenName\": missing"},
        {"Table_Pen", std::nullopt,
         "Table/Table_Pen: the table file is missing or cannot be read (Table/Table_Pen.csv)"},
        {"Table_Objective", "No,Kind,Target,Reward\n1,Jump,3,100\n",
         "Table/Table_Objective: row 1 (line 2), column \"Kind\": \"Jump\" is not a kind of "
         "objective (StageClear, Star, Skin, Pen, Video)"},
        {"Table_Objective", "No,Kind,Target,Reward\n1,Star,0,100\n",
         "Table/Table_Objective: row 1 (line 2), column \"Target\": must be at least 1 (is 0)"},
        {"Table_Objective", "No,Kind,Target,Reward\n1,Star,3,100\n1,Skin,2,50\n",
         "Table/Table_Objective: row 2 (line 3), column \"No\": objective 1 is repeated (first "
         "in row 1)"},
        {"Table_Objective", "No,Kind,Reward\n1,Star,100\n",
         "Table/Table_Objective: row 1 (line 2), column \"Target\": missing"},
    };
    // The order in which tables are built, with the objectives last. The check at the end of the
    // test depends on it: a new table has to be added here at its place in the loading order.
    const std::vector<std::string> order = {"Table_Config",    "Table_Stage",    "Table_StageOrder",
                                            "Table_StageBook", "Table_Upgrade",  "Table_Character",
                                            "Table_Pen",       "Table_Objective"};
    // Tells whether a table left a trace in the manager. For Config that means a non-zero InitGold
    // or any reward weight, so a file whose first row is valid and whose second is bad must leave
    // nothing behind, not even InitGold 5.
    auto built = [](const DataManager& dm, const std::string& table) {
        if (table == "Table_Config")
            return dm.configData.InitGold != 0 || !dm.configData.RewardRatio.empty();
        if (table == "Table_Stage")
            return !dm.stageDictionary.empty();
        if (table == "Table_StageOrder")
            return dm.maxStageCount != 0;
        if (table == "Table_StageBook")
            return !dm.stageUnlockStarDictionary.empty();
        if (table == "Table_Upgrade")
            return !dm.upgradeDictionary.empty();
        if (table == "Table_Character")
            return !dm.characterDictionary.empty();
        if (table == "Table_Pen")
            return !dm.penDictionary.empty();
        return !dm.objectiveList.empty();
    };

    // Each fault is tried both ways, as the result must not depend on whether files are answered
    // at once or frames later.
    for (bool requested : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(requested ? "requested: " : "at once: ") + c.error);
            TableFolder folder(TableChanges{{c.table, c.content}});
            capture.Clear();
            GameRun run;
            run.LoadFrom(folder.root(), requested);
            // Extra frames give a late finish or a second failure the chance to appear before the
            // counts are checked.
            run.runner.RunFrames(10);

            EXPECT_EQ(run.outcome.finished, 0) << "finish is never called";
            // An ASSERT, because the next line reads the first entry and needs it to exist.
            ASSERT_EQ(run.outcome.failures.size(), 1u);
            EXPECT_EQ(run.outcome.failures[0], c.error);
            EXPECT_EQ(capture.Count(c.error), 1) << "and logged once";
            // Tables before the bad one are built; it and those after it are left as they were.
            const DataManager& dm = run.Manager();
            // Turns false at the faulty table and stays so for the rest. With a bad Table_Upgrade,
            // the four tables from Config to StageBook must be built, and Upgrade, Character, Pen
            // and Objective must not.
            bool before = true;
            for (const std::string& table : order) {
                if (table == c.table)
                    before = false;
                EXPECT_EQ(built(dm, table), before) << table;
            }
        }
}

TEST_F(TablesFixture, TypesAreAnyWholeNumberAndRowsNothingLooksUpAreKept) {
    // Types are given both by name and by number: Penguin comes in as 1 and is found as
    // CharacterType::penguin. The numbers 0 and 7 for upgrades, 42 for a character and -3 for a
    // pen belong to no named type, yet their rows load.
    TableFolder folder(TableChanges{
        {"Table_Upgrade", "No,Type,Ability,Price\n1,Pencil,10.0,0\n1,0,1.0,0\n2,7,2.0,5\n"},
        {"Table_Character",
         "Type,ShopNo,ShopCategory,Premium,SpeedRatio,Name,Price\n"
         "human,0,0,0,1.0,Runner,0\n1,1,1,0,0.9,Penguin,0\n"
         "42,-1,0,0,1.0,Robot,0\n"},
        {"Table_Pen",
         "Type,ShopNo,Name,LinePrefab,SpriteName,PenName,UISpriteName,UIPenName\n"
         "0,0,Pencil,L,S,P,U,V\n-3,1,Ghost,L,S,P,U,V\n"}});
    GameRun run;
    run.LoadFrom(folder.root(), false);
    // The text picks an empty string when there is no failure message, since finish could also be
    // missing without one.
    ASSERT_EQ(run.outcome.finished, 1)
        << (run.outcome.failures.empty() ? "" : run.outcome.failures[0]);
    EXPECT_EQ(Errors(), 0);
    const DataManager& dm = run.Manager();
    EXPECT_EQ(dm.GetUpgradeInfo(7, 2)->price, 5);
    EXPECT_EQ(dm.GetUpgradeInfo(0, 1)->ability, 1.0f);
    EXPECT_EQ(dm.GetCharacterInfo(static_cast<CharacterType>(42))->name, "Robot");
    EXPECT_EQ(dm.GetCharacterInfo(CharacterType::penguin)->name, "Penguin");
    EXPECT_EQ(dm.GetPenInfo(static_cast<PenType>(-3))->name, "Ghost");

    const std::vector<std::string> notes = dm.CheckTables();
    // Counts exact matches instead of comparing the whole list, so other notes about these small
    // tables do not disturb the test.
    auto has = [&](const std::string& text) {
        return std::count(notes.begin(), notes.end(), text);
    };
    EXPECT_EQ(has("Table/Table_Upgrade: 1 row(s) of type 0 are kept, but nothing looks them up"),
              1);
    EXPECT_EQ(has("Table/Table_Upgrade: 1 row(s) of type 7 are kept, but nothing looks them up"),
              1);
    EXPECT_EQ(has("Table/Table_Character: the row of type 42 (\"Robot\") is kept, but nothing "
                  "looks it up"),
              1);
    EXPECT_EQ(has("Table/Table_Pen: the row of type -3 (\"Ghost\") is kept, but nothing looks "
                  "it up"),
              1);
}

TEST_F(TablesFixture, CheckTablesPointsOutWhatADesignerShouldLookAt) {
    const std::string goodConfig =
        "Type,Value\nInitGold,250\nInitCharacter,1\nInitPen,0\nCharacterCost,900\n"
        "PenCost,700\nEarningGoldMax,4000\nEarningAlarmMinAmount,200\nStarRatio_1,0.3\n"
        "StarRatio_2,0.6\nStarRatio_3,0.9\nVideoRewardX2,50\nVideoRewardX3,30\n"
        "VideoRewardX4,15\nVideoRewardX5,5\n";
    // The text to replace must occur in goodConfig; otherwise find returns npos and replace
    // throws. Only the first occurrence changes.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = goodConfig;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string order = "TypeA,TypeB,BundleA,BundleB\n";
    struct Case {
        const char* what;
        TableChanges changes;
        std::vector<std::string> notes;
    };
    // One change can give several notes: the misspelt InitGold is both an unknown key and a
    // missing row. For the weights, 50 + 30 + 15 + 0 is 95 and 50 + 30 + 15 + 50 is 145; only the
    // short sum mentions a rest that goes to x2.
    const Case cases[] = {
        {"nothing to say", {{"Table_Config", goodConfig}}, {}},
        {"a misspelt key",
         {{"Table_Config", replaced("InitGold,250", "InitGld,250")}},
         {"Table/Table_Config: row 1 (line 2): unknown key \"InitGld\", ignored (did you mean "
          "\"InitGold\"?)",
          "Table/Table_Config: no \"InitGold\" row (0 is used)"}},
        {"an unknown key",
         {{"Table_Config", goodConfig + "Comment,x\n"}},
         {"Table/Table_Config: row 15 (line 16): unknown key \"Comment\", ignored"}},
        {"initial character and pen not in their tables",
         {{"Table_Config", replaced("InitCharacter,1\nInitPen,0", "InitCharacter,7\nInitPen,5")}},
         {"Table/Table_Config: InitCharacter 7 is not in Table/Table_Character",
          "Table/Table_Config: InitPen 5 is not in Table/Table_Pen"}},
        {"star shares that do not rise",
         {{"Table_Config", replaced("StarRatio_2,0.6", "StarRatio_2,0.3")}},
         {"Table/Table_Config: the star shares 0.3 / 0.3 / 0.9 do not rise"}},
        {"weights short of 100",
         {{"Table_Config", replaced("VideoRewardX5,5", "VideoRewardX5,0")}},
         {"Table/Table_Config: the video reward weights add up to 95, not 100 (the rest goes to "
          "x2)"}},
        {"weights over 100",
         {{"Table_Config", replaced("VideoRewardX5,5", "VideoRewardX5,50")}},
         {"Table/Table_Config: the video reward weights add up to 145, not 100"}},
        {"bundles that break the rules",
         {{"Table_Config", goodConfig},
          {"Table_Stage",
           [] {
               std::string t = "No,Prefab,Reward,RetryAlarm\n";
               // Twelve stages are needed because a book holds ten levels, and the last rule is
               // about a bundle reaching from level 10 to level 11.
               for (int i = 1; i <= 12; ++i)
                   t += fmt::format("{},Stage_{:03},100,10\n", i, i);
               return t;
           }()},
          {"Table_StageOrder",
           [&] {
               // A: 1 | 3 (a number skipped) | 3,3,3,3 (five levels) ... 4 crossing into book 1.
               const int a[] = {1, 3, 3, 3, 3, 3, 4, 5, 6, 7, 7, 8};
               std::string t = order;
               // Level 2 jumps from bundle 1 to 3, level 6 is the fifth in bundle 3, and levels 10
               // and 11 share bundle 7 across the book border. Order B gets i + 1, bundles of one
               // level rising by one, so it adds no notes.
               for (int i = 0; i < 12; ++i)
                   t += fmt::format("Stage_{:03},Stage_{:03},{},{}\n", i + 1, i + 1, a[i], i + 1);
               return t;
           }()}},
         {"Table/Table_StageOrder: order A, level 2: bundle 3 follows bundle 1 (numbers rise by "
          "one)",
          "Table/Table_StageOrder: order A, level 6: bundle 3 is longer than 4 levels",
          "Table/Table_StageOrder: order A, level 11: bundle 7 crosses from book 0 into book 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableFolder folder(c.changes);
        GameRun run;
        run.LoadFrom(folder.root(), false);
        ASSERT_EQ(run.outcome.finished, 1);
        // Compares the full list, so the notes must also come in the expected order.
        EXPECT_EQ(run.Manager().CheckTables(), c.notes);
    }
}

TEST_F(TablesFixture, ABlankLineThatCutsRowsOffIsWarnedAbout) {
    TableFolder folder(TableChanges{{"Table_Character",
                                     "Type,ShopNo,ShopCategory,Premium,SpeedRatio,Name,Price\n"
                                     "human,0,0,0,1.0,Runner,0\n\npenguin,1,1,0,0.9,Penguin,0\n"
                                     ",,,,,,\n3,-1,0,0,0.8,Zombie,0\n"}});
    GameRun run;
    run.LoadFrom(folder.root(), false);
    EXPECT_EQ(run.outcome.finished, 1);
    EXPECT_EQ(capture.Count("Table/Table_Character: line 3 is blank and ends the table, so the 2 "
                            "row(s) after it are not read",
                            engine::log::Level::Warn),
              1);
    EXPECT_EQ(run.Manager().characterDictionary.size(), 1u);
}

TEST_F(TablesFixture, ShippedTablesLoadWithoutAWordAndHoldWholeBooks) {
    GameRun run;
    // Reads the assets the game ships with, so the rest of this test is a check of their content:
    // an edit of a table can fail here with no change to the code.
    run.LoadFrom(LL_ASSETS_DIR, false);
    ASSERT_TRUE(run.outcome.failures.empty()) << run.outcome.failures.front();
    ASSERT_EQ(run.outcome.finished, 1);
    for (auto& line : capture.lines())
        EXPECT_LT(line.level, engine::log::Level::Warn) << line.text;

    const DataManager& dm = run.Manager();
    EXPECT_EQ(dm.CheckTables(), std::vector<std::string>{});
    // CheckTables notes rows whose type nothing looks up and has just found none, so equal counts
    // mean that no character type lacks its row.
    EXPECT_EQ(static_cast<int>(dm.characterDictionary.size()), EnumCount<CharacterType>());
    EXPECT_EQ(static_cast<int>(dm.penDictionary.size()), EnumCount<PenType>());
    // The tables list the levels that ship, a book of ten at a time.
    EXPECT_GE(dm.MaxStageCount(), 10);
    EXPECT_EQ(dm.MaxStageCount() % 10, 0);
    EXPECT_NE(dm.GetCharacterInfo(static_cast<CharacterType>(dm.InitCharacter())), nullptr);
    EXPECT_NE(dm.GetPenInfo(static_cast<PenType>(dm.InitPen())), nullptr);

    // Every level of both orders has a stage; bundles are runs of 1 to 4 levels inside one
    // book, and a bundle number is never used again further on.
    for (int type = 0; type < EnumCount<StageType>(); ++type) {
        SCOPED_TRACE(type);
        // Skipped rows count toward MaxStageCount but give no level, so equal numbers show that no
        // row of this order was dropped.
        ASSERT_EQ(static_cast<int>(dm.stageOrderDictionary.at(type).size()), dm.MaxStageCount());
        // Holds the number of each bundle already begun in this order; it starts empty for each
        // type, as the two orders number their bundles separately.
        std::set<int> finished;
        int runLength = 0;
        for (int lv = 1; lv <= dm.MaxStageCount(); ++lv) {
            ASSERT_NE(dm.GetStageInfo(type, lv), nullptr) << lv;
            const int bundle = dm.GetStageBundle(type, lv);
            ASSERT_GE(bundle, 0) << lv;
            const int first = dm.GetStageBundleFirstStage(type, lv, bundle);
            // Starts again at 1 on the first level of a bundle and grows by one on each further
            // level. A bundle over levels 4 to 6 gives 1, 2, 3.
            runLength = first == lv ? 1 : runLength + 1;
            EXPECT_LE(runLength, 4) << lv;
            // Levels 1 to 10 give 0 and 11 to 20 give 1, so a bundle starting at 10 and still
            // running at 11 fails.
            EXPECT_EQ((first - 1) / 10, (lv - 1) / 10) << "bundle of level " << lv;
            // Only the first level of a bundle is checked and recorded; its later levels would
            // otherwise find their own number in the set.
            if (first == lv) {
                EXPECT_FALSE(finished.contains(bundle)) << "bundle " << bundle << " reused";
                finished.insert(bundle);
            }
        }
    }

    // Books: every level's book is listed, book 0 is open from the start, thresholds rise.
    EXPECT_EQ(dm.GetStageBookUnlockStar(1), 0);
    // Starts below zero so that the threshold 0 of book 0 passes the strict comparison.
    int previous = -1;
    // Ends at the book of the last level: with 20 levels the last is (20 - 1) / 10 = 1.
    for (int book = 0; book <= (dm.MaxStageCount() - 1) / 10; ++book) {
        ASSERT_TRUE(dm.stageUnlockStarDictionary.contains(book)) << book;
        EXPECT_GT(dm.stageUnlockStarDictionary.at(book), previous);
        // Ten levels of three stars make 30 per book, so the books before this one can yield at
        // most book * 30. A higher threshold could not be met without playing the locked book.
        EXPECT_LE(dm.stageUnlockStarDictionary.at(book), book * 30) << "reachable with 3 stars";
        previous = dm.stageUnlockStarDictionary.at(book);
    }

    // Upgrades: levels from 1 without gaps, ability and price rising.
    for (UpgradeType type : {UpgradeType::Pencil, UpgradeType::Eraser, UpgradeType::Earning}) {
        const auto& levels = dm.upgradeDictionary.at(ToInt(type));
        ASSERT_GE(levels.size(), 3u);
        // Starts at 2 because each level is compared with the one before. The levels are read by
        // number up to the size, so a gap in the numbers makes at() throw and the test fail.
        for (int lv = 2; lv <= static_cast<int>(levels.size()); ++lv) {
            EXPECT_GT(levels.at(lv).ability, levels.at(lv - 1).ability);
            EXPECT_GT(levels.at(lv).price, levels.at(lv - 1).price);
        }
    }

    // Shops: offered entries have distinct numbers; a video-only character exists; the test
    // skins are not offered.
    std::set<int> shopNumbers;
    bool videoOnly = false;
    for (auto& [type, c] : dm.characterDictionary) {
        if (c.shopNo >= 0) {
            // insert reports false in second when the number is already there. One set serves all
            // characters, so numbers must differ across shop categories as well.
            EXPECT_TRUE(shopNumbers.insert(c.shopNo).second) << c.name;
        }
        // A negative price on an offered character marks it as one to be had by video only. One
        // such character is enough.
        videoOnly |= c.shopNo >= 0 && c.price < 0;
        EXPECT_GT(c.speedRatio, 0.5f);
        EXPECT_LT(c.speedRatio, 1.5f);
    }
    EXPECT_TRUE(videoOnly);
    // A negative shop number keeps a character out of the shop while its row can still be looked
    // up.
    EXPECT_LT(dm.GetCharacterInfo(CharacterType::testGreen)->shopNo, 0);
    EXPECT_LT(dm.GetCharacterInfo(CharacterType::testRed)->shopNo, 0);

    int weights = 0;
    for (auto [times, weight] : dm.configData.RewardRatio)
        weights += weight;
    // The draw covers 0 to 99, so weights adding up to 100 leave no remainder that would go to x2.
    EXPECT_EQ(weights, 100);
    EXPECT_EQ(dm.configData.RewardRatio.size(), 4u);
    EXPECT_LT(dm.GetStartRatio(1), dm.GetStartRatio(2));
    EXPECT_LT(dm.GetStartRatio(2), dm.GetStartRatio(3));
    // A share above 1 would put the third star out of reach even for a full result.
    EXPECT_LE(dm.GetStartRatio(3), 1.0f);
}

// The objectives are the one table the game can do without: a folder without it loads, with no
// objectives and nothing logged, and the table check says so (an error under `tables --strict`).
TEST_F(TablesFixture, AMissingObjectiveTableLoadsWithNoObjectivesAndTheCheckSaysSo) {
    // Removes the file altogether. For a table such as Table_Pen the same change stops loading
    // with an error.
    TableFolder folder(TableChanges{{"Table_Objective", std::nullopt}});
    capture.Clear();
    GameRun run;
    run.LoadFrom(folder.root(), false);
    EXPECT_EQ(run.outcome.finished, 1);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().text;
    EXPECT_TRUE(run.Manager().objectiveList.empty());
    const auto notes = run.Manager().CheckTables();
    // The gap is silent while loading, which leaves this note as the sign that the table is gone.
    EXPECT_EQ(std::count(notes.begin(), notes.end(),
                         "Table/Table_Objective: the table is missing; the game has no objectives"),
              1);
}
