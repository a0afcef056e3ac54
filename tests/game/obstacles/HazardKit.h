#pragma once

// The shipped runner templates (tests/game/characters/RunnerKit.h) and the shipped obstacle
// templates of assets/Prefabs/Obstacle, placed in a scene with real physics; the game controller
// is switched off so that its books can be read.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateRef.h"
#include "game/flow/GameComponents.h"
#include "game/stage/StageManager.h"
#include "tests/game/characters/RunnerKit.h"

namespace hazard_test {

using engine::Vector2;
using engine::Vector3;

struct HazardScene : runner_test::RunnerScene {
    HazardScene() {
        RegisterGameComponents(engine::ComponentRegistry::Global());
        DataManager::instance()->configData.StarRatio = {0.3f, 0.6f, 0.9f};
    }

    // An instance of Prefabs/Obstacle/<name> at that point.
    engine::Object* Place(const std::string& name, Vector2 at) {
        engine::Object* o = engine::Instantiate(engine::TemplateRef("Prefabs/Obstacle/" + name),
                                                Vector3{at.x, at.y, 0.0f}, 0.0f);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    template <typename T>
    T* PlaceAs(const std::string& name, Vector2 at) {
        engine::Object* o = Place(name, at);
        T* t = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return t;
    }

    // A runner of that character launched from `at` along `heading`.
    AI* Launch(CharacterType type, Vector2 at, Vector2 heading, float limit = 1.0f,
               engine::Color tint = runner_test::WHITE) {
        AI* ai = Make(type, at, limit, 1.7f, tint);
        if (ai)
            ai->Setting(heading);
        return ai;
    }

    // A stage template kept under tests/, made from its file with the shipped templates it
    // names; the game controller keeps its books for it as for a stage it loaded itself.
    StageManager* LoadStage(const std::string& fixture) {
        std::ifstream in(std::string(LL_TEST_FIXTURES) + "/game/obstacles/fixtures/" + fixture);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = engine::Template::TryParse(text.str(), fixture);
        EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error());
        if (!parsed)
            return nullptr;
        engine::Object* root = engine::Instantiate(*parsed.value());
        StageManager* stage = root ? root->GetComponent<StageManager>() : nullptr;
        EXPECT_NE(stage, nullptr);
        game->m_stageManager = stage;
        game->m_createCount = 0;
        return stage;
    }

    bool Lost(const AI* ai) const { return runner_test::Contains(game->m_outHumanList, ai); }
    bool Killed(const AI* ai) const { return runner_test::Contains(game->m_dieZombieList, ai); }
    bool Escaped(const AI* ai) const { return runner_test::Contains(game->m_outZombieList, ai); }
};

inline std::string Text(const engine::TextLabel* label) {
    return label ? label->text : std::string("(no label)");
}

}  // namespace hazard_test
