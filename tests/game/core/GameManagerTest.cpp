#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdNetwork.h"
#include "game/characters/AI.h"
#include "game/characters/CharacterManager.h"
#include "game/save/UserDataManager.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"
#include "game/tables/DataManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/core/GameTestKit.h"

using namespace game_test;

namespace {

const fs::path FIXTURES = fs::path(LL_TEST_FIXTURES) / "game/core/fixtures";

class GameManagerTest : public GameTest {
  protected:
    void SetUp() override { StartGame(FIXTURES); }

    // Runners for the books: objects with an agent, never launched.
    std::vector<AI*> Runners(int n) {
        std::vector<AI*> out;
        for (int i = 0; i < n; ++i) {
            engine::Object* o = scene->CreateObject("Runner" + std::to_string(i));
            o->tag = "Human";
            out.push_back(o->AddComponent<AI>());
        }
        return out;
    }
};

}  // namespace

// All arithmetic in 32-bit floats. A 900 x 1650 phone at 160 dpi is the design frame plus a
// 50-pixel banner: no bars. A 1080 x 2340 phone is taller: bars above and below, binder moved.
// A 1536 x 2048 tablet at 264 dpi is wider: bars left and right, and its banner of
// 264 x 90 / 160 = 148.5 pixels rounds to the even 148.
TEST(GameManagerCameraFit, ViewportAroundTheDesignFrameAndTheBanner) {
    struct Case {
        std::string name;
        int width, height;
        float dpi;
        bool tablet;
        float x, y, w, h;
        bool binderMoves;
    };
    const float m1080 = 1.0f - (1080.0f / 2340.0f) / (900.0f / 1650.0f);
    const float d2048 = 900.0f / (148.0f + 1600.0f);
    const float mTab = 1.0f - d2048 / (1536.0f / 2048.0f);
    const std::vector<Case> cases = {
        {"900 x 1650 phone", 900, 1650, 160, false, 0, 50.0f / 1650.0f, 1, 1 - 50.0f / 1650.0f,
         false},
        {"1080 x 2340 phone", 1080, 2340, 160, false, 0, m1080 * 0.5f + 50.0f / 1650.0f, 1,
         (1 - m1080) - 50.0f / 1650.0f, true},
        {"1536 x 2048 tablet", 1536, 2048, 264, true, mTab * 0.5f, 148.0f / 1748.0f, 1 - mTab,
         1 - 148.0f / 1748.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene scene;
        auto* camera = scene.CreateObject("Camera")->AddComponent<engine::Camera>();
        engine::Object* binder = scene.CreateObject("Binder");
        binder->transform().SetPosition({0, 0, 0});
        GameManager* game = scene.CreateObject("Game")->AddComponent<GameManager>();
        game->mainCamera = camera;
        game->binder = binder;
        game->FitCamera(c.width, c.height, c.dpi, c.tablet);
        EXPECT_FLOAT_EQ(camera->viewportPosition.x, c.x);
        EXPECT_FLOAT_EQ(camera->viewportPosition.y, c.y);
        EXPECT_FLOAT_EQ(camera->viewportSize.x, c.w);
        EXPECT_FLOAT_EQ(camera->viewportSize.y, c.h);
        engine::Vector3 b = binder->transform().position();
        if (c.binderMoves) {
            EXPECT_FLOAT_EQ(b.y, 3.0f * (1.0f - m1080) + 0.08f);
            EXPECT_FLOAT_EQ(b.z, 50.0f);
        } else {
            EXPECT_EQ(b, (engine::Vector3{0, 0, 0}));
        }
    }
}

TEST_F(GameManagerTest, StartUpEntersTheLobbyAtTheSavedLevel) {
    EXPECT_EQ(game->CurrentStageNo(), 1) << "a new player starts at level 1";
    EXPECT_EQ(ui->refreshStarCount, 2) << "once on load, once on lobby entry";
    EXPECT_EQ(ui->refreshGoldCount, 2);
    EXPECT_TRUE(AdNetwork::instance()->initialized()) << "on the first frame";
    EXPECT_FALSE(AdNetwork::instance()->bannerShown()) << "a second later";
    RunSeconds(1.0);
    EXPECT_TRUE(AdNetwork::instance()->bannerShown());
    EXPECT_TRUE(UserDataManager::instance()->Tutorial());
    EXPECT_EQ(ui->root, UIRoot::inGame) << "the tutorial starts its stage at once";
}

// The shipped configuration's three-star share is 0.9.
TEST_F(GameManagerTest, BooksDecideClearAndFail) {
    ASSERT_FLOAT_EQ(DataManager::instance()->GetStartRatio(3), 0.9f);
    struct Case {
        std::string name;
        int created, waiting, passNeed;
        std::vector<std::string> reports;  // "pass", "full" (pass, not increased), "out"
        bool clear, fail;
        float progress;
    };
    const std::vector<Case> cases = {
        {"T = 9: the ninth arrival clears",
         12,
         0,
         10,
         {"pass", "pass", "pass", "pass", "pass", "pass", "pass", "pass", "pass"},
         true,
         false,
         1.0f},
        {"a tenth arrival is still counted",
         12,
         0,
         10,
         {"pass", "pass", "pass", "pass", "pass", "pass", "pass", "pass", "pass", "pass"},
         true,
         false,
         10.0f / 9.0f},
        {"ten created, T = 9: the second loss fails at once",
         10,
         0,
         10,
         {"out", "out"},
         false,
         true,
         0.0f},
        {"one loss of ten leaves the demand within reach", 10, 0, 10, {"out"}, false, false, 0.0f},
        {"arrivals at a full goal count as lost",
         9,
         0,
         10,
         {"pass", "full"},
         false,
         true,
         1.0f / 9.0f},
        {"only untouched waiting groups left after a loss", 5, 4, 1, {"out"}, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->Reset();
        game->SetAddCreateCount(c.created);
        game->SetAddWaitHumanCount(c.waiting);
        game->SetAddPassCount(c.passNeed);
        std::vector<AI*> runners = Runners(c.created);
        std::size_t next = 0;
        for (const std::string& r : c.reports) {
            AI* a = runners[next++];
            if (r == "pass" || r == "full")
                game->HumanPass(a, r == "pass");
            else
                game->HumanOut(a);
        }
        EXPECT_EQ(game->m_stageClear, c.clear);
        EXPECT_EQ(game->m_stageFail, c.fail);
        if (!c.reports.empty() && c.reports.back() != "out") {
            EXPECT_FLOAT_EQ(ui->stageProgress, c.progress);
        }
    }
}

TEST_F(GameManagerTest, ReportsAreIdempotent) {
    game->Reset();
    game->SetAddCreateCount(10);
    game->SetAddPassCount(10);  // T = 9
    std::vector<AI*> r = Runners(10);
    game->HumanOut(r[0]);
    game->HumanOut(r[0]);
    EXPECT_EQ(game->m_outHumanList.size(), 1u) << "reported twice, counted once";
    EXPECT_FALSE(game->m_stageFail) << "10 - 1 = 9 arrivals are still possible";
    EXPECT_TRUE(game->IsPassHuman(r[0]));
    EXPECT_FALSE(game->IsPassHuman(r[1]));
    game->HumanPass(r[1], true);
    game->HumanPass(r[1], true);
    EXPECT_EQ(game->m_goalHumanList.size(), 1u);
    EXPECT_EQ(game->RemainHuman(), 8);
    game->SetAddWaitHumanCount(3);
    EXPECT_EQ(game->MoveHuman(), 5) << "the ones waiting in groups do not move";
}

// On a stage that is not a zombie map, kills and escapes are recorded but decide nothing; on a
// zombie map the last zombie destroyed clears if the kills reach T, else fails.
TEST_F(GameManagerTest, ZombieBooks) {
    engine::Object* stage = scene->CreateObject("Stage");
    auto* manager = stage->AddComponent<StageManager>();
    game->m_stageManager = manager;
    struct Case {
        std::string name;
        bool zombieMap;
        int zombies, passNeed, kills, escapes;
        bool clear, fail;
    };
    const std::vector<Case> cases = {
        {"not a zombie map: nothing decided", false, 3, 2, 3, 0, false, false},
        {"zombie map: kills reach T", true, 3, 2, 2, 0, true, false},
        {"zombie map: the last zombie killed short of T", true, 2, 3, 2, 0, false, true},
        {"zombie map: an escape beyond the one-star share", true, 2, 6, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->Reset();
        manager->ZombieMap = c.zombieMap;
        ui->stageProgress = -1.0f;
        game->SetAddCreateZombieCount(c.zombies);
        game->SetAddPassCount(c.passNeed);
        std::vector<AI*> z = Runners(c.zombies);
        int i = 0;
        for (int k = 0; k < c.kills; ++k)
            game->ZombieDie(z[static_cast<std::size_t>(i++)]);
        for (int k = 0; k < c.escapes; ++k)
            game->ZombieOut(z[static_cast<std::size_t>(i++)]);
        EXPECT_EQ(game->m_dieZombieList.size(), static_cast<std::size_t>(c.kills));
        EXPECT_EQ(game->m_stageClear, c.clear);
        EXPECT_EQ(game->m_stageFail, c.fail);
        if (!c.zombieMap) {
            EXPECT_FLOAT_EQ(ui->stageProgress, -1.0f) << "the bar does not move";
        }
    }
    game->m_stageManager = nullptr;
}

// Clear: the countdown shows 2, 1, 0, a second each, then the result; a fail reported after the
// clear is ignored.
TEST_F(GameManagerTest, ClearCountsDownThenShowsTheResult) {
    game->Reset();
    game->StageClear();
    std::vector<int> shown;
    for (int frame = 0; frame < 200 && !ui->hasResult; ++frame) {
        if (shown.empty() || shown.back() != ui->countdownNumber)
            shown.push_back(ui->countdownNumber);
        if (frame == 30)
            game->StageFail();
        Run(1);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 0}));
    ASSERT_TRUE(ui->hasResult);
    EXPECT_FALSE(game->m_stageFail) << "a fail after the clear is ignored";
    EXPECT_FALSE(ui->countdownShown);
}

// Levels 3 and 4 of the shipped order form one bundle. Clearing 3 does not save and shows the
// step popup; clearing 4 saves level 5. Failing 4 offers the rewarded retry, failing 3 the plain
// one; a clear after a fail is ignored.
TEST_F(GameManagerTest, ResultsFollowTheBundles) {
    struct Case {
        std::string name;
        int level;
        bool clear;
        UIPopup popup;
        int savedLevel;
        int reward;
    };
    const int reward3 = DataManager::instance()->GetStageInfo(0, 3)->reward;
    const int reward4 = DataManager::instance()->GetStageInfo(0, 4)->reward;
    const std::vector<Case> cases = {
        {"clear inside a bundle", 3, true, UIPopup::StageStepClear, 1, 3 * reward3},
        {"clear of a bundle's last level", 4, true, UIPopup::StageComplete, 5, 3 * reward4},
        {"fail on a bundle's first level", 3, false, UIPopup::StageFail, 1, reward3},
        {"fail later in a bundle", 4, false, UIPopup::StageFailAdRetry, 1, reward4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataManager::instance()->SetCurrentStageNo(1);
        game->Reset();
        game->m_currentStage = c.level;
        ui->hasResult = false;
        if (c.clear) {
            game->StageClear();
            game->StageFail();
        } else {
            game->StageFail();
            game->StageClear();
        }
        RunSeconds(c.clear ? 2.9 : 3.9);
        EXPECT_FALSE(ui->hasResult);
        RunSeconds(0.2);
        ASSERT_TRUE(ui->hasResult);
        EXPECT_EQ(ui->resultPopup, c.popup);
        EXPECT_EQ(ui->resultReward, c.reward);
        EXPECT_EQ(UserDataManager::instance()->GetCurrentStageNo(), c.savedLevel);
    }
}

TEST_F(GameManagerTest, NavigationWrapsAround) {
    const int max = DataManager::instance()->MaxStageCount();
    struct Case {
        std::string name;
        int from;
        bool next;
        int to;
    };
    // A player who has reached level 5: the arrows stop at it and wrap from it.
    UserDataManager* save = UserDataManager::instance();
    save->SetCurrentStageNo(5);
    const std::vector<Case> locked = {
        {"next from 4 stops at the furthest level", 4, true, 5},
        {"next from the furthest wraps to 1", 5, true, 1},
        {"previous from 2 wraps onto the furthest", 2, false, 5},
    };
    // A player who has reached the last level, with the stars of every book.
    const std::vector<Case> open = {
        {"next from the second to last", max - 1, true, 1},
        {"next from 1", 1, true, 4},
        {"previous from 2", 2, false, max - 2},
        {"previous from 5", 5, false, 2},
    };
    std::vector<Case> cases = locked;
    cases.insert(cases.end(), open.begin(), open.end());
    for (const Case& c : cases) {
        if (c.name == open.front().name) {
            save->SetCurrentStageNo(max);
            save->AddStar(1000);
        }
        SCOPED_TRACE(c.name);
        game->m_currentStage = c.from;
        if (c.next)
            game->NextStage();
        else
            game->PrevStage();
        EXPECT_EQ(game->CurrentStageNo(), c.to);
        Run(2);
    }
}

// Two trips to the lobby in one frame (a level chosen right at start-up) load one stage: the
// last one asked for.
TEST_F(GameManagerTest, TwoTripsToTheLobbyInOneFrameLoadOneStage) {
    game->SetStage(2);
    game->SetStage(3);
    Run(3);
    EXPECT_EQ(scene->FindObjectsOfType<StageManager>().size(), 1u);
    EXPECT_EQ(game->CurrentStageNo(), 3);
    ASSERT_NE(game->m_stageManager.get(), nullptr);
    EXPECT_EQ(game->m_stage->name, DataManager::instance()->GetStageInfo(0, 3)->prefab);
}

// Haptic pulses are at least 0.1 s of real time apart, whatever the time scale.
TEST_F(GameManagerTest, VibrateKeepsPulsesApart) {
    scene->time.timeScale = 0.0f;
    Run(12);  // past the first 0.1 s of the run, which counts as just after a pulse
    int before = pulses->pulses();
    game->Vibrate();
    Run(3);  // 0.05 s
    game->Vibrate();
    EXPECT_EQ(pulses->pulses(), before + 1);
    Run(6);  // 0.15 s after the first
    game->Vibrate();
    EXPECT_EQ(pulses->pulses(), before + 2);
}

// Level 3 cleared inside its bundle: nothing saved, the step popup; continuing skips the
// interstitial and starts level 4 by itself. Level 4 failed: the rewarded retry is offered; the
// plain retry goes back through the lobby to level 3, the bundle's first.
TEST_F(GameManagerTest, BundlesStartDirectlyAndRetryFromTheirFirstLevel) {
    UserDataManager::instance()->SetCurrentStageNo(3);
    game->SetStage(3);
    Run(3);
    ASSERT_EQ(ui->prefabName, "Stage_003");
    game->StageStart();
    game->StageClear();
    RunSeconds(3.1);
    ASSERT_TRUE(ui->hasResult);
    EXPECT_EQ(ui->resultPopup, UIPopup::StageStepClear);
    EXPECT_EQ(UserDataManager::instance()->GetCurrentStageNo(), 3) << "nothing saved yet";

    const int interstitials = AdManager::instance()->interstitialRequests;
    const int closed = ui->closePopupCount;
    game->InLobby(true, false, false);
    Run(3);
    EXPECT_EQ(game->CurrentStageNo(), 4);
    EXPECT_EQ(ui->prefabName, "Stage_004");
    EXPECT_EQ(ui->root, UIRoot::inGame);
    EXPECT_GT(ui->closePopupCount, closed) << "the stage started by itself";
    EXPECT_EQ(AdManager::instance()->interstitialRequests, interstitials + 1);
    EXPECT_TRUE(AdManager::instance()->lastSkip) << "inside a bundle no interstitial is shown";

    game->StageFail();
    RunSeconds(4.1);
    ASSERT_TRUE(ui->hasResult);
    EXPECT_EQ(ui->resultPopup, UIPopup::StageFailAdRetry);
    game->StageRestart(false);
    Run(3);
    EXPECT_EQ(game->CurrentStageNo(), 3);
    EXPECT_EQ(ui->prefabName, "Stage_003");
}

namespace {

// A stage of ten spawned humans and a step marker, played from its start.
class CrowdTest : public GameManagerTest {
  protected:
    void SetUp() override {
        humans.clear();
        GameManagerTest::SetUp();
        CharacterManager::instance()->humanList = {engine::TemplateRef("Prefabs/Human/Runner")};
        auto stage = engine::Resources::TryLoadTemplate("Prefabs/Stage/Stage_Crowd");
        ASSERT_TRUE(stage) << stage.error();
        if (StageManager* old = game->m_stageManager.get())
            old->Clear();
        if (engine::Object* old = game->m_stage.get())
            scene->DestroyImmediate(old);
        engine::Object* root = engine::Instantiate(*stage.value());
        ASSERT_NE(root, nullptr);
        game->m_stage = root;
        game->m_stageManager = root->GetComponent<StageManager>();
        game->Reset();
        game->m_stageManager->Reset();
        game->StageStart();
        Run(15);  // one human a frame
        for (engine::Object* o : game->m_stageManager->spawnManagers.front()->GetHumanList())
            humans.push_back(o->GetComponent<AI>());
    }
    std::vector<AI*> humans;
};

}  // namespace

// Every moving human gathered at the marker changes the step once: they are launched in the
// marker's direction, the step goes up, the spawners of the new step run; a repeated report
// changes nothing.
TEST_F(CrowdTest, TheStepChangesWhenEveryMovingHumanHasGathered) {
    ASSERT_EQ(humans.size(), 10u);
    ASSERT_EQ(game->m_createCount, 10);
    for (int i = 0; i < 7; ++i)
        game->HumanOut(humans[static_cast<std::size_t>(i)]);
    game->HumanNextStep(humans[7]);
    game->HumanNextStep(humans[8]);
    game->HumanNextStep(humans[8]);
    EXPECT_EQ(game->m_nextStepHumanList.size(), 2u) << "a repeated report counts once";
    EXPECT_EQ(game->m_stageManager->CurrentStep(), 1);
    game->HumanNextStep(humans[9]);
    EXPECT_EQ(game->m_stageManager->CurrentStep(), 2);
    EXPECT_TRUE(game->m_nextStepHumanList.empty());
    for (int i = 7; i < 10; ++i) {
        AI* a = humans[static_cast<std::size_t>(i)];
        EXPECT_TRUE(a->object().activeSelf());
        EXPECT_NEAR(a->Direction().x, 1.0f, 1e-5f) << "angle 90 launches them to the right";
        EXPECT_NEAR(a->Direction().y, 0.0f, 1e-5f);
    }
    game->HumanNextStep(humans[9]);
    EXPECT_EQ(game->m_stageManager->CurrentStep(), 2) << "nothing more";
}

// While the fail delay runs, extra runners that bring the demand back within reach cancel the
// fail; extra runners that do not, leave it running.
TEST_F(CrowdTest, ExtraRunnersCancelAFailOnlyWhenTheyBringTheDemandBack) {
    struct Case {
        std::string name;
        int hidden;  // humans hidden before the reward (not copied)
        bool cancelled;
    };
    const std::vector<Case> cases = {
        {"ten living humans copied twice: 30 - 2 lost >= 9", 0, true},
        {"every human gone from the field: nothing to copy", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        game->SetAddPassCount(10);  // T = 9
        game->HumanOut(humans[0]);
        game->HumanOut(humans[1]);
        ASSERT_TRUE(game->m_stageFail) << "10 - 2 < 9";
        for (int i = 0; i < c.hidden; ++i)
            humans[static_cast<std::size_t>(i)]->object().SetActive(false);
        RunSeconds(1.0);
        ui->hasResult = false;
        game->DoubleHuman();
        EXPECT_EQ(!game->m_stageFail, c.cancelled);
        RunSeconds(3.5);
        EXPECT_EQ(ui->hasResult, !c.cancelled);
        if (c.cancelled) {
            EXPECT_EQ(game->m_createCount, 30);
            EXPECT_FALSE(ui->countdownShown);
        }
        TearDown();
    }
}

// The in-game stars light as the arrivals pass each share of the demand (0.3, 0.6, 0.9 of 10);
// the clear is recorded at the end of its delay: a level inside a bundle keeps its stars though
// the saved level stays, and the bundle's last level writes its stars, the saved level and the
// reward in one write of the record.
TEST_F(GameManagerTest, AClearRecordsItsStarsWithTheLevelAndTheRewardInOneWrite) {
    UserDataManager* save = UserDataManager::instance();
    auto counting = std::make_unique<CountingStore>(
        std::make_unique<engine::PreferenceStore>(dir / "preferences.sqlite3"));
    CountingStore* store = counting.get();
    engine::Preferences::SetCurrent(std::move(counting));
    struct Case {
        int level;
        UIPopup popup;
        int savedLevel;
    };
    for (Case c : {Case{3, UIPopup::StageStepClear, 1}, Case{4, UIPopup::StageComplete, 5}}) {
        SCOPED_TRACE(c.level);
        game->Reset();
        game->m_currentStage = c.level;
        game->m_createCount = 10;
        game->m_passNeedCount = 10;
        ui->hasResult = false;
        std::vector<int> lit;
        for (AI* runner : Runners(9)) {
            game->HumanPass(runner, true);
            lit.push_back(ui->shownStars);
        }
        EXPECT_EQ(lit, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3}));
        EXPECT_TRUE(game->IsStageEnd());
        EXPECT_EQ(save->GetStageStar(c.level), 0) << "nothing is recorded before the delay ends";
        store->progressWrites = 0;
        RunSeconds(3.1);
        ASSERT_TRUE(ui->hasResult);
        EXPECT_EQ(ui->resultPopup, c.popup);
        EXPECT_EQ(ui->resultStars, 3);
        EXPECT_EQ(save->GetStageStar(c.level), 3);
        EXPECT_EQ(save->GetCurrentStageNo(), c.savedLevel);
        EXPECT_EQ(store->progressWrites, 1) << "the clear is one write";
        ui->Reset(true);
        EXPECT_EQ(ui->shownStars, 0) << "Reset puts the stars out";
    }
    EXPECT_EQ(save->GetStar(), 6);
    // The next start finds both levels' stars.
    scene.reset();
    scene = std::make_unique<engine::Scene>();
    UserDataManager* again = UserDataManager::instance();
    again->Load({});
    EXPECT_EQ(again->GetUserData().stageStarList, (std::vector<int>{0, 0, 3, 3}));
    EXPECT_EQ(again->GetCurrentStageNo(), 5);
}
