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
        catalogue->humanList = {engine::TemplateRef("Prefabs/Human/human")};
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
