#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace engine {
class Object;
class RenderSystem;
class Scene;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;
class ScrollRect;
class Selectable;

// The UI's turn in the frame, and its event system.
//
// At the start of each frame (after the input system, so register it later) it arranges the
// layout groups and then hands the pointer to the UI: a finger that goes down on an element
// presses the button or toggle it belongs to (the nearest one at or above the element that
// catches the pointer); lifting it over the same one clicks it; moving it more than
// DRAG_THRESHOLD pixels inside a scroll list drags the list instead and cancels the press.
// Listeners therefore run at the start of the frame, before the fixed steps and Update hooks.
//
// In the render step it draws every root canvas after the world, in canvas sorting order;
// inside a canvas in hierarchy order, clipped by masks.
//
// What is under a point: the last-drawn graphic there that catches the pointer (raycastTarget),
// is active, and is not outside a mask above it; canvases drawn later come first.
class UiSystem : public FrameSystem {
  public:
    static constexpr float DRAG_THRESHOLD = 12.0f;  // target pixels

    UiSystem() = default;
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Registers with the scene (it runs after the input system), draws through the render system's
    // UI pass, and answers the input system's "is the pointer over the UI". The scene and the
    // render system must outlive this system, which unhooks itself from both when it goes. The
    // render system may be null (tests without drawing).
    void Install(Scene& scene, RenderSystem* render);

    FrameOrder frameOrder() const override { return FrameOrder::Ui; }
    void BeginFrame(Scene& scene) override;
    void Draw(Scene& scene, Renderer& target);

    // The size of what the UI is drawn on; set by Draw, until then the simulated screen.
    void SetTargetSize(int width, int height);

    // The top graphic under a screen point (target pixels, origin top left), or null.
    Graphic* Raycast(Scene& scene, Vector2 screenPoint);

    // Root canvases in drawing order.
    static std::vector<Canvas*> RootCanvases(Scene& scene);
    // Arranges every active layout group of the scene.
    static void ArrangeLayouts(Scene& scene);

  private:
    struct Pointer {
        Ref<Selectable> press;
        Ref<ScrollRect> scroll;
        Vector2 start;
        Vector2 last;
        bool dragging = false;
    };
    void SizeCanvases(Scene& scene);
    void HandlePointers(Scene& scene);
    Selectable* SelectableAt(Scene& scene, Vector2 screenPoint);

    std::map<int, Pointer> pointers_;
    Scene* scene_ = nullptr;
    RenderSystem* render_ = nullptr;
    bool hooked_ = false;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

}  // namespace engine::ui
