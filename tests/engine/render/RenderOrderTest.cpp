#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/core/HeadlessRunner.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace render_test;

namespace {

constexpr std::uint32_t BLACK = 0x000000FF;
constexpr std::uint32_t RED = 0xFF0000FF;
constexpr std::uint32_t BLUE = 0x0000FFFF;

// An 8 x 8 target, one pixel per world unit: a 4 x 4 red block over pixels (1..4, 1..4) and a
// 4 x 4 blue one over (3..6, 3..6); they overlap on (3..4, 3..4).
struct TwoBlocks {
    Scene scene;
    Camera* camera = AddCamera(scene, 4.0f);
    std::shared_ptr<SpriteAtlas> atlas = BlockAtlas(4, 4);
    SpriteRenderer* red = AddBlock(scene, atlas, {-1.0f, 1.0f, 0.0f}, Color::Red());
    SpriteRenderer* blue = AddBlock(scene, atlas, {1.0f, -1.0f, 0.0f}, Color::Blue());

    Image Render() { return camera->RenderToImage(8, 8); }

    static std::uint32_t Expected(int x, int y, std::uint32_t overlap) {
        bool inRed = x >= 1 && x <= 4 && y >= 1 && y <= 4;
        bool inBlue = x >= 3 && x <= 6 && y >= 3 && y <= 6;
        if (inRed && inBlue)
            return overlap;
        return inRed ? RED : (inBlue ? BLUE : BLACK);
    }
};

void ExpectPixels(const Image& image, std::uint32_t overlap) {
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Hex(image.GetPixel(x, y)), Hex(TwoBlocks::Expected(x, y, overlap)))
                << "pixel " << x << "," << y;
}

}  // namespace

// Pixel by pixel: the later of two equal sprites wins, a higher sorting order wins whatever the
// creation order, and with equal orders the smaller z (nearer the camera) wins.
TEST(RenderOffscreen, TwoOverlappingSpritesPixelByPixel) {
    {
        TwoBlocks t;  // same order, same z: creation order, blue last
        ExpectPixels(t.Render(), BLUE);
    }
    {
        TwoBlocks t;
        t.red->sortingOrder = 1;
        ExpectPixels(t.Render(), RED);
    }
    {
        TwoBlocks t;
        t.red->transform().SetPosition({-1.0f, 1.0f, -1.0f});  // nearer than blue
        ExpectPixels(t.Render(), RED);
    }
    {
        TwoBlocks t;  // order beats depth
        t.red->transform().SetPosition({-1.0f, 1.0f, -1.0f});
        t.blue->sortingOrder = 1;
        ExpectPixels(t.Render(), BLUE);
    }
}

// Tint multiplies the white texture; a half-transparent sprite blends with what is under it.
TEST(RenderOffscreen, TintAndAlphaBlend) {
    TwoBlocks t;
    t.blue->color = Color{0.0f, 0.0f, 1.0f, 0.5f};
    Image image = t.Render();
    Color over = Color::FromRGBA8(image.GetPixel(3, 3));
    EXPECT_NEAR(over.r, 0.5f, 0.02f);
    EXPECT_NEAR(over.b, 0.5f, 0.02f);
    Color alone = Color::FromRGBA8(image.GetPixel(6, 6));
    EXPECT_NEAR(alone.b, 0.5f, 0.02f);
    EXPECT_NEAR(alone.r, 0.0f, 0.02f);
}

// A camera with a partial viewport draws only there; outside, the target keeps what it had.
TEST(RenderOffscreen, ViewportClipsDrawing) {
    TwoBlocks t;
    t.camera->viewportPosition = {0.0f, 0.5f};  // top half
    t.camera->viewportSize = {1.0f, 0.5f};
    t.camera->orthographicSize = 2.0f;  // still one pixel per unit
    Image image = t.Render();
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image.GetPixel(x, y), 0u) << x << "," << y;
    EXPECT_NE(CountNot(image, 0u), 0);
}

TEST(RenderOrder, SortsByOrderThenFartherFirstThenCreation) {
    Scene scene;
    auto atlas = BlockAtlas(1, 1);
    struct Entry {
        const char* name;
        int order;
        float z;
    };
    const std::vector<Entry> entries = {
        {"front-0", 0, -2.0f}, {"back-0", 0, 3.0f}, {"top", 5, 10.0f},
        {"mid-0a", 0, 0.0f},   {"mid-0b", 0, 0.0f}, {"under", -1, -50.0f},
    };
    std::vector<Drawable*> drawables;
    for (const Entry& e : entries) {
        auto* s = AddBlock(scene, atlas, {0.0f, 0.0f, e.z}, Color::White(), e.order);
        s->object().name = e.name;
        drawables.push_back(s);
    }
    RenderSystem::SortForDrawing(drawables);
    std::vector<std::string> names;
    for (Drawable* d : drawables)
        names.push_back(d->object().name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"under", "back-0", "mid-0a", "mid-0b", "front-0", "top"}));
}

// The system clears, draws every enabled camera, then the UI pass, in one frame of the scene.
TEST(RenderSystemFrame, DrawsCamerasThenTheUiPassAndSkipsDisabled) {
    Scene scene;
    auto target = SdlRenderer::CreateOffscreen(8, 8);
    ASSERT_NE(target, nullptr);
    RenderSystem system(target.get());
    scene.AddSystem(&system);
    AddCamera(scene, 4.0f, Color::Green());
    auto* hidden = AddBlock(scene, BlockAtlas(8, 8), {0, 0, 0}, Color::Red());
    hidden->SetEnabled(false);
    bool uiRan = false;
    system.SetUiPass([&](Scene&, Renderer& r) {
        uiRan = true;
        r.DrawQuad(Quad{.destination = {0, 0, 1, 1}, .tint = Color::Blue()});
    });
    HeadlessRunner(scene).RunFrames(1);
    Image image = target->ReadPixels();
    EXPECT_TRUE(uiRan);
    EXPECT_EQ(Hex(image.GetPixel(0, 0)), Hex(BLUE));
    EXPECT_EQ(Hex(image.GetPixel(5, 5)), Hex(0x00FF00FF));
}

// Two two-coloured sprites turned and mirrored: "block" has a red left half and a blue right
// half, "tall" a red top half and a blue bottom half. World rotation is counter-clockwise with y
// up, so a quarter turn puts the block's right half on top.
TEST(RenderOffscreen, TurnedAndMirroredSprites) {
    Image pictures(4, 6, Color::Red());
    pictures.FillRect(2, 0, 2, 2, Color::Blue());
    pictures.FillRect(0, 4, 2, 2, Color::Blue());
    auto texture = Texture::FromPixels(pictures);
    texture->linearFilter = false;
    auto atlas = std::make_shared<SpriteAtlas>(texture, 1.0f);
    atlas->Add(Sprite{"block", RectF{0, 0, 4, 2}});
    atlas->Add(Sprite{"tall", RectF{0, 2, 2, 4}});

    struct Case {
        const char* name;
        const char* sprite;
        float rotation;
        bool flipX;
        bool flipY;
        // Colour seen at pixel (x, y) of an 8 x 8 target with the sprite at its centre.
        std::vector<std::tuple<int, int, std::uint32_t>> expect;
    };
    const std::vector<Case> cases = {
        {"plain", "block", 0.0f, false, false, {{2, 3, RED}, {5, 4, BLUE}, {4, 1, BLACK}}},
        {"flipX", "block", 0.0f, true, false, {{2, 3, BLUE}, {5, 4, RED}}},
        {"quarter turn", "block", 90.0f, false, false, {{3, 2, BLUE}, {4, 5, RED}, {1, 4, BLACK}}},
        {"turn and flip", "block", 90.0f, true, false, {{3, 2, RED}, {4, 5, BLUE}}},
        {"flipY keeps left and right", "block", 0.0f, false, true, {{2, 3, RED}, {5, 4, BLUE}}},
        {"tall plain", "tall", 0.0f, false, false, {{3, 2, RED}, {4, 5, BLUE}, {2, 3, BLACK}}},
        {"tall flipY", "tall", 0.0f, false, true, {{3, 2, BLUE}, {4, 5, RED}}},
        {"tall flipX keeps top and bottom", "tall", 0.0f, true, false, {{3, 2, RED}, {4, 5, BLUE}}},
        {"tall flipY and a quarter turn", "tall", 90.0f, false, true, {{2, 4, BLUE}, {5, 3, RED}}},
    };
    for (const Case& c : cases) {
        Scene scene;
        Camera* cam = AddCamera(scene, 4.0f);
        SpriteRenderer* s = AddBlock(scene, atlas, {0, 0, 0}, Color::White());
        s->sprite = c.sprite;
        s->transform().SetRotation(c.rotation);
        s->flipX = c.flipX;
        s->flipY = c.flipY;
        Image image = cam->RenderToImage(8, 8);
        for (auto [x, y, want] : c.expect)
            EXPECT_EQ(Hex(image.GetPixel(x, y)), Hex(want)) << c.name << " at " << x << "," << y;
    }
}
