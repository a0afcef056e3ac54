/*
 * Checks how the character catalogue looks up templates and clip libraries and how it hands out
 * emoji. The fixture fills a scene component with two human and two emoji templates, whose paths
 * resolve against the test fixture folder. Character lookups fall back to the first entry, while a
 * missing clip library or an empty emoji list gives null and a log message.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/characters/CharacterManager.h"

namespace {

class CharacterManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        // The resource root is shared by the whole process, so TearDown has to reset it or later
        // tests would load from this folder.
        engine::Resources::SetRoot(std::string(LL_TEST_FIXTURES) + "/game/characters/fixtures");
        catalogue = scene.CreateObject("Characters")->AddComponent<CharacterManager>();
        catalogue->humanList = {engine::TemplateRef("Prefabs/Human/Human"),
                                engine::TemplateRef("Prefabs/Human/Penguin")};
        catalogue->emojiList = {engine::TemplateRef("Prefabs/Emoji/Smile"),
                                engine::TemplateRef("Prefabs/Emoji/Heart")};
    }
    void TearDown() override { engine::Resources::ResetRoot(); }

    engine::Scene scene;
    CharacterManager* catalogue = nullptr;
};

}  // namespace

TEST_F(CharacterManagerTest, CharactersBeyondTheListFallBackToTheFirst) {
    EXPECT_EQ(catalogue->GetCharacter(CharacterType::human).path(), "Prefabs/Human/Human");
    EXPECT_EQ(catalogue->GetCharacter(CharacterType::penguin).path(), "Prefabs/Human/Penguin");
    // With two entries the valid indices are 0 and 1, so this type, 2, catches a bounds check that
    // is off by one.
    EXPECT_EQ(catalogue->GetCharacter(CharacterType::stickMan).path(), "Prefabs/Human/Human")
        << "type equal to the list's length";
    EXPECT_EQ(catalogue->GetCharacter(CharacterType::testRed).path(), "Prefabs/Human/Human");
}

TEST_F(CharacterManagerTest, ClipLibrariesHaveNoFallback) {
    // The capture has to exist before the lookup, since it is what collects the message checked
    // below.
    engine::log::Capture capture;
    EXPECT_EQ(catalogue->GetSpriteAnimation(CharacterType::zombie), nullptr);
    EXPECT_TRUE(capture.Contains("no clip library for character type zombie"));
}

// Every runner gets a copy of one of the emoji, under it; both are picked over many runners.
TEST_F(CharacterManagerTest, RandomEmojiIsACopyUnderTheParent) {
    engine::Object* runner = scene.CreateObject("Runner");
    int smiles = 0, hearts = 0;
    // If both emoji are equally likely, 40 draws miss one of them about twice in 10^12 runs, so
    // the check on both counts is practically stable without a fixed seed.
    for (int i = 0; i < 40; ++i) {
        engine::Object* e = catalogue->GetRandomEmoji(runner->transform());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->parent(), runner);
        (e->name == "Smile" ? smiles : hearts) += 1;
    }
    EXPECT_EQ(runner->childCount(), 40);
    EXPECT_GT(smiles, 0);
    EXPECT_GT(hearts, 0);

    catalogue->emojiList.clear();
    engine::log::Capture capture;
    EXPECT_EQ(catalogue->GetRandomEmoji(runner->transform()), nullptr);
    EXPECT_TRUE(capture.Contains("emoji list is empty"));
}
