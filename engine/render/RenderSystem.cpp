/*
 * Turns a scene into one finished frame and steps its particles. DrawFrame puts the cameras in
 * order and hands each to DrawCamera, which clips to that camera's viewport and draws the sorted
 * drawables; the overlay and UI passes follow on the unclipped target. Cameras, drawables and
 * emitters are walked through local lists, and without a target DrawFrame and Render return at
 * once.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneList.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/ParticleEmitter.h"

namespace engine {

void RenderSystem::SortForDrawing(std::vector<Drawable*>& drawables) {
    std::stable_sort(drawables.begin(), drawables.end(), [](Drawable* a, Drawable* b) {
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        // Greater z goes first: at equal sortingOrder a drawable at z 5 is painted before one at z
        // 2 and ends up beneath it.
        float za = a->transform().position().z;
        float zb = b->transform().position().z;
        if (za != zb)
            return za > zb;
        return a->serial() < b->serial();
    });
}

void RenderSystem::DrawCamera(Scene& scene, Camera& camera, Renderer& target) {
    camera.SetTargetSize(target.width(), target.height());
    RectF r = camera.PixelRect();
    RectI clip{mathf::SaturatedInt(std::round(r.x)), mathf::SaturatedInt(std::round(r.y)),
               mathf::SaturatedInt(std::round(r.w)), mathf::SaturatedInt(std::round(r.h))};
    if (clip.w <= 0 || clip.h <= 0)
        return;
    bool whole = clip == RectI{0, 0, target.width(), target.height()};
    target.SetClipRect(whole ? std::nullopt : std::optional<RectI>(clip));
    if (camera.clear) {
        // SDL's clear ignores the clip rectangle, so a partial viewport gets its background as a
        // quad, which the clip trims.
        if (whole)
            target.Clear(camera.backgroundColor);
        else
            target.DrawQuad(Quad{.destination = r, .tint = camera.backgroundColor});
    }
    std::vector<Drawable*> drawables = SceneList<Drawable>::Of(scene).items();
    SortForDrawing(drawables);
    DrawContext context{target, camera};
    for (Drawable* d : drawables)
        d->Draw(context);
    // The passes after the cameras draw on the whole target. The early return above comes before
    // any clip is set, so it leaves nothing to undo.
    target.SetClipRect(std::nullopt);
}

void RenderSystem::Animate(Scene& scene) {
    float dt = scene.time.deltaTime;
    // A copy: nothing stops an emitter's owner from switching another off meanwhile.
    std::vector<ParticleEmitter*> emitters = SceneList<ParticleEmitter>::Of(scene).items();
    for (ParticleEmitter* e : emitters)
        e->Simulate(dt);
}

void RenderSystem::DrawFrame(Scene& scene) {
    if (!target_)
        return;
    std::vector<Camera*> cameras = SceneList<Camera>::Of(scene).items();
    std::sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        if (a->depth != b->depth)
            return a->depth < b->depth;
        return a->object().IsBeforeInHierarchy(b->object());
    });
    // Black under everything, unless the first camera clears the whole target anyway: one clear
    // a frame, not two.
    bool covered = false;
    // Rounds as DrawCamera does, so covered means that camera will take the whole-target Clear
    // there. On an 800x600 target, (0.2, 0, 799.7, 600) rounds to 0, 0, 800, 600 and counts as
    // covering.
    if (!cameras.empty() && cameras.front()->clear) {
        cameras.front()->SetTargetSize(target_->width(), target_->height());
        RectF r = cameras.front()->PixelRect();
        covered = std::round(r.x) == 0.0f && std::round(r.y) == 0.0f &&
                  std::round(r.w) == static_cast<float>(target_->width()) &&
                  std::round(r.h) == static_cast<float>(target_->height());
    }
    if (!covered)
        target_->Clear(Color::Black());
    for (Camera* c : cameras)
        DrawCamera(scene, *c, *target_);
    if (overlayPass_)
        overlayPass_(scene, *target_);
    if (uiPass_)
        uiPass_(scene, *target_);
}

void RenderSystem::Render(Scene& scene) {
    if (!target_)
        return;
    DrawFrame(scene);
    target_->Present();
}

}  // namespace engine
