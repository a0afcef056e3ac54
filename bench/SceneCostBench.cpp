// Scene costs that must follow the work, not the size of the scene:
//  - one frame in which 2000 objects, each running a routine, are destroyed;
//  - one frame of 1000 runner-like objects (a sprite and a per-frame component each) under a
//    20-element UI, drawn to a null target, with one pointer-over-UI question per frame.
#include "bench/SceneCostBench.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace bench {

namespace {

using namespace engine;

// Its routine has no end, so it is still waiting when the object is destroyed, and the destruction
// has to deal with a live routine.
struct Ticker : Component {
    int ticks = 0;
    void OnEnable() override { StartRoutine(Tick()); }
    Routine Tick() {
        for (;;) {
            ++ticks;
            // At 60 frames a second this is about 15 frames, so the routine is suspended for most
            // of them.
            co_await WaitSeconds(0.25f);
        }
    }
};

// Writes its position in each update, so its transform changes every frame. It drifts right while
// phase is at most 1, then left until phase passes 2 and restarts, which keeps it close to where
// it began.
struct Wanderer : Component {
    float phase = 0.0f;
    void Update() override {
        phase += scene().time.deltaTime;
        Vector3 p = transform().localPosition();
        transform().SetLocalPosition({p.x + 0.001f * (phase > 1.0f ? -1.0f : 1.0f), p.y, p.z});
        if (phase > 2.0f)
            phase = 0.0f;
    }
};

void DestroyRoutineObjects(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Building the scene is kept out of the measurement. Each iteration needs a new one,
        // because the timed frame uses up its objects.
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        std::vector<Object*> objects;
        objects.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            Object* o = scene->CreateObject("Ticker" + std::to_string(i));
            o->AddComponent<Ticker>();
            objects.push_back(o);
        }
        // An untimed frame first, so that the work of a scene's first frame does not count as cost
        // of destruction.
        scene->RunFrame(1.0 / 60.0);
        // The requests are made while the clock is stopped; what gets timed is the frame that
        // follows them.
        for (Object* o : objects)
            scene->Destroy(o);
        state.ResumeTiming();
        scene->RunFrame(1.0 / 60.0);
        state.PauseTiming();
        scene.reset();
        // The clock must be running again when the loop comes round, as the library stops it
        // itself after the last iteration.
        state.ResumeTiming();
    }
}

struct RunnersUnderUi {
    Scene scene;
    // Declared before render, which is initialized with its address. The size matches the one
    // given to Screen in the constructor.
    NullRenderer target{1080, 2340};
    RenderSystem render{&target};
    ui::UiSystem ui;

    explicit RunnersUnderUi(int runners) {
        Screen::Current().SetSize(1080, 2340);
        scene.AddSystem(&Input::Instance());
        scene.AddSystem(&render);
        ui.Install(scene, &render);
        Object* cam = scene.CreateObject("Camera");
        cam->AddComponent<Camera>()->orthographicSize = 5.0f;
        for (int i = 0; i < runners; ++i) {
            Object* o = scene.CreateObject("Runner");
            // Rows of 40, spaced 0.1 apart: runner 999 starts at (1.9, 2.4). With a half height of
            // 5 and this screen shape the half width is about 2.3, so the whole grid starts in
            // view.
            o->transform().SetLocalPosition(
                {static_cast<float>(i % 40) * 0.1f - 2.0f, static_cast<float>(i / 40) * 0.1f, 0});
            o->AddComponent<SpriteRenderer>();
            o->AddComponent<Wanderer>();
        }
        // A stage screen's UI: a header, a gauge, a few buttons with labels, counters.
        Object* canvasObject = scene.CreateObject("Canvas");
        canvasObject->AddComponent<ui::RectTransform>();
        canvasObject->AddComponent<ui::Canvas>();
        // Ten buttons with one label apiece make the 20 elements.
        for (int i = 0; i < 10; ++i) {
            Object* e = scene.CreateObject("Button" + std::to_string(i), canvasObject);
            auto* r = e->AddComponent<ui::RectTransform>();
            r->anchorMin = r->anchorMax = {0.5f, 1.0f};
            // Centres are 120 apart and buttons 100 high, which leaves gaps of 20. The last one, i
            // = 9, sits 1160 below the top anchor.
            r->anchoredPosition = {0.0f, -80.0f - 120.0f * static_cast<float>(i)};
            r->sizeDelta = {300.0f, 100.0f};
            e->AddComponent<ui::Image>()->color = Color{0.2f, 0.4f, 0.8f, 1.0f};
            e->AddComponent<ui::Button>();
            Object* l = scene.CreateObject("Label", e);
            auto* lr = l->AddComponent<ui::RectTransform>();
            // Anchors from 0 to 1 span the whole parent, so the label follows its button's size.
            lr->anchorMin = {0, 0};
            lr->anchorMax = {1, 1};
            l->AddComponent<ui::Text>()->text = "Button " + std::to_string(i);
        }
    }
};

void RunnersUnderUiFrame(benchmark::State& state) {
    RunnersUnderUi world(static_cast<int>(state.range(0)));
    // Thirty frames before timing keep start-up work out of the result.
    for (int i = 0; i < 30; ++i)
        world.scene.RunFrame(1.0 / 60.0);
    bool over = false;
    for (auto _ : state) {
        world.scene.RunFrame(1.0 / 60.0);
        // Folding each answer into one value that is handed to DoNotOptimize keeps the compiler
        // from dropping the question. The point lies in the middle of the 1080 width, where the
        // buttons are centred.
        over ^= Input::IsPointerOverUI({540.0f, 1200.0f});
    }
    benchmark::DoNotOptimize(over);
}

}  // namespace

// The two sizes of the first benchmark show how the cost grows: if it follows the work, 2000
// objects take about twice as long as 1000. For the second, 0 runners gives the cost of the UI and
// the empty frame, to be subtracted from the run with 1000. Fixed iteration counts also limit how
// often the untimed scene building is repeated.
void RegisterSceneCostBenchmarks() {
    benchmark::RegisterBenchmark("scene/destroy_routine_objects", DestroyRoutineObjects)
        ->Arg(1000)
        ->Arg(2000)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scene/runners_under_ui_frame", RunnersUnderUiFrame)
        ->Arg(0)
        ->Arg(1000)
        ->Iterations(300)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace bench
