#pragma once

// The shipped runners on real physics, with the shipped obstacle templates placed among them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateRef.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/render/TextLabel.h"
#include "game/obstacles/ObstacleComponents.h"
#include "game/tables/DataManager.h"
#include "tests/game/characters/RunnerKit.h"

namespace obstacle_test {

struct ObstacleScene : runner_test::RunnerScene {
    ObstacleScene() {
        RegisterGoalAndPortalComponents(engine::ComponentRegistry::Global());
        // The shipped configuration's shares, so that the controller clears as in the game.
        DataManager::instance()->configData.StarRatio = {0.3f, 0.6f, 0.9f};
        game->m_createCount = 0;
    }

    // An instance of a shipped obstacle template at a world position; its component T.
    template <typename T>
    T* Place(const std::string& templatePath, engine::Vector2 at, float rotation = 0.0f) {
        engine::Object* o = engine::Instantiate(engine::TemplateRef(templatePath),
                                                engine::Vector3{at.x, at.y, 0.0f}, rotation);
        EXPECT_NE(o, nullptr) << templatePath;
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << templatePath;
        return c;
    }

    // A runner counted in the controller's books (as its spawner would) and launched.
    AI* Launch(CharacterType type, engine::Vector2 at, engine::Vector2 direction) {
        AI* ai = Make(type, at);
        if (!ai)
            return nullptr;
        if (type == CharacterType::zombie)
            game->SetAddCreateZombieCount(1);
        else
            game->SetAddCreateCount(1);
        ai->Setting(direction);
        return ai;
    }

    int RunUntil(const std::function<bool()>& done, double seconds) {
        return engine::HeadlessRunner(scene).RunUntil(done, static_cast<int>(seconds * 60.0));
    }
};

inline engine::Collider2D& ColliderOf(AI* runner) {
    return *runner->GetComponent<engine::Collider2D>();
}

inline bool Pulsing(engine::TextLabel* label) {
    auto* player = label ? label->object().GetComponent<engine::AnimationPlayer>() : nullptr;
    return player && player->IsPlaying("UI_Play_GoalCount_01");
}

}  // namespace obstacle_test
