#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/characters/AI.h"
#include "game/characters/CharacterManager.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"

namespace stage_test {

// A scene with the game controller (switched off, so that it does not start the game on its
// first frame: only its books are used), a character catalogue whose humans are the fixture
// runner and whose zombie is the fixture zombie, and the stage fixtures as the assets folder.
class StageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& registry = engine::ComponentRegistry::Global();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        if (!registry.Find<AI>())
            registry.Register<AI>("AI");
        engine::Resources::SetRoot(std::string(LL_TEST_FIXTURES) + "/game/stage/fixtures");
        game = scene.CreateObject("Game")->AddComponent<GameManager>();
        game->SetEnabled(false);
        catalogue = scene.CreateObject("Characters")->AddComponent<CharacterManager>();
        engine::TemplateRef human("Prefabs/Human/Runner");
        catalogue->humanList = {human, human, human, engine::TemplateRef("Prefabs/Human/Zombie")};
    }
    void TearDown() override { engine::Resources::ResetRoot(); }

    StageManager* Load(const std::string& name) {
        engine::Object* root = engine::Instantiate(engine::TemplateRef("Prefabs/Stage/" + name));
        EXPECT_NE(root, nullptr) << name;
        return root ? root->GetComponent<StageManager>() : nullptr;
    }
    static AI* Agent(engine::Object* o) { return o->GetComponent<AI>(); }
    static int Shown(const std::vector<engine::Object*>& runners) {
        int n = 0;
        for (engine::Object* r : runners)
            n += r->activeSelf() ? 1 : 0;
        return n;
    }

    engine::Scene scene;
    engine::HeadlessRunner runner{scene};
    GameManager* game = nullptr;
    CharacterManager* catalogue = nullptr;
};

}  // namespace stage_test
