#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace ui_test {

using namespace engine;
using namespace engine::ui;

// A scene with the input system, the UI system and one canvas on a simulated screen. Screen
// pixels are given with the origin at the top left, as the input system sees them.
struct UiFixture : ::testing::Test {
    Scene scene;
    HeadlessRunner runner{scene};
    UiSystem ui;
    Canvas* canvas = nullptr;

    explicit UiFixture(int width = 900, int height = 1600) {
        RegisterEngineComponents(ComponentRegistry::Global());
        Screen::ResetCurrent();
        Screen::Current().SetSize(width, height);
        Input::Instance().Reset();
        scene.AddSystem(&Input::Instance());
        ui.Install(scene, nullptr);
        Object* o = scene.CreateObject("Canvas");
        canvas = o->AddComponent<Canvas>();
    }
    ~UiFixture() override {
        Input::Instance().Reset();
        Screen::ResetCurrent();
    }

    // An element of the given parent (the canvas when null).
    RectTransform* Rect(const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 position, Vector2 size, Object* parent = nullptr) {
        Object* o = scene.CreateObject(name, parent ? parent : &canvas->object());
        auto* r = o->AddComponent<RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return r;
    }
    // A centred element of the given size at a canvas point (origin bottom left).
    RectTransform* Box(const std::string& name, Vector2 center, Vector2 size,
                       Object* parent = nullptr) {
        RectTransform* r = Rect(name, {0, 0}, {0, 0}, center, size, parent);
        r->object().AddComponent<ui::Image>();
        return r;
    }
    Button* AddButton(const std::string& name, Vector2 center, Vector2 size,
                      Object* parent = nullptr) {
        return Box(name, center, size, parent)->object().AddComponent<Button>();
    }

    void Frame(int n = 1) { runner.RunFrames(n); }
    static void Send(InputEvent::Kind kind, Vector2 screen, int finger = 0) {
        Input::QueueEvent({kind, finger, screen.x, screen.y});
    }
    // A press and a release, each in its own frame.
    void Tap(Vector2 screen) {
        Send(InputEvent::Kind::PointerDown, screen);
        Frame();
        Send(InputEvent::Kind::PointerUp, screen);
        Frame();
    }
    // The screen point of a canvas point.
    Vector2 Screen(Vector2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }
    std::string HitName(Vector2 screen) {
        Graphic* g = ui.Raycast(scene, screen);
        return g ? g->object().name : "-";
    }
};

}  // namespace ui_test
