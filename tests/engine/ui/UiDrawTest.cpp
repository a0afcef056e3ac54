#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestKit.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Text.h"

using namespace ui_test;

namespace {

constexpr std::uint32_t BLACK = 0x000000FF;
constexpr std::uint32_t RED = 0xFF0000FF;
constexpr std::uint32_t GREEN = 0x00FF00FF;
constexpr std::uint32_t BLUE = 0x0000FFFF;

// A 200 x 200 screen where one canvas unit is one pixel.
struct DrawFixture : UiFixture {
    std::unique_ptr<SdlRenderer> target = SdlRenderer::CreateOffscreen(200, 200);

    DrawFixture() : UiFixture(200, 200) { canvas->referenceResolution = {200, 200}; }

    engine::Image Draw() {
        target->Clear(Color::Black());
        ui.Draw(scene, *target);
        return target->ReadPixels();
    }
    ui::Image* Fill(const std::string& name, Vector2 center, Vector2 size, Color color,
                    Object* parent = nullptr) {
        auto* image = Box(name, center, size, parent)->GetComponent<ui::Image>();
        image->color = color;
        return image;
    }
    // Which of the four quadrants of a 200 x 200 picture are coloured, in the order
    // top-left, top-right, bottom-left, bottom-right ("x" coloured, "." not).
    static std::string Quadrants(const engine::Image& img) {
        std::string out;
        for (auto [x, y] :
             std::vector<std::pair<int, int>>{{50, 50}, {150, 50}, {50, 150}, {150, 150}})
            out += img.GetPixel(x, y) != BLACK ? 'x' : '.';
        return out;
    }
};

// A 30 x 30 sprite with a 10-texel border: red corners, green edges, a blue middle.
std::shared_ptr<SpriteAtlas> SlicedAtlas() {
    engine::Image pixels(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
            pixels.SetPixel(x, y, edges == 2 ? RED : (edges == 1 ? GREEN : BLUE));
        }
    auto texture = Texture::FromPixels(std::move(pixels));
    texture->linearFilter = false;
    auto atlas = std::make_shared<SpriteAtlas>(texture, 100.0f);
    Sprite s{"panel", RectF{0, 0, 30, 30}};
    s.border = {10, 10, 10, 10};
    atlas->Add(s);
    return atlas;
}

}  // namespace

TEST_F(DrawFixture, FilledImagesShowTheirShareFromTheirOrigin) {
    ui::Image* image = Fill("Dial", {100, 100}, {200, 200}, Color::Red());
    image->type = ImageType::Filled;
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::string want;
    };
    const std::vector<Case> cases = {
        {FillMethod::Radial360, 2, true, 0.25f, ".x.."},   // from the top, clockwise
        {FillMethod::Radial360, 2, false, 0.25f, "x..."},  // from the top, the other way
        {FillMethod::Radial360, 0, true, 0.5f, "x.x."},    // from the bottom: the left half
        {FillMethod::Radial360, 1, true, 0.75f, "x.xx"},   // from the right, three quarters
        {FillMethod::Radial360, 0, true, 1.0f, "xxxx"},
        {FillMethod::Radial360, 0, true, 0.0f, "...."},
        {FillMethod::Horizontal, 0, true, 0.5f, "x.x."},
        {FillMethod::Horizontal, 1, true, 0.5f, ".x.x"},
        {FillMethod::Vertical, 0, true, 0.5f, "..xx"},
        {FillMethod::Vertical, 1, true, 0.5f, "xx.."},
        {FillMethod::Horizontal, 0, true, 1.7f, "xxxx"},  // clamped
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        EXPECT_EQ(Quadrants(Draw()), c.want)
            << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
}

TEST_F(DrawFixture, ASlicedImageKeepsItsCornersAndStretchesItsMiddle) {
    ui::Image* image = Fill("Panel", {100, 100}, {160, 80}, Color::White());
    image->SetAtlas(SlicedAtlas());
    image->sprite = "panel";
    image->type = ImageType::Sliced;
    engine::Image img = Draw();
    // The rectangle spans x 20..180, y 60..140 on the screen.
    struct Probe {
        int x, y;
        std::uint32_t want;
    };
    for (Probe p : std::vector<Probe>{{22, 62, RED},
                                      {29, 69, RED},
                                      {177, 137, RED},
                                      {35, 62, GREEN},
                                      {100, 62, GREEN},
                                      {22, 100, GREEN},
                                      {100, 100, BLUE},
                                      {40, 80, BLUE},
                                      {160, 120, BLUE},
                                      {10, 100, BLACK},
                                      {100, 50, BLACK}})
        EXPECT_EQ(img.GetPixel(p.x, p.y), p.want) << p.x << "," << p.y;

    // At a position and size off the pixel grid the patches still meet: no pixel inside is left
    // undrawn between them.
    image->rectTransform()->anchoredPosition = {100.3f, 99.6f};
    image->rectTransform()->sizeDelta = {151.4f, 77.9f};
    img = Draw();
    int holes = 0;
    for (int y = 63; y <= 137; ++y)
        for (int x = 26; x <= 174; ++x)
            holes += img.GetPixel(x, y) == BLACK;
    EXPECT_EQ(holes, 0);
    image->rectTransform()->anchoredPosition = {100, 100};
    image->rectTransform()->sizeDelta = {160, 80};

    // Simple stretches the whole sprite: its corner now covers 160/30 * 10 ≈ 53 pixels.
    image->type = ImageType::Simple;
    img = Draw();
    EXPECT_EQ(img.GetPixel(60, 62), RED);
    // Smaller than its corners: they shrink evenly and still meet.
    image->type = ImageType::Sliced;
    image->rectTransform()->sizeDelta = {12, 12};
    img = Draw();
    EXPECT_EQ(img.GetPixel(95, 95), RED);
    EXPECT_EQ(img.GetPixel(104, 104), RED);
}

TEST_F(DrawFixture, MasksClipWhatTheirChildrenDraw) {
    RectTransform* window = Rect("Window", {0, 0}, {0, 0}, {100, 100}, {100, 100});
    window->object().AddComponent<Mask>();
    RectTransform* inner =
        Rect("Inner", {0, 0}, {0, 0}, {75, 50}, {50, 200}, &window->object());  // right half
    inner->object().AddComponent<Mask>();
    Fill("Picture", {50, 50}, {400, 400}, Color::Blue(), &inner->object());
    engine::Image img = Draw();
    EXPECT_EQ(img.GetPixel(120, 100), BLUE);   // inside both
    EXPECT_EQ(img.GetPixel(80, 100), BLACK);   // the window's left half: outside the inner mask
    EXPECT_EQ(img.GetPixel(120, 40), BLACK);   // above the window
    EXPECT_EQ(img.GetPixel(190, 100), BLACK);  // right of the window
    // Something drawn after the masked branch is not clipped.
    Fill("After", {10, 10}, {10, 10}, Color::Green());
    img = Draw();
    EXPECT_EQ(img.GetPixel(10, 190), GREEN);
    EXPECT_EQ(img.GetPixel(120, 100), BLUE);
}

// Pictures and labels wholly outside their masks (a scrolled list's hidden rows) are not sent
// to the renderer at all; moved back inside, they are.
TEST_F(DrawFixture, WhatLiesWhollyOutsideItsMasksIsNotDrawn) {
    RectTransform* window = Rect("Window", {0, 0}, {0, 0}, {100, 100}, {100, 100});
    window->object().AddComponent<Mask>();
    RectTransform* row = Box("Row", {50, 50}, {80, 30}, &window->object());
    auto* label = Rect("Price", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &row->object())
                      ->object()
                      .AddComponent<Text>();
    label->text = "100";
    label->fontSize = 20;
    engine::NullRenderer counter(200, 200);
    auto drawCalls = [&] {
        counter.Present();
        ui.Draw(scene, counter);
        return counter.drawCalls();
    };
    const int shown = drawCalls();
    EXPECT_GE(shown, 2);  // the row's picture and its label's line at least
    // Above, below and left of the window, by more than the row's size.
    for (Vector2 hidden : {Vector2{50, 170}, Vector2{50, -70}, Vector2{-90, 50}}) {
        row->anchoredPosition = hidden;
        EXPECT_EQ(drawCalls(), 0) << hidden.x << ", " << hidden.y;
    }
    // Half in: drawn (and clipped).
    row->anchoredPosition = {50, 95};
    EXPECT_EQ(drawCalls(), shown);
}

TEST_F(DrawFixture, TextIsPlacedByItsAlignmentInsideItsRectangle) {
    RectTransform* box = Rect("Label", {0, 0}, {0, 0}, {100, 100}, {180, 100});
    auto* text = box->object().AddComponent<Text>();
    text->text = "Hi";
    text->fontSize = 30;
    text->color = Color::White();
    auto inkColumns = [&](const engine::Image& img) {
        int left = 1000, right = -1, top = 1000, bottom = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (img.GetPixel(x, y) != BLACK) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return std::vector<int>{left, right, top, bottom};
    };
    text->alignment = TextAnchor::UpperLeft;
    std::vector<int> ul = inkColumns(Draw());
    text->alignment = TextAnchor::LowerRight;
    std::vector<int> lr = inkColumns(Draw());
    ASSERT_GE(ul[1], 0) << "nothing drawn";
    // Inside the rectangle (x 10..190, y 50..150) at its opposite corners.
    EXPECT_GE(ul[0], 10);
    EXPECT_LT(ul[0], 30);
    EXPECT_GE(ul[2], 50);
    EXPECT_LE(lr[1], 190);
    EXPECT_GT(lr[1], 170);
    EXPECT_LE(lr[3], 150);
    EXPECT_GT(lr[0], ul[0] + 100);
    EXPECT_GT(lr[2], ul[2] + 30);
    // Its preferred width is about what it inks, and grows with the text.
    EXPECT_NEAR(text->preferredWidth(), static_cast<float>(ul[1] - ul[0]), 8.0f);
    float two = text->preferredWidth();
    text->text = "Hi there";
    EXPECT_GT(text->preferredWidth(), two * 2.0f);

    // A wrapped paragraph in a narrow box takes several lines; best fit shrinks it to fit.
    text->text = "a few words that do not fit on one line";
    text->alignment = TextAnchor::UpperLeft;
    EXPECT_GT(text->preferredHeight(), 60.0f);
    text->bestFit = true;
    text->minSize = 8;
    text->maxSize = 60;
    EXPECT_LT(text->shownFontSize(), 30.0f);
    EXPECT_LE(text->preferredHeight(), 100.0f);
}

TEST_F(DrawFixture, AButtonDrawsItsDisabledLookAndHiddenElementsDrawNothing) {
    Button* b = AddButton("Go", {100, 100}, {100, 100});
    auto* image = b->GetComponent<ui::Image>();
    image->color = Color::Red();
    b->disabledColor = Color{0.5f, 0.5f, 0.5f, 1.0f};
    b->interactable = false;
    Frame();
    EXPECT_EQ(Draw().GetPixel(100, 100), 0x800000FF);
    b->object().SetActive(false);
    EXPECT_EQ(Draw().GetPixel(100, 100), BLACK);
}

TEST_F(DrawFixture, APictureMadeAtRunTimeReplacesTheSpriteUntilCleared) {
    ui::Image* image = Fill("Snapshot", {100, 100}, {100, 100}, Color::White());
    image->SetAtlas(SlicedAtlas());
    image->sprite = "panel";
    EXPECT_EQ(Draw().GetPixel(100, 100), BLUE);
    // A snapshot: the left half green, the right half red, shown whole.
    engine::Image pixels(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            pixels.SetPixel(x, y, x < 2 ? GREEN : RED);
    auto texture = Texture::FromPixels(std::move(pixels));
    texture->linearFilter = false;
    image->SetPicture(texture, RectF{0, 0, 4, 2});
    engine::Image img = Draw();
    EXPECT_EQ(img.GetPixel(60, 100), GREEN);
    EXPECT_EQ(img.GetPixel(140, 100), RED);
    ASSERT_TRUE(image->SetNativeSize());
    EXPECT_NEAR(image->rectTransform()->size().x, 4, 1e-4f);
    image->ClearPicture();
    image->rectTransform()->sizeDelta = {100, 100};
    EXPECT_EQ(Draw().GetPixel(100, 100), BLUE);
}
