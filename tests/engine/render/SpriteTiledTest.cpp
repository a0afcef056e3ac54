// Sprites drawn tiled: repeated at their own size over an area, the last column and the top row
// cut to fit.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/Image.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace render_test;

namespace {

constexpr std::uint32_t BLACK = 0x000000FF, WHITE = 0xFFFFFFFF, GREEN = 0x00FF00FF,
                        RED = 0xFF0000FF, BLUE = 0x0000FFFF;

// A 2 x 2 texel picture, one texel a world unit: white, green over red, blue; pivot bottom left.
std::shared_ptr<SpriteAtlas> Checker() {
    Image image(2, 2, Color::Black());
    image.SetPixel(0, 0, WHITE);
    image.SetPixel(1, 0, GREEN);
    image.SetPixel(0, 1, RED);
    image.SetPixel(1, 1, BLUE);
    auto texture = Texture::FromPixels(image);
    texture->linearFilter = false;
    auto atlas = std::make_shared<SpriteAtlas>(texture, 1.0f);
    atlas->Add(Sprite{"tile", RectF{0, 0, 2, 2}, {0.0f, 0.0f}});
    return atlas;
}

}  // namespace

TEST(SpriteTiled, FillsItsAreaFromTheBottomLeftAndCutsTheRest) {
    struct Case {
        float w, h;
    };
    for (Case c : {Case{5, 3}, Case{1, 1}, Case{4, 2}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Scene scene;
        Camera* camera = AddCamera(scene, 8.0f);  // 16 x 16 pixels, a pixel a unit
        SpriteRenderer* s = AddBlock(scene, Checker(), {-4.0f, -4.0f, 0.0f}, Color::White());
        s->sprite = "tile";
        s->tiled = true;
        s->size = {c.w, c.h};
        EXPECT_FLOAT_EQ(s->WorldSize().x, c.w);
        Image image = camera->RenderToImage(16, 16);
        // The area's bottom-left corner is pixel (4, 12); tile rows count up from there.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= 4 && x < 4 + c.w && y < 12 && y >= 12 - c.h;
                std::uint32_t expected = BLACK;
                if (inside) {
                    const int column = (x - 4) % 2;
                    const int fromBottom = (11 - y) % 2;  // 0: the picture's bottom row
                    const std::uint32_t picture[2][2] = {{WHITE, GREEN}, {RED, BLUE}};
                    expected = picture[1 - fromBottom][column];
                }
                EXPECT_EQ(Hex(image.GetPixel(x, y)), Hex(expected)) << "pixel " << x << "," << y;
            }
    }
}
