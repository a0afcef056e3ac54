// Templates and UI layouts: parsed with every engine component registered (nested templates
// come from the fuzz resources), and when accepted made live, stepped and drawn in a small
// off-screen scene, cloned and written back.
#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/UiSystem.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
int Depth(const engine::Object& o) {
    int deepest = 0;
    for (int i = 0; i < o.childCount(); ++i)
        deepest = std::max(deepest, Depth(*o.GetChild(i)));
    return deepest + 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    auto parsed = engine::Template::TryParse(fuzz::Text(data, size), "Prefabs/Fuzz.json");
    if (!parsed) {
        fuzz::Require(parsed.error().rfind("Prefabs/Fuzz.json", 0) == 0,
                      "a refusal names the file first");
        return 0;
    }
    const engine::Template& t = *parsed.value();
    fuzz::Require(t.nodes().size() <= static_cast<std::size_t>(engine::Template::MAX_OBJECTS),
                  "the object cap holds");
    {
        // A small off-screen target, so that layouts are arranged, hit-tested and drawn.
        engine::Scene scene;
        engine::RenderSystem render;
        auto target = engine::SdlRenderer::CreateOffscreen(45, 80);
        render.SetTarget(target.get());
        scene.AddSystem(&engine::Input::Instance());
        scene.AddSystem(&render);
        engine::ui::UiSystem ui;
        ui.Install(scene, &render);
        engine::Object* camera = scene.CreateObject("Camera");
        camera->transform().SetPosition({0.0f, 0.0f, -100.0f});
        camera->AddComponent<engine::Camera>();
        engine::Object* root = engine::Instantiate(t);
        fuzz::Require(root != nullptr, "an accepted template instantiates");
        fuzz::Require(Depth(*root) <= engine::Template::MAX_DEPTH, "the depth limit holds");
        engine::Ref<engine::Object> live(root);  // a component may destroy its object
        engine::HeadlessRunner(scene).RunFrames(2);
        if (live) {
            engine::Instantiate(*live);
            engine::ToTemplateJson(*live).dump();
        }
    }
    return 0;
}
