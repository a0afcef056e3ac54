#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/TextLabel.h"

namespace engine {
class Scene;
}

namespace app {

// Gallery pages of the baked art: "art" (pens, effects, obstacles, interface, backgrounds) and
// "characters" (every skin's clips, playing; only `skin`'s, larger, when it is not empty).
// Returns false for an unknown page or skin.
bool BuildArtGallery(engine::Scene& scene, const std::string& page, const std::string& skin = {});

// A caption of the gallery pages, drawn over their pictures.
engine::TextLabel* AddGalleryLabel(engine::Scene& scene, const std::string& text,
                                   engine::Vector3 at, float size,
                                   engine::TextAlignment align = engine::TextAlignment::Center,
                                   engine::Color color = engine::Color{0.9f, 0.92f, 0.95f, 1.0f});

}  // namespace app
