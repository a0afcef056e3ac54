#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;

// What a drawable gets to draw itself through one camera.
struct DrawContext {
    Renderer& renderer;
    const Camera& camera;
};

// Base of everything the render system draws in the world. Draw order: sortingOrder (lower
// first), then depth (larger z first, so an object with smaller z is drawn over it), then
// creation order.
class Drawable : public Component {
  public:
    Drawable() : serial_(++lastSerial_) {}

    int sortingOrder = 0;

    virtual void Draw(DrawContext& context) = 0;
    // Creation order, for the last tie-break.
    std::uint64_t serial() const { return serial_; }

    // A live drawable is on its scene's list of drawables (SceneList<Drawable>), which the
    // render system draws; kinds that need more say so in OnLive.
    void OnEnable() final;
    void OnDisable() final;

  protected:
    virtual void OnLive(bool /*live*/) {}

  private:
    static inline std::uint64_t lastSerial_ = 0;
    std::uint64_t serial_;
};

}  // namespace engine
