#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/AI.h"
#include "game/characters/CharacterManager.h"
#include "game/obstacles/Goal.h"
#include "game/obstacles/Portal.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"
#include "tests/game/core/GameTestKit.h"

using namespace game_test;

namespace {

// The shipped assets with the stages of tests/game/obstacles/fixtures in place of the shipped
// ones: the fixture stage nests the shipped obstacle templates, as a real stage does.
class GoalInPlayTest : public GameTest {
  protected:
    void SetUp() override {
        farm = fs::temp_directory_path() / ("ll-goal-assets-" + std::to_string(getpid()));
        fs::remove_all(farm);
        const fs::path assets = LL_ASSETS_DIR;
        fs::create_directories(farm / "Prefabs");
        for (const char* folder : {"Animation", "Image"})
            if (fs::exists(assets / folder))
                fs::create_directory_symlink(assets / folder, farm / folder);
        for (const auto& entry : fs::directory_iterator(assets / "Prefabs"))
            if (entry.path().filename() != "Stage")
                fs::create_directory_symlink(entry.path(),
                                             farm / "Prefabs" / entry.path().filename());
        fs::create_directory_symlink(
            fs::path(LL_TEST_FIXTURES) / "game/obstacles/fixtures/Prefabs/Stage",
            farm / "Prefabs/Stage");
        engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
        StartGame(farm);
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::Paths::SetGeneratedDir({});
        fs::remove_all(farm);
    }

    // The level's stage made again now that the catalogue has its runners, reset and started.
    StageManager* Play(const std::string& name) {
        CharacterManager* catalogue = CharacterManager::instance();
        catalogue->humanList.clear();
        catalogue->animationList.clear();
        for (auto& [type, characterName] : EnumNames<CharacterType>::entries) {
            catalogue->humanList.emplace_back("Prefabs/Human/" + std::string(characterName));
            catalogue->animationList.push_back("Animation/Characters/" +
                                               std::string(characterName));
        }
        catalogue->emojiList = {engine::TemplateRef("Prefabs/Emoji/Emoji_00")};
        auto stage = engine::Resources::TryLoadTemplate("Prefabs/Stage/" + name);
        EXPECT_TRUE(stage) << stage.error();
        if (!stage)
            return nullptr;
        if (StageManager* old = game->m_stageManager.get())
            old->Clear();
        if (engine::Object* old = game->m_stage.get())
            scene->DestroyImmediate(old);
        engine::Object* root = engine::Instantiate(*stage.value());
        EXPECT_NE(root, nullptr);
        if (!root)
            return nullptr;
        game->m_stage = root;
        game->m_stageManager = root->GetComponent<StageManager>();
        game->Reset();
        game->m_stageManager->Reset();
        game->StageStart();
        return game->m_stageManager.get();
    }

    fs::path farm;
};

}  // namespace

// Twelve humans run down the funnel into a goal of eight: the stage clears with the eighth,
// the label counting every arrival; a retry shows 0/8 again and asks for eight again.
TEST_F(GoalInPlayTest, AGoalClearsTheStageItIsNestedIn) {
    StageManager* stage = Play("Stage_001");
    ASSERT_NE(stage, nullptr);
    engine::Object* object = stage->object().FindPath("Objects/Goal");
    ASSERT_NE(object, nullptr);
    Goal* goal = object->GetComponent<Goal>();
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->PassCount, 8) << "the stage's override";
    EXPECT_EQ(game->m_passNeedCount, 8);
    EXPECT_EQ(goal->label->text, "0/8");

    ASSERT_GT(engine::HeadlessRunner(*scene).RunUntil([&] { return game->m_stageClear; }, 20 * 60),
              0);
    EXPECT_EQ(goal->currentPassCount, 8) << "0.9 × 8 rounds up to the eighth arrival";
    EXPECT_EQ(game->m_goalHumanList.size(), 8u);
    EXPECT_EQ(goal->label->text, "8/8");

    game->Reset();
    stage->Reset();
    EXPECT_EQ(goal->label->text, "0/8");
    EXPECT_EQ(game->m_passNeedCount, 8);
}

// The portal of the second fixture stage is pointed at an exit of the stage and the stair goal at
// the nested stair's landing, both by overrides; ten humans go through the portal, up the stair
// and out through the goal, and the stage clears.
TEST_F(GoalInPlayTest, APortalAndAStairLeadToTheStairGoal) {
    StageManager* stage = Play("Stage_002");
    ASSERT_NE(stage, nullptr);
    engine::Object& root = stage->object();
    auto* portal = root.FindPath("Objects/Portal")->GetComponent<Portal>();
    auto* goal = root.FindPath("Objects/Goal")->GetComponent<Goal_Stair>();
    auto* landing = root.FindPath("Objects/Stair/Landing")->GetComponent<FloorInOut>();
    ASSERT_TRUE(portal && goal && landing);
    EXPECT_EQ(portal->Exit.get(), root.FindPath("Objects/FarExit"));
    EXPECT_EQ(goal->floorInOut.get(), landing);
    EXPECT_FALSE(
        root.FindPath("Objects/Portal/Exit")->GetComponent<engine::SpriteRenderer>()->enabled());

    const int frames =
        engine::HeadlessRunner(*scene).RunUntil([&] { return game->m_stageClear; }, 20 * 60);
    ASSERT_GT(frames, 120) << "they have a way to go";
    EXPECT_EQ(goal->currentPassCount, 8);
    EXPECT_EQ(goal->label->text, "8/8");
    for (AI* counted : game->m_goalHumanList) {
        EXPECT_FALSE(landing->Has(counted->object())) << "counted humans leave the landing";
        EXPECT_FALSE(counted->object().activeSelf());
    }
}

// A stair step on a stage without a camera step mover: the step changes as the last human
// arrives, and every human, the last one included, comes out shown at the head, on the
// terrace's floor, running the head's way.
TEST_F(GoalInPlayTest, EveryHumanGatheredAtAStairStepComesOutAtTheHead) {
    StageManager* stage = Play("Stage_003");
    ASSERT_NE(stage, nullptr);
    auto* terrace = stage->object().FindPath("Objects/Terrace")->GetComponent<FloorInOut>();
    auto* ground = stage->object().FindPath("Objects/Ground")->GetComponent<FloorInOut>();
    ASSERT_TRUE(terrace && ground);
    ASSERT_GT(
        engine::HeadlessRunner(*scene).RunUntil([&] { return stage->CurrentStep() == 2; }, 10 * 60),
        0);
    const auto& humans = stage->spawnManagers.front()->GetHumanList();
    ASSERT_EQ(humans.size(), 3u);
    for (engine::Object* o : humans) {
        SCOPED_TRACE(o->name);
        AI* a = o->GetComponent<AI>();
        EXPECT_TRUE(o->activeSelf());
        EXPECT_TRUE(terrace->Has(*o));
        EXPECT_FALSE(ground->Has(*o));
        EXPECT_NEAR(o->transform().position().y, 1.5f, 0.011f);
        EXPECT_GT(a->Direction().x, 0.99f) << "the head's direction";
        EXPECT_EQ(o->GetChild(0)->GetComponent<engine::SpriteRenderer>()->sortingOrder, -5);
    }
    ASSERT_GT(engine::HeadlessRunner(*scene).RunUntil([&] { return game->m_stageClear; }, 10 * 60),
              0)
        << "they run on along the terrace into the goal";
}

// Four zombies run into a maw that needs three: each is counted as killed and swallowed, and the
// zombie stage clears with the third.
TEST_F(GoalInPlayTest, AZombieGoalClearsAZombieStage) {
    StageManager* stage = Play("Stage_004");
    ASSERT_NE(stage, nullptr);
    auto* maw = stage->object().FindPath("Objects/Maw")->GetComponent<Goal_Zombie>();
    ASSERT_NE(maw, nullptr);
    EXPECT_EQ(game->m_passNeedCount, 3);
    EXPECT_EQ(game->m_createZombieCount, 4);
    ASSERT_GT(engine::HeadlessRunner(*scene).RunUntil([&] { return game->m_stageClear; }, 20 * 60),
              0);
    EXPECT_EQ(maw->currentPassCount, 3);
    EXPECT_EQ(maw->label->text, "3/3");
    EXPECT_EQ(game->m_dieZombieList.size(), 3u);
    for (AI* z : game->m_dieZombieList)
        EXPECT_TRUE(z->IsDie());
}
