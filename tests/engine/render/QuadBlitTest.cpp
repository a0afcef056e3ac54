#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "bench/RenderBenchScene.h"
#include "bench/UiBenchScene.h"
#include "engine/render/SdlRenderer.h"
#include "tests/engine/render/PixelLevelKit.h"

using namespace engine;

// Each test runs at every level of the pixel code.
class QuadBlit : public AtEveryPixelLevel {};
LL_AT_EVERY_PIXEL_LEVEL(QuadBlit);

namespace {

constexpr int SIZE = 64;
const Color BACKGROUND{0.1f, 0.2f, 0.3f, 1.0f};

// Texels of every kind: opaque, clear and half-seen, in varied colours.
std::shared_ptr<Texture> Varied(int w, int h, bool linear, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t kind = rng() % 4;
            const std::uint32_t a = kind == 0 ? 0u : kind == 1 ? 255u : 1u + rng() % 254u;
            image.SetPixel(x, y, ((rng() & 0xFFFFFFu) << 8) | a);
        }
    auto t = Texture::FromPixels(std::move(image));
    t->linearFilter = linear;
    return t;
}

std::shared_ptr<Texture> Opaque(int w, int h, bool linear) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, Color{x / float(w), y / float(h), ((x + y) % 3) / 2.0f, 1.0f});
    auto t = Texture::FromPixels(std::move(image));
    t->linearFilter = linear;
    return t;
}

struct Drawn {
    Image sdl;
    Image ours;
};

Drawn DrawBoth(const Quad& q, std::optional<RectI> clip) {
    Drawn out;
    for (auto filler : {SdlRenderer::Filler::SdlQuads, SdlRenderer::Filler::Own}) {
        auto target = SdlRenderer::CreateOffscreen(SIZE, SIZE);
        EXPECT_TRUE(target);
        if (!target)
            return out;
        target->SetFiller(filler);
        target->Clear(BACKGROUND);
        target->SetClipRect(clip);
        target->DrawQuad(q);
        target->SetClipRect(std::nullopt);
        (filler == SdlRenderer::Filler::Own ? out.ours : out.sdl) = target->ReadPixels();
    }
    return out;
}

int Worst(const Image& a, const Image& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        worst = std::max(worst, std::abs(int{a.pixels[i]} - int{b.pixels[i]}));
    return worst;
}

// Pixels drawn by one side only, and pixels SDL drew, against the background.
struct Coverage {
    std::size_t covered = 0;
    std::size_t differs = 0;
};

Coverage CompareCoverage(const Image& sdl, const Image& ours, const Image& background) {
    Coverage c;
    for (std::size_t i = 0; i < sdl.pixels.size(); i += 4) {
        const bool a = std::equal(&sdl.pixels[i], &sdl.pixels[i] + 4, &background.pixels[i]);
        const bool b = std::equal(&ours.pixels[i], &ours.pixels[i] + 4, &background.pixels[i]);
        c.covered += !a;
        c.differs += a != b;
    }
    return c;
}

// Where SDL truncates its products (texel times tint, source times alpha) our drawer rounds, as
// the triangle filler does: a channel may land this many steps away (the tint's step and the
// blend's step together), never more.
constexpr int TOLERANCE = 3;

}  // namespace

// Quads of every kind drawn through SDL's software renderer and through our quad drawer: whole
// and fractional rectangles, scaled up and down, mirrored, tinted, half-transparent, clipped,
// partly off the target, opaque and not, smooth and nearest, plain rectangles. Coverage is the
// same pixel for pixel and colours agree within a step or two of rounding.
TEST_P(QuadBlit, MatchesSdlsSoftwareRenderer) {
    const Image background = [] {
        auto t = SdlRenderer::CreateOffscreen(SIZE, SIZE);
        t->Clear(BACKGROUND);
        return t->ReadPixels();
    }();
    enum class Shows { Something, Nothing, Either };
    struct Case {
        std::string name;
        Quad quad;
        std::optional<RectI> clip;
        Shows shows = Shows::Something;
    };
    auto varied = Varied(12, 10, false, 1);
    auto variedSmooth = Varied(12, 10, true, 2);
    auto opaque = Opaque(16, 12, false);
    auto opaqueSmooth = Opaque(16, 12, true);
    const Color white = Color::White();
    const Color tint{0.8f, 0.5f, 0.3f, 0.7f};
    std::vector<Case> cases = {
        {"whole 1:1", {varied.get(), {}, {5, 6, 12, 10}, 0, {}, white}, {}},
        {"fractional 1:1", {varied.get(), {}, {5.7f, 6.2f, 12.6f, 10.4f}, 0, {}, white}, {}},
        {"scaled up", {varied.get(), {2, 1, 7, 6}, {3.3f, 2.8f, 41.6f, 37.1f}, 0, {}, white}, {}},
        {"scaled down", {opaque.get(), {}, {9.4f, 4.5f, 7.7f, 5.2f}, 0, {}, white}, {}},
        {"smooth up",
         {variedSmooth.get(), {1, 1, 9, 7}, {2.5f, 3.5f, 50.2f, 44.9f}, 0, {}, white},
         {}},
        {"smooth down", {opaqueSmooth.get(), {}, {4.0f, 4.0f, 11.0f, 7.0f}, 0, {}, white}, {}},
        {"smooth opaque up", {opaqueSmooth.get(), {3, 2, 8, 6}, {0, 0, 61, 57}, 0, {}, white}, {}},
        {"mirrored x", {varied.get(), {1, 0, 9, 10}, {4, 4, 30, 20}, 0, {}, white, true}, {}},
        {"mirrored y smooth",
         {variedSmooth.get(), {0, 2, 12, 7}, {4.2f, 4, 30, 25.5f}, 0, {}, white, false, true},
         {}},
        {"mirrored both",
         {opaque.get(), {2, 3, 10, 8}, {1.9f, 7.1f, 33, 41}, 0, {}, white, true, true},
         {}},
        {"tinted", {varied.get(), {}, {3, 3, 40, 30}, 0, {}, tint}, {}},
        {"tinted opaque", {opaque.get(), {}, {3, 3, 40, 30}, 0, {}, tint.WithAlpha(1.0f)}, {}},
        {"half-transparent opaque", {opaqueSmooth.get(), {}, {3, 3, 40, 30}, 0, {}, tint}, {}},
        {"clipped", {varied.get(), {}, {0, 0, 48, 40}, 0, {}, white}, RectI{10, 7, 20, 21}},
        {"clipped smooth",
         {variedSmooth.get(), {1, 2, 10, 8}, {2.2f, 3.6f, 55, 47}, 0, {}, tint},
         RectI{13, 9, 31, 17}},
        {"clipped 1:1", {opaque.get(), {}, {20, 20, 16, 12}, 0, {}, white}, RectI{25, 0, 64, 26}},
        {"off the edges", {variedSmooth.get(), {}, {-7.5f, -3.2f, 80.4f, 71}, 0, {}, white}, {}},
        {"off the edges clipped",
         {opaque.get(), {}, {-9, 40, 50, 40}, 0, {}, white},
         RectI{-4, 30, 40, 60}},
        {"plain opaque", {nullptr, {}, {4.6f, 5.5f, 20.7f, 13.3f}, 0, {}, Color::Red()}, {}},
        {"plain half", {nullptr, {}, {-3, 30, 50, 50}, 0, {}, tint}, RectI{0, 0, 40, 60}},
        {"plain thinner than a pixel", {nullptr, {}, {7.5f, 3.2f, 0.4f, 20.6f}, 0, {}, tint}, {}},
        {"plain dot", {nullptr, {}, {9.9f, 9.9f, 0.3f, 0.7f}, 0, {}, Color::Red()}, {}},
        // Pictures narrower than a pixel show nothing, on both sides.
        {"thinner than a pixel",
         {varied.get(), {}, {7.5f, 3.2f, 0.6f, 20}, 0, {}, white},
         {},
         Shows::Nothing},
    };
    // And a seeded sweep of random ones, so that unlucky rectangles are met too.
    std::mt19937 rng(7);
    auto uniform = [&](float a, float b) {
        return a + (b - a) * static_cast<float>(rng() % 1000) / 1000.0f;
    };
    const std::shared_ptr<Texture> pool[] = {varied, variedSmooth, opaque, opaqueSmooth};
    for (int i = 0; i < 150; ++i) {
        const Texture* t = rng() % 8 == 0 ? nullptr : pool[rng() % 4].get();
        Quad q;
        q.texture = t;
        if (t && rng() % 2) {
            const int sx = static_cast<int>(rng() % t->width());
            const int sy = static_cast<int>(rng() % t->height());
            q.source = RectF{float(sx), float(sy), float(1 + rng() % (t->width() - sx)),
                             float(1 + rng() % (t->height() - sy))};
        }
        q.destination = {uniform(-10, 50), uniform(-10, 50), uniform(1, 60), uniform(1, 60)};
        q.tint =
            rng() % 2 ? white : Color{uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(0, 1)};
        q.flipX = rng() % 3 == 0;
        q.flipY = rng() % 3 == 0;
        std::optional<RectI> clip;
        if (rng() % 2)
            clip = RectI{static_cast<int>(rng() % 50) - 5, static_cast<int>(rng() % 50) - 5,
                         1 + static_cast<int>(rng() % 60), 1 + static_cast<int>(rng() % 60)};
        cases.push_back({"random " + std::to_string(i), q, clip, Shows::Either});
    }
    // Coverage is checked with the same quads drawn opaque white from a white texture of the
    // same size (where colours may differ by rounding, a texel nearly clear can leave a pixel
    // unchanged on one side only).
    std::map<const Texture*, std::shared_ptr<Texture>> whites;
    auto whiteLike = [&](const Texture* t) -> const Texture* {
        if (!t)
            return nullptr;
        auto& w = whites[t];
        if (!w) {
            w = Texture::FromPixels(Image(t->width(), t->height(), Color::White()));
            w->linearFilter = t->linearFilter;
        }
        return w.get();
    };
    std::size_t covered = 0;
    for (const Case& c : cases) {
        Drawn d = DrawBoth(c.quad, c.clip);
        ASSERT_EQ(d.sdl.pixels.size(), d.ours.pixels.size());
        EXPECT_LE(Worst(d.sdl, d.ours), TOLERANCE) << c.name;
        Quad probe = c.quad;
        probe.texture = whiteLike(c.quad.texture);
        probe.tint = Color::White();
        Drawn p = DrawBoth(probe, c.clip);
        Coverage cov = CompareCoverage(p.sdl, p.ours, background);
        EXPECT_EQ(cov.differs, 0u) << c.name;
        covered += cov.covered;
        if (c.shows == Shows::Something) {
            EXPECT_GT(cov.covered, 0u) << c.name << " drew nothing";
        } else if (c.shows == Shows::Nothing) {
            EXPECT_EQ(cov.covered, 0u) << c.name;
        }
    }
    EXPECT_GT(covered, 50000u);
}

// The UI benchmark's shop screen (sliced panels scaled smoothly, labels, masked and scrolled
// rows cut by the mask) drawn with our quad drawer and with SDL's, both with our triangles. A
// pixel under a single picture keeps the tolerance above; the title's outline lays five copies
// of its text over each other, and SDL, truncating at every one, may end a step lower per
// layer there. Rounding only: a small share of the channels differ at all.
TEST_P(QuadBlit, UiBenchmarkFrameMatchesSdl) {
    auto draw = [](SdlRenderer::Filler filler, float scroll) {
        bench::ShopScreen screen;
        auto target = SdlRenderer::CreateOffscreen(bench::WIDTH, bench::HEIGHT);
        EXPECT_TRUE(target);
        if (!target)
            return Image();
        target->SetFiller(filler);
        screen.render.SetTarget(target.get());
        screen.radial->fillAmount = 0.4f;
        screen.scene.RunFrame(1.0 / 60.0);  // lays the list out
        screen.list->SetNormalizedPosition({0, scroll});
        screen.scene.RunFrame(1.0 / 60.0);
        screen.render.SetTarget(nullptr);
        return target->ReadPixels();
    };
    Image first;
    for (float scroll : {0.0f, 0.37f, 0.8f}) {
        Image ours = draw(SdlRenderer::Filler::Own, scroll);
        // The list has moved: other rows are cut by the mask.
        if (first.empty())
            first = ours;
        else
            EXPECT_NE(ours.pixels, first.pixels) << "scroll " << scroll;
        Image sdl = draw(SdlRenderer::Filler::SdlQuads, scroll);
        ASSERT_EQ(ours.pixels.size(), sdl.pixels.size());
        int worst = 0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
            int d = std::abs(int{ours.pixels[i]} - int{sdl.pixels[i]});
            worst = std::max(worst, d);
            differing += d != 0;
        }
        EXPECT_LE(worst, 5) << "scroll " << scroll;
        // About 37000 of the frame's 10.1 million when this was written.
        EXPECT_LT(differing, 100000u) << "scroll " << scroll;
        std::size_t lit = 0;
        for (std::size_t i = 0; i < ours.pixels.size(); i += 4)
            lit += ours.pixels[i] > 200;
        EXPECT_GT(lit, 500000u) << "scroll " << scroll;
    }
}

// The render benchmark's frame: its unturned sprites (mirrored or not) and labels are quads, over
// and under thin lines and turned sprites, which both sides fill with our triangle filler.
TEST_P(QuadBlit, RenderBenchmarkFrameMatchesSdl) {
    auto draw = [](SdlRenderer::Filler filler) {
        auto target = SdlRenderer::CreateOffscreen(bench::RenderBenchScene::WIDTH,
                                                   bench::RenderBenchScene::HEIGHT);
        EXPECT_TRUE(target);
        if (!target)
            return Image();
        target->SetFiller(filler);
        bench::RenderBenchScene scene(target.get());
        scene.Draw(0.75);
        return target->ReadPixels();
    };
    Image ours = draw(SdlRenderer::Filler::Own);
    Image sdl = draw(SdlRenderer::Filler::SdlQuads);
    ASSERT_EQ(ours.pixels.size(), sdl.pixels.size());
    EXPECT_LE(Worst(ours, sdl), TOLERANCE);
    EXPECT_NE(ours.pixels, Image(ours.width, ours.height).pixels);
}
