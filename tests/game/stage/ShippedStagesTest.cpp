/*
 * Runs the game's real asset files through the same registry, template loader and Instantiate call
 * that build objects from them. Component types are registered and the asset root is set before
 * any template is loaded by name. One test walks the whole stage folder, one feeds faulty spawner
 * rows from memory to pin the error text, and one plays two named effects. The roots are
 * process-wide settings, so the tests that change them reset them at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleEmitter.h"
#include "game/flow/GameComponents.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageCheck.h"
#include "game/stage/StageManager.h"

// Every stage template that ships loads, can be made, and passes the stage check: controller
// and registry on the root, spawners with runners, the references and art it names.
TEST(ShippedStages, EveryShippedStagePassesTheStageCheck) {
    auto& registry = engine::ComponentRegistry::Global();
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    engine::Resources::SetRoot(LL_ASSETS_DIR);
    engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
    int stages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(LL_ASSETS_DIR) / "Prefabs/Stage")) {
        // The stem drops the extension, since resource names go without it: Stage_X.json is loaded
        // as Prefabs/Stage/Stage_X.
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // A new scene for each stage keeps objects of one from reaching the next.
        engine::Scene scene;
        auto t = engine::Resources::TryLoadTemplate("Prefabs/Stage/" + name);
        ASSERT_TRUE(t) << t.error();
        engine::Object* root = engine::Instantiate(*t.value());
        ASSERT_NE(root, nullptr);
        EXPECT_NE(root->GetComponentInChildren<SpawnManager>(true), nullptr) << "no spawner";
        // Each problem is a separate non-fatal failure, so one run lists them all across the
        // stages.
        for (const AssetProblem& p : CheckStage(*root, name + ".json"))
            ADD_FAILURE() << p.Line();
        ++stages;
    }
    // With an empty folder the loop would check nothing and still pass; this minimum prevents
    // that.
    EXPECT_GE(stages, 10);
    engine::Paths::SetGeneratedDir({});
    engine::Resources::ResetRoot();
}

// A mistake in a spawner's rows names the stage file, the spawner, the row and its field.
TEST(ShippedStages, AWrongSpawnerRowIsRefusedByName) {
    auto& registry = engine::ComponentRegistry::Global();
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    struct Case {
        const char* rows;
        const char* says;
    };
    // Row numbers count from 0, so the fault in the second row is reported as SpawnData[1]; the
    // valid first row goes unmentioned.
    const Case cases[] = {
        {R"([{"Count": 3}])",
         "Stage_X.json: Stage_X/Spawner: SpawnManager.SpawnData[0]: unknown field 'Count' (its "
         "fields: CreateCount, Color, HumanSize, Zombie)"},
        {R"([{"CreateCount": 3}, {"CreateCount": "3"}])",
         "Stage_X.json: Stage_X/Spawner: SpawnManager.SpawnData[1].CreateCount: expected a whole "
         "number, got string \"3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // The root object has no name in this text, yet the expected path starts with Stage_X,
        // which comes from the file name handed to TryParse.
        std::string text = std::string(R"({"children": [{"name": "Spawner", "components": [)") +
                           R"({"type": "SpawnManager", "SpawnData": )" + c.rows + "}]}]}";
        auto t = engine::Template::TryParse(text, "Stage_X.json");
        ASSERT_FALSE(t);
        // A substring search, so the error may hold more text around the expected part.
        EXPECT_NE(t.error().find(c.says), std::string::npos) << t.error();
    }
}

// The effects the play code makes by name ship with the game: each shows particles
// at once and is gone within a second of stopping.
TEST(ShippedStages, TheEffectsThePlayCodeNamesShipAndShow) {
    auto& registry = engine::ComponentRegistry::Global();
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    engine::Resources::SetRoot(LL_ASSETS_DIR);
    for (const char* name : {"Prefabs/Effect/Particle_Skill_01", "Prefabs/Effect/Blood_1"}) {
        SCOPED_TRACE(name);
        engine::Scene scene;
        auto t = engine::Resources::TryLoadTemplate(name);
        ASSERT_TRUE(t) << t.error();
        engine::Object* effect = engine::Instantiate(*t.value());
        ASSERT_NE(effect, nullptr);
        auto* emitter = effect->GetComponent<engine::ParticleEmitter>();
        ASSERT_NE(emitter, nullptr);
        emitter->Play();
        // A single frame of 1/60 s must already give a particle; an effect with a delayed start
        // would fail.
        emitter->Simulate(1.0f / 60.0f);
        EXPECT_GT(emitter->particleCount(), 0);
        emitter->Stop();
        // 60 steps of 1/60 s make one second, so a particle that outlives this after Stop fails
        // the check.
        for (int frame = 0; frame < 60; ++frame)
            emitter->Simulate(1.0f / 60.0f);
        EXPECT_EQ(emitter->particleCount(), 0);
    }
    engine::Resources::ResetRoot();
}
