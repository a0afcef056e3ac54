/*
 * Draws text labels through a camera into small images and checks where the ink falls, its colour,
 * and how fonts and rendered text are cached. AddLabel puts a label at the scene's origin, which
 * the camera shows at the centre of the image, and InkColumns measures how far the lit pixels
 * reach. The font cache is a single instance shared by the tests, so what one test renders stays
 * visible to later ones. The first test needs DejaVu Sans to be installed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextLabel.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace render_test;

namespace {
TextLabel* AddLabel(Scene& scene, const std::string& text, TextAlignment align) {
    auto* l = scene.CreateObject("Label")->AddComponent<TextLabel>();
    l->text = text;
    l->fontSize = 1.0f;
    l->alignment = align;
    l->color = Color::Yellow();
    return l;
}

// Columns that hold a lit pixel.
std::pair<int, int> InkColumns(const Image& image) {
    // An image without ink returns {width, -1}, a first column beyond the last, which the range
    // checks of the caller then reject.
    int first = image.width;
    int last = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.GetPixel(x, y) != 0x000000FFu) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}
}  // namespace

// DejaVu Sans through fontconfig; the text lands where its alignment says, in its colour.
TEST(TextLabelDraw, RendersWithTheFoundFontWhereAligned) {
    auto file = FontCache::Instance().FindFont(FontCache::DEFAULT_FONT);
    ASSERT_TRUE(file);
    EXPECT_NE(file->filename().string().find("DejaVuSans"), std::string::npos) << *file;

    // Bounds for the first and last lit column. They are ranges because the exact edge depends on
    // glyph shapes and smoothing.
    struct Case {
        TextAlignment align;
        int minFirst;
        int maxFirst;
        int minLast;
        int maxLast;
    };
    // A 64 x 32 target, 16 pixels per unit; the label sits at the centre (x = 32).
    const Case cases[] = {
        {TextAlignment::Left, 32, 34, 40, 63},
        {TextAlignment::Right, 0, 24, 29, 32},
        {TextAlignment::Center, 5, 24, 40, 59},
    };
    for (const Case& c : cases) {
        Scene scene;
        // A half height of 1 shows 2 units over 32 pixels, which gives the 16 pixels per unit. The
        // bounds for centred text mirror each other about column 32: 64 - 5 = 59 and 64 - 24 = 40.
        Camera* cam = AddCamera(scene, 1.0f);
        AddLabel(scene, "Hello", c.align);
        Image image = cam->RenderToImage(64, 32);
        int lit = CountNot(image, 0x000000FFu);
        EXPECT_GT(lit, 40);
        auto [first, last] = InkColumns(image);
        EXPECT_GE(first, c.minFirst);
        EXPECT_LE(first, c.maxFirst);
        EXPECT_GE(last, c.minLast);
        EXPECT_LE(last, c.maxLast);
        // The brightest pixel is the label's yellow.
        std::uint32_t best = 0;
        int bestSum = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                std::uint32_t p = image.GetPixel(x, y);
                // Red, green and blue are the top three bytes; alpha, the lowest, is left out.
                // Smoothed glyph edges mix with the black background and score lower, so the
                // highest sum belongs to a pixel fully covered by ink.
                int sum = int(p >> 24) + int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF);
                if (sum > bestSum) {
                    bestSum = sum;
                    best = p;
                }
            }
        Color b = Color::FromRGBA8(best);
        EXPECT_GT(b.r, 0.9f);
        EXPECT_GT(b.g, 0.85f);
        EXPECT_LT(b.b, 0.2f);
    }
}

// The same text, size and colour is rendered once; a new colour is a new texture.
TEST(TextLabelDraw, CachesTexturesByTextSizeAndColour) {
    FontCache& cache = FontCache::Instance();
    auto a = cache.Render(FontCache::DEFAULT_FONT, "cache me", 20, Color::White());
    auto b = cache.Render(FontCache::DEFAULT_FONT, "cache me", 20, Color::White());
    auto c = cache.Render(FontCache::DEFAULT_FONT, "cache me", 20, Color::Red());
    auto d = cache.Render(FontCache::DEFAULT_FONT, "cache me", 30, Color::White());
    ASSERT_TRUE(a && c && d);
    // Compares the pointers, not the pixels: the second request must return the very same texture.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_GT(d->height(), a->height());
    EXPECT_EQ(cache.Render(FontCache::DEFAULT_FONT, "", 20, Color::White()), nullptr);
}

// Errors about a font must not repeat with each frame. A missing path is drawn three times and
// logged once, and the image stays black.
TEST(TextLabelDraw, MissingFontFileIsOneErrorAndDrawsNothing) {
    log::Capture capture;
    Scene scene;
    Camera* cam = AddCamera(scene, 1.0f);
    TextLabel* l = AddLabel(scene, "Hello", TextAlignment::Center);
    l->font = "/no/such/font.ttf";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CountNot(cam->RenderToImage(32, 16), 0x000000FFu), 0);
    EXPECT_EQ(capture.Count("/no/such/font.ttf"), 1);

    // A file that is there but is no font: one message, whatever sizes are asked for.
    l->font = LL_TEST_FIXTURES "/engine/render/RenderTestKit.h";
    // At 8 pixels per unit these sizes come to 4, 6 and 8 pixels, so the failure has to be
    // remembered for the file and not for each size.
    for (float size : {0.5f, 0.75f, 1.0f}) {
        l->fontSize = size;
        EXPECT_EQ(CountNot(cam->RenderToImage(32, 16), 0x000000FFu), 0);
    }
    EXPECT_EQ(capture.Count("RenderTestKit.h"), 1);
}
