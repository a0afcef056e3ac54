#include <gtest/gtest.h>

#include <string>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "game/core/GameComponents.h"
#include "game/stage/ObjectManager.h"
#include "game/stage/SpawnManager.h"
#include "game/stage/StageManager.h"

namespace {

template <typename T>
const T* Find(const engine::Template::Node& node) {
    for (const auto& c : node.components)
        if (auto* t = dynamic_cast<const T*>(c.prototype.get()))
            return t;
    return nullptr;
}

}  // namespace

// The first levels of the stage table point at these: each loads, has its controller and
// registry on the root, spawners with rows, walls, and pre-drawn lines that collide.
TEST(ShippedStages, TheFirstLevelsLoadWithTheirParts) {
    auto& registry = engine::ComponentRegistry::Global();
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    engine::Resources::SetRoot(LL_ASSETS_DIR);
    for (const char* name : {"Stage_001", "Stage_002", "Stage_003"}) {
        SCOPED_TRACE(name);
        auto t = engine::Resources::TryLoadTemplate(std::string("Prefabs/Stage/") + name);
        ASSERT_TRUE(t) << t.error();
        const auto& nodes = t.value()->nodes();
        EXPECT_NE(Find<StageManager>(nodes[0]), nullptr);
        EXPECT_NE(Find<ObjectManager>(nodes[0]), nullptr);
        int spawners = 0, rows = 0, walls = 0, lines = 0;
        for (const auto& node : nodes) {
            if (auto* s = Find<SpawnManager>(node)) {
                ++spawners;
                rows += static_cast<int>(s->spawnData.size());
            }
            bool edge = Find<engine::EdgeCollider2D>(node) != nullptr;
            bool drawn = Find<engine::LineRenderer>(node) != nullptr;
            walls += edge && !drawn ? 1 : 0;
            lines += edge && drawn ? 1 : 0;
        }
        EXPECT_GE(spawners, 1);
        EXPECT_GE(rows, spawners);
        EXPECT_EQ(walls, 3);
        EXPECT_GE(lines, 2);
    }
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
        std::string text = std::string(R"({"children": [{"name": "Spawner", "components": [)") +
                           R"({"type": "SpawnManager", "SpawnData": )" + c.rows + "}]}]}";
        auto t = engine::Template::TryParse(text, "Stage_X.json");
        ASSERT_FALSE(t);
        EXPECT_NE(t.error().find(c.says), std::string::npos) << t.error();
    }
}
