#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {
class Object;
}

namespace engine::ui {

class Graphic;
class Mask;
class RectTransform;

// The UI components of each object of a scene: its (first) RectTransform, its (first) Mask and
// its graphics in component order. The components keep it themselves, from Awake to OnDestroy,
// so that drawing and hit testing, which visit every element of every canvas each time, look an
// object's parts up instead of searching its components by type.
class UiParts final : public SceneModule {
  public:
    struct Entry {
        RectTransform* rect = nullptr;
        Mask* mask = nullptr;
        std::vector<Graphic*> graphics;
    };

    explicit UiParts(Scene&) {}
    static UiParts& Of(Scene& scene) { return scene.Module<UiParts>(); }

    // Null for an object without UI parts.
    const Entry* Find(const Object& object) const {
        auto it = entries_.find(&object);
        return it == entries_.end() ? nullptr : &it->second;
    }
    // Works the object's entry out again from its components (those not being destroyed).
    void Refresh(const Object& object);

  private:
    std::unordered_map<const Object*, Entry> entries_;
};

}  // namespace engine::ui
