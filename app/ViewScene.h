#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"

namespace app {

// The scene of a command that shows something (play, uidemo): input first, then rendering, then
// the UI toolkit on top. Members go in reverse order, so the UI system unhooks itself from the
// render system and the scene while both still exist.
struct ViewScene {
    engine::Scene scene;
    engine::RenderSystem render;
    engine::ui::UiSystem ui;

    ViewScene();
    ViewScene(const ViewScene&) = delete;
    ViewScene& operator=(const ViewScene&) = delete;
};

// Draws the scene's frame off-screen at width x height and writes it as a PNG. Empty when it
// was written, else what went wrong, for the command's refusal.
std::string WriteOffscreenShot(engine::Scene& scene, engine::RenderSystem& render,
                               const std::string& file, int width, int height);

}  // namespace app
