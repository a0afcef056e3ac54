#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

// The enabled components of one kind in a scene, kept by the components themselves (they add
// themselves in OnEnable and leave in OnDisable), so that a system visits what is live without
// searching the scene: a frame of the render or UI system costs what it draws, not how many
// runners the world holds. Adding and removing cost O(1); the list keeps the order in which
// components were enabled.
template <typename T>
class SceneList final : public SceneModule {
  public:
    explicit SceneList(Scene&) {}

    static SceneList& Of(Scene& scene) { return scene.Module<SceneList<T>>(); }

    void Add(T* item) {
        if (slots_.count(item))
            return;
        slots_.emplace(item, items_.size());
        items_.push_back(item);
    }
    void Remove(T* item) {
        auto it = slots_.find(item);
        if (it == slots_.end())
            return;
        items_[it->second] = nullptr;
        slots_.erase(it);
        ++holes_;
    }
    std::size_t size() const { return slots_.size(); }

    // The live items in enable order. The vector is the list's own: copy it before enabling or
    // disabling items of this kind while walking it.
    const std::vector<T*>& items() {
        if (holes_ > 0) {
            std::size_t w = 0;
            for (T* item : items_)
                if (item) {
                    slots_[item] = w;
                    items_[w++] = item;
                }
            items_.resize(w);
            holes_ = 0;
        }
        return items_;
    }

  private:
    std::vector<T*> items_;
    std::unordered_map<T*, std::size_t> slots_;
    std::size_t holes_ = 0;
};

}  // namespace engine
