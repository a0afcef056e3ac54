/*
 * Builds a ready drawing scene, turns positions into pointer events and hands back the lines they
 * produce. A test calls At or Pixel, which queue an event and run one frame, so the factory has
 * handled it by the time the call returns; Lines and ExpectInSync then look at the result. Input,
 * screen, asset root and generated directory are shared by the whole process: the constructor sets
 * them and the destructor resets them, so only one such scene should be alive at a time.
 */
#pragma once

// A scene for drawing: the input system, the UI toolkit, a camera showing 10 x 10 world units on a
// simulated 1000 x 1000 screen (100 pixels a unit, the origin in the middle), and a line factory
// drawing with the shipped pencil's line template in pencil mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/services/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameComponents.h"
#include "game/drawing/Line.h"
#include "game/drawing/LineFactory.h"

namespace drawing_test {

using engine::Vector2;
using Kind = engine::InputEvent::Kind;

struct DrawScene {
    // Must stay above runner, which is constructed from it; members are built in declaration order
    // and destroyed in reverse.
    engine::Scene scene;
    engine::HeadlessRunner runner{scene};
    engine::ui::UiSystem ui;
    engine::Camera* camera = nullptr;
    LineFactory* factory = nullptr;

    DrawScene() {
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        RegisterGameComponents(engine::ComponentRegistry::Global());
        engine::Resources::SetRoot(LL_ASSETS_DIR);
        engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
        engine::Screen::ResetCurrent();
        engine::Screen::Current().SetSize(1000, 1000);
        engine::Input::Instance().Reset();
        scene.AddSystem(&engine::Input::Instance());
        ui.Install(scene, nullptr);
        engine::Object* cam = scene.CreateObject("Main Camera");
        cam->transform().SetPosition({0.0f, 0.0f, -100.0f});
        camera = cam->AddComponent<engine::Camera>();
        // Half the visible height, so 5 gives the full 10 units.
        camera->orthographicSize = 5.0f;
        factory = scene.CreateObject("LineFactory")->AddComponent<LineFactory>();
        auto loaded = engine::Resources::TryLoadTemplate("Prefabs/Line/Line_Pen_00");
        // A fatal ASSERT cannot be used in a constructor, so a failed load is recorded here and
        // construction carries on without setting the template.
        EXPECT_TRUE(loaded) << loaded.error();
        if (loaded)
            factory->lineTemplate = loaded.value();
        factory->m_game = true;
        // The pencil is now the mode in use, so a test's own first SetPencil returns false.
        factory->SetPencil();
    }
    ~DrawScene() {
        engine::Input::Instance().Reset();
        // The hook is static and could otherwise outlive the UI system this scene owns.
        engine::Input::SetPointerOverUIHook({});
        engine::Screen::ResetCurrent();
        engine::Resources::ResetRoot();
        engine::Paths::SetGeneratedDir({});
    }

    Vector2 ScreenOf(Vector2 world) const {
        return camera->WorldToScreenPoint({world.x, world.y, 0.0f});
    }
    Vector2 WorldOf(Vector2 screen) const {
        engine::Vector3 w = camera->ScreenToWorldPoint(screen);
        return {w.x, w.y};
    }
    // One pointer event at a screen pixel, then one frame.
    void Pixel(Kind kind, Vector2 screen) {
        engine::Input::QueueEvent({kind, 0, screen.x, screen.y});
        runner.RunFrames(1);
    }
    // World (0.5, 0) becomes pixel (550, 500).
    void At(Kind kind, Vector2 world) { Pixel(kind, ScreenOf(world)); }

    // Keeps the list's order and skips handles whose line is gone. The pointers own nothing: a
    // later cut, reset or frame may destroy a line.
    std::vector<Line*> Lines() const {
        std::vector<Line*> out;
        for (const auto& l : factory->lineList)
            if (Line* line = l.get())
                out.push_back(line);
        return out;
    }
};

// The line's collider points and renderer positions are its points, in order.
inline void ExpectInSync(const Line& line) {
    ASSERT_NE(line.lineRenderer, nullptr);
    ASSERT_NE(line.edgeCollider, nullptr);
    const auto& renderer = line.lineRenderer->positions;
    const auto& collider = line.edgeCollider->points;
    // Both sizes must match before the loop, which uses one index for all three lists.
    ASSERT_EQ(renderer.size(), line.pointList.size());
    ASSERT_EQ(collider.size(), line.pointList.size());
    for (std::size_t i = 0; i < line.pointList.size(); ++i) {
        EXPECT_EQ(renderer[i].XY(), line.pointList[i]) << i;
        EXPECT_EQ(renderer[i].z, 0.0f) << i;
        EXPECT_EQ(collider[i], line.pointList[i]) << i;
    }
}

}  // namespace drawing_test
