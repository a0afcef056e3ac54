#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace app {

// Gallery pages of the baked art: "art" (pens, effects, obstacles, interface, backgrounds) and
// "characters" (every skin's clips, playing; only `skin`'s, larger, when it is not empty).
// Returns false for an unknown page or skin.
bool BuildArtGallery(engine::Scene& scene, const std::string& page, const std::string& skin = {});

}  // namespace app
