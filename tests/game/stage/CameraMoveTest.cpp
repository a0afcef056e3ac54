#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StageTestSupport.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "game/core/Global.h"
#include "game/stage/CameraMove.h"
#include "game/stage/ObjectManager.h"

using namespace stage_test;

namespace {

class CameraMoveTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        camera = scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
        camera->transform().SetPosition({0.0f, 0.0f, -100.0f});
        game->mainCamera = camera;
    }

    // Loads the stage, starts it and waits until every runner of its spawner is out.
    StageManager* Start() {
        StageManager* stage = Load("Stage_Follow");
        if (!stage)
            return nullptr;
        game->m_stageManager = stage;
        stage->Reset();
        stage->StageStart();
        runners = stage->spawnManagers[0]->GetHumanList();
        EXPECT_GE(runner.RunUntil([&] { return Shown(runners) == 4; }, 120), 0);
        return stage;
    }
    template <typename T>
    T* Mover(StageManager* stage, const char* name) {
        return stage->object().FindChild(name)->GetComponent<T>();
    }
    engine::Vector3 CameraAt() const { return camera->transform().position(); }
    // One step of a mover as a fixed step runs it.
    void Step(CameraMove& mover) {
        scene.time.deltaTime = scene.time.fixedDeltaTime;
        mover.Process();
    }
    static void Place(engine::Object* o, float x, float y) {
        o->transform().SetPosition({x, y, 0.0f});
    }

    engine::Camera* camera = nullptr;
    std::vector<engine::Object*> runners;  // three humans, then the zombie
};

}  // namespace

// The follower follows the rightmost human plus its offset, never scrolls back, stops at its end
// position, keeps y at 0, and takes the border with it; with only zombies left it stays put.
TEST_F(CameraMoveTest, FollowerScrollsOneWayAndClampsAtItsEnd) {
    StageManager* stage = Start();
    ASSERT_NE(stage, nullptr);
    auto* follower = Mover<CameraMoveWithHuman>(stage, "Follower");
    const engine::Vector2 low = Global::BorderLine01, high = Global::BorderLine02;

    struct Case {
        float lead;  // x of the rightmost human
        float zombieX;
        float cameraX;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1.5f},  // the leader plus the offset
        {2.5f, 9.0f, 3.0f},  // a zombie further right is not followed
        {0.2f, 0.0f, 3.0f},  // never back
        {9.0f, 0.0f, 5.0f},  // never beyond the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        Place(runners[0], c.lead - 1.0f, 2.0f);
        Place(runners[1], c.lead, -1.0f);
        Place(runners[2], c.lead - 0.5f, 1.0f);
        Place(runners[3], c.zombieX, 0.5f);
        Step(*follower);
        EXPECT_FLOAT_EQ(CameraAt().x, c.cameraX);
        EXPECT_FLOAT_EQ(CameraAt().y, 0.0f);
        EXPECT_FLOAT_EQ(CameraAt().z, -100.0f);
        EXPECT_EQ(follower->target.get(), runners[1]);
        EXPECT_FLOAT_EQ(Global::BorderLine01.x, low.x + c.cameraX);
        EXPECT_FLOAT_EQ(Global::BorderLine02.x, high.x + c.cameraX);
        EXPECT_FLOAT_EQ(Global::BorderLine02.y, high.y);
    }

    for (int i = 0; i < 3; ++i)
        runners[i]->SetActive(false);
    Place(runners[3], 4.0f, 0.0f);
    camera->transform().SetPosition({3.0f, 0.0f, -100.0f});
    Step(*follower);
    EXPECT_FLOAT_EQ(CameraAt().x, 3.0f) << "only a zombie is left";
    EXPECT_EQ(follower->target.get(), nullptr);

    // A reset with the camera back home gives the stage's own border again.
    camera->transform().SetPosition({0.0f, 0.0f, -100.0f});
    follower->moveStart = true;
    follower->Reset();
    EXPECT_FALSE(follower->moveStart);
    EXPECT_FLOAT_EQ(Global::BorderLine01.x, low.x);
    EXPECT_FLOAT_EQ(Global::BorderLine02.x, high.x);
}

// At the blend speed of 1 a step covers a fixed-step share of the way.
TEST_F(CameraMoveTest, FollowerBlendsByTheStepTimesItsSpeed) {
    StageManager* stage = Start();
    ASSERT_NE(stage, nullptr);
    auto* follower = Mover<CameraMoveWithHuman>(stage, "Follower");
    follower->cameraSpeed = 1.0f;
    for (int i = 0; i < 3; ++i)
        Place(runners[i], 1.5f - i, 0.0f);
    Step(*follower);
    EXPECT_NEAR(CameraAt().x, 2.0f * 0.02f, 1e-6f);
}

// On fixed steps, the step mover moves a step's share of the remaining way and runs its action
// exactly once, on the first step that ends within 0.1 of the target.
TEST_F(CameraMoveTest, StepMoverArrivesOnceWithinATenth) {
    StageManager* stage = Load("Stage_Follow");
    ASSERT_NE(stage, nullptr);
    auto* stepper = Mover<CameraMoveStep>(stage, "Stepper");
    std::vector<float> arrivals;
    int steps = 0;
    const engine::Vector2 target{0.0f, -2.0f};
    stepper->CameraMove(target, [&] { arrivals.push_back(CameraAt().y + 2.0f); });
    EXPECT_TRUE(arrivals.empty()) << "nothing runs before the glide";
    float before = 2.0f;
    while (arrivals.empty() && steps < 400) {
        runner.RunFrames(1);
        float now = CameraAt().y + 2.0f;
        if (now != before) {
            ++steps;
            EXPECT_NEAR(before - now, before * 0.02f, 1e-4f) << "step " << steps;
            before = now;
        }
    }
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_LT(std::fabs(arrivals[0]), 0.1f);
    EXPECT_GE(std::fabs(arrivals[0]) / 0.98f, 0.1f) << "the step before was not yet there";
    EXPECT_EQ(steps, 149);  // 2 × 0.98^n < 0.1
    EXPECT_FLOAT_EQ(Global::BorderLine01.y, -3.8f + CameraAt().y);
    EXPECT_FALSE(stepper->moveStart);
    runner.RunFrames(30);
    EXPECT_EQ(arrivals.size(), 1u) << "the action runs once";
}

// A human reaching the camera-stop object stops every mover of the stage, the step mover too;
// a zombie does not.
TEST_F(CameraMoveTest, CameraStopHaltsEveryMover) {
    StageManager* stage = Start();
    ASSERT_NE(stage, nullptr);
    auto* follower = Mover<CameraMoveWithHuman>(stage, "Follower");
    auto* stepper = Mover<CameraMoveStep>(stage, "Stepper");
    auto* stop = Mover<CameraMoveEnd>(stage, "Stop");
    int ran = 0;
    stepper->CameraMove({0.0f, -3.0f}, [&] { ++ran; });
    follower->ProcessHuman(*runners[0]->GetComponent<engine::Collider2D>());
    ASSERT_TRUE(follower->moveStart && stepper->moveStart);

    stop->OnTriggerEnter(*runners[3]->GetComponent<engine::Collider2D>());
    EXPECT_TRUE(follower->moveStart && stepper->moveStart) << "zombies stop nothing";
    stop->OnTriggerEnter(*runners[0]->GetComponent<engine::Collider2D>());
    EXPECT_FALSE(follower->moveStart);
    EXPECT_FALSE(stepper->moveStart);
    const engine::Vector3 at = CameraAt();
    runner.RunFrames(30);
    EXPECT_FLOAT_EQ(CameraAt().x, at.x);
    EXPECT_FLOAT_EQ(CameraAt().y, at.y);
    EXPECT_EQ(ran, 0);
}
