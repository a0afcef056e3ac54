/*
 * Draws one long stroke through real pointer events, then drops runners around the spot where its
 * two lines meet and checks on every frame that none gets below it. The scene comes from the
 * runner kit, so the camera, screen, input and line factory are set up by hand here, and the
 * shared input and screen are reset at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../characters/RunnerKit.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/services/Screen.h"
#include "game/flow/GameComponents.h"
#include "game/drawing/Line.h"
#include "game/drawing/LineFactory.h"

namespace {

using engine::Vector2;
using Kind = engine::InputEvent::Kind;

// Runners dropped on the joint of two chained drawn lines land on it and slide down the stroke:
// none passes through at the joint, where one line ends and the next begins.
TEST(DrawnLines, RunnersDroppedOnTheJoinOfTwoChainedLinesNeverPassThrough) {
    runner_test::RunnerScene s;
    RegisterGameComponents(engine::ComponentRegistry::Global());
    engine::Screen::ResetCurrent();
    engine::Screen::Current().SetSize(1000, 1000);
    engine::Input::Instance().Reset();
    s.scene.AddSystem(&engine::Input::Instance());
    engine::Object* cam = s.scene.CreateObject("Main Camera");
    cam->transform().SetPosition({0.0f, 0.0f, -100.0f});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    auto* factory = s.scene.CreateObject("LineFactory")->AddComponent<LineFactory>();
    auto loaded = engine::Resources::TryLoadTemplate("Prefabs/Line/Line_Pen_00");
    ASSERT_TRUE(loaded) << loaded.error();
    factory->lineTemplate = loaded.value();
    factory->m_game = true;
    factory->SetPencil();

    // A slow stroke sloping down to the right, one point a frame: the joint is its 50th point.
    const Vector2 start{-3.0f, 0.6f}, step{0.06f, -0.012f};
    auto send = [&](Kind kind, Vector2 world) {
        Vector2 p = camera->WorldToScreenPoint({world.x, world.y, 0.0f});
        engine::Input::QueueEvent({kind, 0, p.x, p.y});
        s.Frames(1);
    };
    send(Kind::PointerDown, start);
    // Each step is about 0.061 long: above the 0.05 minimum, so no sample is skipped, and below
    // the 0.07 fill spacing, so nothing is added between samples.
    for (int i = 1; i <= 80; ++i)
        send(Kind::PointerMove, start + step * static_cast<float>(i));
    send(Kind::PointerUp, start + step * 80.0f);
    // The 80 points split into a line of 50 and one of 31, which starts with a copy of the joint.
    ASSERT_EQ(factory->lineList.size(), 2u);
    Line* first = factory->lineList[0].get();
    Line* second = factory->lineList[1].get();
    ASSERT_TRUE(first && second);
    const Vector2 joint = first->pointList.back();
    EXPECT_EQ(second->pointList.front(), joint);
    // The 50th point is at x = -3 + 50 * 0.06 = 0.
    EXPECT_NEAR(joint.x, 0.0f, 0.02f);

    std::vector<AI*> runners;
    for (int i = 0; i < 12; ++i) {
        // Spreads the runners from 0.15 left of the joint to 0.15 right; the twelfth wraps round
        // to the first one's column, but higher up.
        float x = joint.x - 0.15f + 0.03f * static_cast<float>(i % 11);
        AI* ai = s.Make(CharacterType::human, {x, 0.5f + 0.25f * static_cast<float>(i)});
        ai->rb->SetGravityScale(0.75f);
        ai->GetComponent<engine::Collider2D>()->SetEnabled(true);
        runners.push_back(ai);
    }
    const Vector2 end = second->pointList.back();
    // Height of the ideal stroke at x, with a slope of -0.2: at x = 1 it gives 0.6 - 4 * 0.2 =
    // -0.2.
    auto lineY = [&](float x) { return start.y + (x - start.x) * step.y / step.x; };
    std::vector<bool> through(runners.size(), false);
    for (int f = 0; f < 60 * 6; ++f) {
        s.Frames(1);
        for (std::size_t i = 0; i < runners.size(); ++i) {
            engine::Vector3 p = runners[i]->transform().position();
            // Only positions between the stroke's ends count, so a runner that slides off the end
            // and drops is not a failure. The flag stays set once raised, and 0.03 allows for
            // slight sinking.
            if (p.x > start.x && p.x < end.x && p.y < lineY(p.x) - 0.03f)
                through[i] = true;
        }
    }
    for (std::size_t i = 0; i < runners.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(through[i]) << "fell through the stroke";
    }
    engine::Input::Instance().Reset();
    engine::Screen::ResetCurrent();
}

}  // namespace
