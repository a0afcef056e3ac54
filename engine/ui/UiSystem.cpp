/*
 * Both drawing and hit testing go through one tree walk, so what a finger touches is judged by the
 * same rectangles and masks as what is drawn. At the start of a frame the canvases are sized, the
 * layout groups arranged, and only then are the pointers handled, because hit tests read the
 * rectangles the first two steps set. Each finger's state is kept between frames from touch-down
 * to lift. Drawing records the target's size and repeats sizing and layout before it visits the
 * root canvases, so the next frame's hit tests work in the pixels that were drawn.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneList.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiParts.h"

namespace engine::ui {

namespace {

// No value in a means no mask so far, so b is taken whole. Rectangles that do not meet give a size
// of 0, not a negative one: x from 0 to 10 against 20 to 30 gives x0 = 20, x1 = 10 and a width of
// 0, which Walk takes as clipped to nothing.
std::optional<RectF> Intersect(const std::optional<RectF>& a, const RectF& b) {
    if (!a)
        return b;
    float x0 = std::max(a->x, b.x);
    float y0 = std::max(a->y, b.y);
    float x1 = std::min(a->x + a->w, b.x + b.w);
    float y1 = std::min(a->y + a->h, b.y + b.h);
    return RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Points on all four edges count as inside, and without a clip every point does.
bool Inside(const std::optional<RectF>& clip, Vector2 p) {
    return !clip || (p.x >= clip->x && p.x <= clip->x + clip->w && p.y >= clip->y &&
                     p.y <= clip->y + clip->h);
}

// Where an element sits, worked out on the way down the tree: its rectangle in its own units
// and its frame on the canvas. Objects without a RectTransform pass their parent's on.
struct Space {
    UiRect rect;
    UiFrame frame;
};

// Visits an active subtree in drawing order with each object's UI parts (null without any),
// its rectangle on the canvas (null for objects without a RectTransform) and the clip its masks
// make (target pixels); a subtree clipped to nothing is skipped.
template <typename Fn>
void Walk(const UiParts& parts, Object& o, const Canvas& canvas, const Space& parent,
          std::optional<RectF> clip, Fn&& fn, bool root = false) {
    if (!o.activeInHierarchy())
        return;
    const UiParts::Entry* entry = parts.Find(o);
    Space space = parent;
    UiRect canvasRect;
    const UiRect* rectOnCanvas = nullptr;
    if (RectTransform* r = entry ? entry->rect : nullptr) {
        if (root) {
            Vector2 size = canvas.size();
            // The root's rectangle is the canvas size from the origin; the parent's space plays no
            // part in it.
            space = {UiRect{0.0f, 0.0f, size.x, size.y}, UiFrame{}};
        } else {
            Vector2 size = r->SizeIn({parent.rect.w, parent.rect.h});
            // The rectangle is placed so that the pivot falls on the local origin: a size of 100
            // by 40 with its pivot at 0.5, 0.5 starts at -50, -20.
            space = {UiRect{-r->pivot.x * size.x, -r->pivot.y * size.y, size.x, size.y},
                     r->FrameIn(parent.rect, parent.frame)};
        }
        // canvasRect lives on this call's stack, so a visitor may use the pointer only while it
        // runs.
        canvasRect = space.frame.Apply(space.rect);
        rectOnCanvas = &canvasRect;
    }
    // The visitor gets the clip from above, not the object's own: a mask cuts its children, not
    // the graphics beside it on the same object.
    if (entry)
        fn(*entry, clip, rectOnCanvas, space.frame.scale);
    std::optional<RectF> inner = clip;
    // rectOnCanvas is set only when there is an entry, so entry needs no test of its own here.
    if (rectOnCanvas && entry->mask && entry->mask->isActiveAndEnabled())
        inner = Intersect(clip, canvas.CanvasToScreen(*rectOnCanvas));
    if (inner && (inner->w <= 0.0f || inner->h <= 0.0f))
        return;
    // A parent is visited before its children and siblings by index, so later ones lie on top. The
    // same visitor object is handed down, and what it captured carries over the whole tree.
    for (int i = 0; i < o.childCount(); ++i)
        Walk(parts, *o.GetChild(i), canvas, space, inner, fn);
}

// Rounds the edges outwards so that partly covered pixels stay visible: x = 10.4 with w = 5.2 runs
// from 10 to 16, a width of 6. Rounding the width by itself could lose the last pixel.
RectI ToClip(const RectF& r) {
    int x0 = mathf::SaturatedInt(std::floor(r.x));
    int y0 = mathf::SaturatedInt(std::floor(r.y));
    int x1 = mathf::SaturatedInt(std::ceil(r.x + r.w));
    int y1 = mathf::SaturatedInt(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

template <typename T>
T* InParents(Object& o) {
    // The search starts at the object itself and passes over disabled components, so an enabled
    // one further up can still be found.
    for (Object* p = &o; p; p = p->parent())
        for (const auto& c : p->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->isActiveAndEnabled())
                return t;
    return nullptr;
}

}  // namespace

// The hook and the UI pass both capture this system, so they must be taken away before it dies.
// Each test matches what Install stored, so a system that was never installed, or has no render
// system, undoes nothing it did not do.
UiSystem::~UiSystem() {
    if (hooked_)
        Input::SetPointerOverUIHook(nullptr);
    if (render_)
        render_->SetUiPass(nullptr);
    if (scene_)
        scene_->RemoveSystem(this);
}

void UiSystem::Install(Scene& scene, RenderSystem* render) {
    scene_ = &scene;
    scene.AddSystem(this);
    render_ = render;
    if (render)
        render->SetUiPass([this](Scene& s, Renderer& r) { Draw(s, r); });
    Input::SetPointerOverUIHook(
        [this](Vector2 p) { return scene_ && Raycast(*scene_, p) != nullptr; });
    hooked_ = true;
}

// Only stores the size; SizeCanvases hands it to the canvases. A value of 0 or less means that
// side falls back to the screen's.
void UiSystem::SetTargetSize(int width, int height) {
    targetWidth_ = width;
    targetHeight_ = height;
}

std::vector<Canvas*> UiSystem::RootCanvases(Scene& scene) {
    std::vector<Canvas*> out;
    for (Canvas* c : SceneList<Canvas>::Of(scene).items()) {
        auto* r = c->GetComponent<RectTransform>();
        if (r && r->isCanvasRoot())
            out.push_back(c);
    }
    // Equal sorting orders are settled by the hierarchy, which keeps drawing and hit testing in
    // the same order from call to call.
    std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        return a->object().IsBeforeInHierarchy(b->object());
    });
    return out;
}

void UiSystem::SizeCanvases(Scene& scene) {
    int w = targetWidth_ > 0 ? targetWidth_ : Screen::Current().width();
    int h = targetHeight_ > 0 ? targetHeight_ : Screen::Current().height();
    for (Canvas* c : SceneList<Canvas>::Of(scene).items())
        c->SetTargetSize(w, h);
}

void UiSystem::ArrangeLayouts(Scene& scene) {
    // Outer groups before the groups inside them: by depth in the hierarchy.
    std::vector<std::pair<int, LayoutGroup*>> byDepth;
    for (LayoutGroup* g : SceneList<LayoutGroup>::Of(scene).items()) {
        int depth = 0;
        for (const Object* p = g->object().parent(); p; p = p->parent())
            ++depth;
        byDepth.emplace_back(depth, g);
    }
    // A stable sort leaves groups of equal depth in the scene list's order.
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // With an outer group A and a group B inside it, the three loops run B, A, then A, B, then B,
    // A.
    std::vector<LayoutGroup*> groups;
    groups.reserve(byDepth.size());
    for (const auto& [depth, g] : byDepth)
        groups.push_back(g);
    // Inner groups first (their fitted sizes feed the outer ones), then outer first (their
    // widths feed the inner ones), then inner again for sizes that followed the new widths.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        (*it)->Arrange();
    for (LayoutGroup* g : groups)
        g->Arrange();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        (*it)->Arrange();
}

void UiSystem::BeginFrame(Scene& scene) {
    SizeCanvases(scene);
    ArrangeLayouts(scene);
    HandlePointers(scene);
}

Graphic* UiSystem::Raycast(Scene& scene, Vector2 p) {
    std::vector<Canvas*> canvases = RootCanvases(scene);
    // Canvases are tried from the last drawn back, and the first with a hit ends the search.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        // Two units are in use: the masks' clip is tested with p in target pixels, the graphic
        // with the same point in canvas units.
        Vector2 local = canvas.ScreenToCanvas(p);
        Graphic* top = nullptr;
        auto visit = [&](const UiParts::Entry& parts, const std::optional<RectF>& clip,
                         const UiRect* rect, Vector2) {
            // This leaves out only the object's own graphics; Walk still goes on to its children.
            if (!rect || !Inside(clip, p))
                return;
            // Each hit replaces the one before, so the last in drawing order remains.
            for (Graphic* g : parts.graphics)
                if (g->raycastTarget && g->isActiveAndEnabled() && g->HitTest(local, *rect))
                    top = g;
        };
        Walk(UiParts::Of(scene), canvas.object(), canvas, Space{}, std::nullopt, visit, true);
        if (top)
            return top;
    }
    return nullptr;
}

// Null when nothing is hit, and also when the top graphic belongs to no selectable; nothing
// beneath that graphic is tried.
Selectable* UiSystem::SelectableAt(Scene& scene, Vector2 p) {
    Graphic* g = Raycast(scene, p);
    return g ? InParents<Selectable>(g->object()) : nullptr;
}

void UiSystem::HandlePointers(Scene& scene) {
    float dt = scene.time.unscaledDeltaTime;
    // The fingers reported this frame, against which the last loop finds entries that were left
    // behind.
    std::map<int, bool> seen;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        seen[t.fingerId] = true;
        if (t.phase == TouchPhase::Began) {
            Pointer ptr;
            ptr.start = ptr.last = t.position;
            if (Graphic* g = Raycast(scene, t.position)) {
                Selectable* s = InParents<Selectable>(g->object());
                // A disabled button swallows the press: nothing under it is pressed either.
                if (s && s->IsInteractable()) {
                    ptr.press = s;
                    s->SetPressed(true);
                }
                // Looked up apart from the press, so one finger can press a button in a list and
                // later drag that list.
                ptr.scroll = InParents<ScrollRect>(g->object());
            }
            // Stored even when nothing was hit; with no press and no list, the later phases do
            // nothing for that finger.
            pointers_[t.fingerId] = ptr;
            continue;
        }
        auto it = pointers_.find(t.fingerId);
        if (it == pointers_.end())
            continue;  // went down before the UI system was running
        Pointer& ptr = it->second;
        ScrollRect* scroll = ptr.scroll.get();
        if (!ptr.dragging && scroll) {
            // Measured from where the finger went down, so slow movement adds up: 9 across and 12
            // down is 15 and starts a drag, while exactly 12 does not.
            float moved = std::hypot(t.position.x - ptr.start.x, t.position.y - ptr.start.y);
            if (moved > DRAG_THRESHOLD) {
                ptr.dragging = true;
                if (Selectable* s = ptr.press.get())
                    s->SetPressed(false);
                // Without a press, lifting the finger can no longer click.
                ptr.press = nullptr;
                scroll->BeginDrag();
                ptr.last = ptr.start;  // the list follows the finger from where it went down
            }
        }
        if (ptr.dragging && scroll) {
            Canvas* canvas = scroll->GetComponent<RectTransform>()
                                 ? scroll->GetComponent<RectTransform>()->canvas()
                                 : nullptr;
            float k = canvas ? canvas->scaleFactor() : 1.0f;
            // Turns target pixels into canvas units and flips y, which grows downwards on the
            // target: at a scale of 2, a move of 30 right and 10 down becomes 15, -5.
            Vector2 d{(t.position.x - ptr.last.x) / k, -(t.position.y - ptr.last.y) / k};
            scroll->Drag(d, dt);
        } else if (Selectable* s = ptr.press.get()) {
            // Pressed only while the finger stays over it.
            bool over = t.phase != TouchPhase::Ended && SelectableAt(scene, t.position) == s;
            // Sliding off releases the look but keeps ptr.press, so sliding back presses it again.
            s->SetPressed(over);
        }
        ptr.last = t.position;
        if (t.phase == TouchPhase::Ended) {
            if (ptr.dragging) {
                if (scroll)
                    scroll->EndDrag();
            } else if (Selectable* s = ptr.press.get()) {
                s->SetPressed(false);
                // The hit test is made at the lifting point, so a finger lifted elsewhere, or
                // where another graphic now lies on top, does not click.
                if (SelectableAt(scene, t.position) == s)
                    s->Click();
            }
            pointers_.erase(it);
        }
    }
    // Fingers the input system forgot (a reset) end without a click.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        if (Selectable* s = it->second.press.get())
            s->SetPressed(false);
        if (ScrollRect* sr = it->second.scroll.get(); sr && it->second.dragging)
            sr->EndDrag();
        // Erasing returns the next entry, so only the branch that keeps an entry advances the
        // iterator.
        it = pointers_.erase(it);
    }
}

void UiSystem::Draw(Scene& scene, Renderer& target) {
    // Must come before SizeCanvases, which reads the stored size.
    SetTargetSize(target.width(), target.height());
    SizeCanvases(scene);
    ArrangeLayouts(scene);
    for (Canvas* canvas : RootCanvases(scene)) {
        UiDrawContext ctx{target, *canvas, canvas->PixelRect(), canvas->scaleFactor()};
        // Mirrors the clip last given to the target, so it is set only when it changes. It starts
        // empty to match the reset below; a graphic that changed the target's clip and left it so
        // would make this stale.
        std::optional<RectI> current;
        target.SetClipRect(std::nullopt);
        auto visit = [&](const UiParts::Entry& parts, const std::optional<RectF>& clip,
                         const UiRect* rect, Vector2 ownScale) {
            if (!rect)
                return;
            std::optional<RectI> want;
            // The target gets whole pixels, while ctx.clip keeps the exact rectangle.
            if (clip)
                want = ToClip(*clip);
            ctx.clip = clip;
            for (Graphic* g : parts.graphics) {
                if (!g->isActiveAndEnabled())
                    continue;
                // Pictures wholly outside the masks (a scrolled list's hidden rows) are skipped
                // (text, which may overflow its box, skips its hidden lines itself).
                if (clip && g->DrawsInsideRect() && ctx.Hidden(ctx.ToPixels(*rect)))
                    continue;
                if (want != current) {
                    target.SetClipRect(want);
                    current = want;
                }
                ctx.rect = *rect;
                ctx.ownScale = ownScale;
                g->DrawUi(ctx);
            }
        };
        Walk(UiParts::Of(scene), canvas->object(), *canvas, Space{}, std::nullopt, visit, true);
        // Without this the last mask would also cut whatever is drawn next.
        target.SetClipRect(std::nullopt);
    }
}

}  // namespace engine::ui
