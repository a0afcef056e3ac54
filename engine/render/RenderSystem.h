#pragma once

#include <functional>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class Drawable;
class Scene;

// Rendering's turn in the frame. Animate (step 5) advances particle emitters with the scaled
// delta; Render (step 6) clears the target, draws the world through every enabled camera (in
// camera depth order; drawables by sorting order, then depth, then creation order), then the UI
// pass, then presents.
class RenderSystem : public FrameSystem {
  public:
    // The target is not owned; null: nothing is drawn (particles still move).
    explicit RenderSystem(Renderer* target = nullptr) : target_(target) {}

    void SetTarget(Renderer* target) { target_ = target; }
    Renderer* target() const { return target_; }

    // Drawn after the world, over it, in target pixels. The UI toolkit hooks in here.
    using Pass = std::function<void(Scene&, Renderer&)>;
    void SetUiPass(Pass pass) { uiPass_ = std::move(pass); }
    // Drawn after the world and before the UI: debug views over the field, under the screens.
    void SetOverlayPass(Pass pass) { overlayPass_ = std::move(pass); }

    FrameOrder frameOrder() const override { return FrameOrder::Render; }
    void Animate(Scene& scene) override;
    void Render(Scene& scene) override;
    // Render without the Present, so the frame can still be read back.
    void DrawFrame(Scene& scene);

    // Sorts into draw order.
    static void SortForDrawing(std::vector<Drawable*>& drawables);
    // The world through one camera (clear, clip to its viewport, draw).
    static void DrawCamera(Scene& scene, Camera& camera, Renderer& target);

  private:
    Renderer* target_;
    Pass uiPass_;
    Pass overlayPass_;
};

}  // namespace engine
