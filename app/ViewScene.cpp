/*
 * Joins input, rendering and the UI toolkit in one scene, and can save a frame of a scene as a PNG
 * without a window.
 */
#include "app/ViewScene.h"

#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/SdlRenderer.h"

namespace app {

ViewScene::ViewScene() {
    // The input object is shared by the whole process, so state from earlier use is cleared first.
    engine::Input::Instance().Reset();
    scene.AddSystem(&engine::Input::Instance());
    scene.AddSystem(&render);
    ui.Install(scene, &render);
}

std::string WriteOffscreenShot(engine::Scene& scene, engine::RenderSystem& render,
                               const std::string& file, int width, int height) {
    auto target = engine::SdlRenderer::CreateOffscreen(width, height);
    if (!target)
        return "cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
               " off-screen target";
    // Put back before target is freed, or render would keep a dangling pointer.
    engine::Renderer* previous = render.target();
    render.SetTarget(target.get());
    render.DrawFrame(scene);
    bool written = engine::png::Write(file, target->ReadPixels());
    render.SetTarget(previous);
    return written ? std::string() : "cannot write " + file;
}

}  // namespace app
