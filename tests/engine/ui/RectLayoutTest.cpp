#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutGroup.h"

using namespace ui_test;

namespace {

void ExpectRect(const UiRect& r, UiRect want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(r.w, want.w, 1e-3f) << what;
    EXPECT_NEAR(r.h, want.h, 1e-3f) << what;
}

void ExpectPixels(const RectF& r, RectF want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(r.y, want.y, 1e-2f) << what;
    EXPECT_NEAR(r.w, want.w, 1e-2f) << what;
    EXPECT_NEAR(r.h, want.h, 1e-2f) << what;
}

struct Shape {
    int width;
    int height;
    ScreenMatchMode mode;
    float match;
    float scale;     // expected pixels per canvas unit
    Vector2 canvas;  // expected canvas size in units
};

class RectLayoutAtShapes : public UiFixture, public ::testing::WithParamInterface<Shape> {
  public:
    RectLayoutAtShapes() : UiFixture(GetParam().width, GetParam().height) {}
};

}  // namespace

// One layout — a corner button, an inset stretched panel, a child pinned inside the panel by
// its pivot, a scaled group — placed on phones of different shapes.
TEST_P(RectLayoutAtShapes, AnchorsAndPivotsPlaceElementsOnTheCanvasAndScreen) {
    const Shape& shape = GetParam();
    canvas->screenMatchMode = shape.mode;
    canvas->matchWidthOrHeight = shape.match;
    EXPECT_NEAR(canvas->scaleFactor(), shape.scale, 1e-4f);
    Vector2 size = canvas->size();
    EXPECT_NEAR(size.x, shape.canvas.x, 1e-2f);
    EXPECT_NEAR(size.y, shape.canvas.y, 1e-2f);
    float W = size.x;
    float H = size.y;

    // Top-right corner, pivot at its own top right, 20 in and 30 down.
    RectTransform* corner = Rect("Corner", {1, 1}, {1, 1}, {-20, -30}, {100, 50});
    corner->pivot = {1, 1};
    ExpectRect(corner->CanvasRect(), {W - 120, H - 80, 100, 50}, "corner");

    // Stretched over the canvas with 40 units less each way (20 each side), moved up 10.
    RectTransform* panel = Rect("Panel", {0, 0}, {1, 1}, {0, 10}, {-40, -40});
    ExpectRect(panel->CanvasRect(), {20, 30, W - 40, H - 40}, "panel");
    EXPECT_NEAR(panel->size().x, W - 40, 1e-3f);

    // Anchored at the panel's bottom middle, pivot at its own bottom left.
    RectTransform* inner = Rect("Inner", {0.5f, 0}, {0.5f, 0}, {5, 15}, {60, 40}, &panel->object());
    inner->pivot = {0, 0};
    ExpectRect(inner->CanvasRect(), {20 + (W - 40) / 2 + 5, 30 + 15, 60, 40}, "inner");

    // A group scaled 2x about its pivot scales its children's offsets and sizes too.
    RectTransform* group = Rect("Group", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    group->transform().SetLocalScale({2, 2, 1});
    RectTransform* child = Rect("Child", {1, 1}, {1, 1}, {-10, -10}, {20, 20}, &group->object());
    ExpectRect(group->CanvasRect(), {W / 2 - 100, H / 2 - 100, 200, 200}, "group");
    ExpectRect(child->CanvasRect(), {W / 2 + 100 - 40, H / 2 + 100 - 40, 40, 40}, "child");

    // On the screen: y flips, everything scales by the canvas's factor.
    float s = shape.scale;
    ExpectPixels(canvas->CanvasToScreen(corner->CanvasRect()),
                 {(W - 120) * s, 30 * s, 100 * s, 50 * s}, "corner pixels");
    EXPECT_NEAR(canvas->CanvasToScreen(Vector2{W, H}).x, static_cast<float>(shape.width), 0.01f);
    EXPECT_NEAR(canvas->CanvasToScreen(Vector2{W, H}).y, 0.0f, 0.01f);
    Vector2 back = canvas->ScreenToCanvas(canvas->CanvasToScreen(Vector2{123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, 456, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RectLayoutAtShapes,
    ::testing::Values(
        Shape{900, 1600, ScreenMatchMode::MatchWidthOrHeight, 0, 1.0f, {900, 1600}},
        // Match width: a taller phone gets a taller canvas.
        Shape{1080, 2340, ScreenMatchMode::MatchWidthOrHeight, 0, 1.2f, {900, 1950}},
        // Match height: the canvas is 1600 tall and narrower.
        Shape{1080,
              2340,
              ScreenMatchMode::MatchWidthOrHeight,
              1,
              2340.0f / 1600.0f,
              {1080 / (2340.0f / 1600.0f), 1600}},
        // A tablet halfway: the geometric blend of both scales.
        Shape{1536,
              2048,
              ScreenMatchMode::MatchWidthOrHeight,
              0.5f,
              1.4780167f,
              {1536 / 1.4780167f, 2048 / 1.4780167f}},
        // Expand keeps the whole reference on screen: by the height on a tablet, by the width
        // on a tall phone; Shrink the other way round.
        Shape{1536, 2048, ScreenMatchMode::Expand, 0, 1.28f, {1200, 1600}},
        Shape{1080, 2340, ScreenMatchMode::Expand, 1, 1.2f, {900, 1950}},
        Shape{
            1536, 2048, ScreenMatchMode::Shrink, 0, 1536 / 900.0f, {900, 2048 / (1536 / 900.0f)}}));

struct SizeFixture : UiFixture {};

TEST_F(SizeFixture, SizeChangesFollowTheAnchorsAndTheParent) {
    // A gauge narrowed at run time keeps its left edge when its pivot is on the left.
    RectTransform* bar = Rect("Bar", {0, 0.5f}, {0, 0.5f}, {100, 0}, {400, 40});
    bar->pivot = {0, 0.5f};
    bar->SetWidth(400 * 0.25f);
    ExpectRect(bar->CanvasRect(), {100, 800 - 20, 100, 40}, "narrowed bar");

    // SetSize on a stretched element changes sizeDelta so that the size is what was asked.
    RectTransform* strip = Rect("Strip", {0, 0}, {1, 0}, {0, 0}, {0, 80});
    strip->pivot = {0.5f, 0};
    strip->SetSize({500, 60});
    EXPECT_NEAR(strip->sizeDelta.x, 500 - 900, 1e-3f);
    ExpectRect(strip->CanvasRect(), {200, 0, 500, 60}, "strip");

    // Re-anchoring keeps the size; a child that stretches follows its parent's new size.
    RectTransform* fill = Rect("Fill", {0, 0}, {1, 1}, {0, 0}, {-10, -10}, &strip->object());
    strip->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    EXPECT_NEAR(strip->size().x, 500, 1e-3f);
    strip->SetWidth(300);
    EXPECT_NEAR(fill->size().x, 290, 1e-3f);
    EXPECT_NEAR(fill->size().y, 50, 1e-3f);

    // The canvas's own rectangle is the canvas: it cannot be resized or moved.
    auto* root = canvas->GetComponent<RectTransform>();
    root->SetSize({10, 10});
    root->anchoredPosition = {50, 50};
    ExpectRect(root->CanvasRect(), {0, 0, 900, 1600}, "canvas");
}

TEST_F(SizeFixture, ACanvasOnACameraViewportCoversOnlyThatViewport) {
    Object* camObject = scene.CreateObject("Camera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->viewportPosition = {0.5f, 0.0f};
    cam->viewportSize = {0.5f, 0.5f};
    canvas->worldCamera = cam;
    canvas->SetTargetSize(900, 1600);
    RectF p = canvas->PixelRect();
    ExpectPixels(p, {450, 800, 450, 800}, "viewport");
    EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-5f);
    // The canvas's bottom left is the viewport's bottom left.
    Vector2 origin = canvas->CanvasToScreen(Vector2{0, 0});
    EXPECT_NEAR(origin.x, 450, 1e-3f);
    EXPECT_NEAR(origin.y, 1600, 1e-3f);
}

struct SafeAreaCase {
    int width;
    int height;
    ScreenRect area;  // origin top left, as the screen service keeps it
    Vector2 min;
    Vector2 max;
};

class SafeAreaAnchors : public UiFixture, public ::testing::WithParamInterface<SafeAreaCase> {
  public:
    SafeAreaAnchors() : UiFixture(GetParam().width, GetParam().height) {}
};

TEST_P(SafeAreaAnchors, SafeAreaInCanvasTermsCoversExactlyTheArea) {
    const SafeAreaCase& c = GetParam();
    ASSERT_TRUE(Screen::Current().SetSafeArea(c.area));
    auto [min, max] = canvas->SafeAreaAnchors();
    EXPECT_NEAR(min.x, c.min.x, 1e-4f);
    EXPECT_NEAR(min.y, c.min.y, 1e-4f);
    EXPECT_NEAR(max.x, c.max.x, 1e-4f);
    EXPECT_NEAR(max.y, c.max.y, 1e-4f);
    // An element given those anchors and no offsets lands on the area's pixels.
    RectTransform* fit = Rect("Safe", min, max, {0, 0}, {0, 0});
    RectF px = canvas->CanvasToScreen(fit->CanvasRect());
    ExpectPixels(px,
                 {static_cast<float>(c.area.x), static_cast<float>(c.area.y),
                  static_cast<float>(c.area.width), static_cast<float>(c.area.height)},
                 "safe pixels");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaAnchors,
    ::testing::Values(
        // 100 px spared at the bottom and 140 at the top (a notch): bottom-left origin gives
        // anchors (0, 100/2340) to (1, 2200/2340).
        SafeAreaCase{1080, 2340, {0, 140, 1080, 2100}, {0, 0.042735f}, {1, 0.940171f}},
        SafeAreaCase{900, 1600, {0, 0, 900, 1600}, {0, 0}, {1, 1}},
        SafeAreaCase{
            1536, 2048, {40, 0, 1456, 2000}, {40 / 1536.0f, 48 / 2048.0f}, {1496 / 1536.0f, 1}}));

TEST_F(SizeFixture, AGridPlacesCellsInRowsAndFitsItsHeight) {
    // 700 wide with 20 padding each side: 660 inside; cells of 200 with 30 between fit three.
    RectTransform* shop = Rect("Shop", {0, 1}, {0, 1}, {100, -100}, {700, 0});
    shop->pivot = {0, 1};
    auto* grid = shop->object().AddComponent<GridLayoutGroup>();
    grid->paddingLeft = grid->paddingRight = 20;
    grid->paddingTop = 10;
    grid->paddingBottom = 40;
    grid->cellSize = {200, 150};
    grid->spacing = {30, 25};
    grid->fitContent = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Rect("Cell" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                             {10, 10}, &shop->object()));
    // A hidden entry takes no cell.
    Rect("Hidden", {0, 0}, {0, 0}, {0, 0}, {10, 10}, &shop->object())->object().SetActive(false);
    UiSystem::ArrangeLayouts(scene);
    EXPECT_EQ(grid->ColumnCount(), 3);
    // Two rows: 10 + 150 + 25 + 150 + 40.
    EXPECT_NEAR(shop->size().y, 375, 1e-3f);
    float top = 1600 - 100;
    ExpectRect(cells[0]->CanvasRect(), {120, top - 160, 200, 150}, "first cell");
    ExpectRect(cells[2]->CanvasRect(), {120 + 460, top - 160, 200, 150}, "third cell");
    ExpectRect(cells[3]->CanvasRect(), {120, top - 335, 200, 150}, "second row");
    // Centred rows: the two cells of the last row sit in the middle of the 660 inside.
    grid->centerRows = true;
    UiSystem::ArrangeLayouts(scene);
    ExpectRect(cells[3]->CanvasRect(), {120 + (660 - 430) / 2.0f, top - 335, 200, 150},
               "centred row");
    // A fixed column count overrides the width.
    grid->columns = 2;
    UiSystem::ArrangeLayouts(scene);
    EXPECT_NEAR(shop->size().y, 10 + 3 * 150 + 2 * 25 + 40, 1e-3f);
}

TEST_F(SizeFixture, AnImageTakesItsSpritesNativeSize) {
    auto atlas = std::make_shared<SpriteAtlas>(Texture::FromPixels(engine::Image(64, 32)), 400.0f);
    atlas->Add(Sprite{"icon", RectF{0, 0, 48, 24}});
    RectTransform* r = Rect("Icon", {0, 0}, {1, 0}, {0, 0}, {0, 10});
    auto* image = r->object().AddComponent<ui::Image>();
    EXPECT_FALSE(image->SetNativeSize()) << "no sprite yet";
    image->SetAtlas(atlas);
    EXPECT_FALSE(image->SetSpriteByName("nope"));
    ASSERT_TRUE(image->SetSpriteByName("icon"));
    ASSERT_TRUE(image->SetNativeSize());
    EXPECT_NEAR(r->size().x, 48, 1e-3f);
    EXPECT_NEAR(r->size().y, 24, 1e-3f);
    image->pixelsPerUnitMultiplier = 2;
    image->SetNativeSize();
    EXPECT_NEAR(r->size().x, 24, 1e-3f);
}
