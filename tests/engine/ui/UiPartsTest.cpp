#include "tests/engine/ui/UiTestKit.h"

namespace ui_test {

namespace {

// The hit test looks each object's RectTransform, Mask and graphics up in the scene's UiParts,
// which the components keep themselves. Parts added, switched and removed after the screen is
// up must show in what the pointer finds at once.
struct UiPartsTest : UiFixture {
    Graphic* At(Vector2 canvasPoint) {
        return ui.Raycast(scene, canvas->CanvasToScreen(canvasPoint));
    }
};

TEST_F(UiPartsTest, HitTestFollowsPartsAddedAndRemovedAfterStart) {
    const Vector2 p{200, 200};
    RectTransform* a = Box("A", p, {100, 100});
    Frame();
    auto* imageA = a->object().GetComponent<ui::Image>();
    EXPECT_EQ(At(p), imageA);

    // A later sibling over it, its image added after its rectangle was already live.
    RectTransform* b = Rect("B", {0, 0}, {0, 0}, p, {60, 60});
    Frame();
    EXPECT_EQ(At(p), imageA);
    auto* imageB = b->object().AddComponent<ui::Image>();
    EXPECT_EQ(At(p), imageB);
    // Two graphics on one object: the later one is on top.
    auto* imageB2 = b->object().AddComponent<ui::Image>();
    EXPECT_EQ(At(p), imageB2);
    scene.DestroyImmediate(imageB2);
    EXPECT_EQ(At(p), imageB);
    scene.DestroyImmediate(imageB);
    EXPECT_EQ(At(p), imageA);

    // A mask added to a parent clips its child at once, and stops when it goes.
    RectTransform* clip = Rect("Clip", {0, 0}, {0, 0}, {600, 600}, {50, 50});
    RectTransform* child = Box("Child", p, {40, 40}, &clip->object());
    child->anchoredPosition = p - Vector2{600, 600} + Vector2{25, 25};
    Frame();
    auto* imageChild = child->object().GetComponent<ui::Image>();
    ASSERT_EQ(At(p), imageChild);
    auto* mask = clip->object().AddComponent<Mask>();
    EXPECT_EQ(At(p), imageA);
    mask->SetEnabled(false);
    EXPECT_EQ(At(p), imageChild);
    mask->SetEnabled(true);
    scene.DestroyImmediate(mask);
    EXPECT_EQ(At(p), imageChild);

    // Without its rectangle an object has no place on the canvas and catches nothing.
    scene.DestroyImmediate(&child->object());
    scene.DestroyImmediate(static_cast<Component*>(a));
    EXPECT_EQ(At(p), nullptr);
}

}  // namespace

}  // namespace ui_test
