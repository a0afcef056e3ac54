// Borders of sprites drawn stretched (9-slice), read from atlas files and checked on Add.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteAtlas.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace engine;
namespace fs = std::filesystem;
using render_test::TempDir;

namespace {

// Counts only lines of level Error, so warnings and notes do not disturb tests that expect exactly
// one error.
int Errors(const log::Capture& capture) {
    int errors = 0;
    for (auto& line : capture.lines())
        errors += line.level == log::Level::Error;
    return errors;
}

}  // namespace

// Loads a real PNG and JSON pair from disk and checks that the four numbers keep their order. In
// "full" the sides add up exactly to the sprite, 2 + 2 = 4 across and 1 + 3 = 4 up, and that is
// still accepted.
TEST(SpriteBorder, ReadFromTheAtlasInItsOrder) {
    TempDir dir;
    ASSERT_TRUE(png::Write(dir.path / "sheet.png", Image(8, 4, Color::White())));
    // "full" uses the whole width and height: a border may leave no middle at all.
    dir.Write("sheet.json", R"({
        "image": "sheet.png",
        "sprites": {
            "sliced": {"x": 0, "y": 0, "w": 4, "h": 4, "border": [1, 0.5, 2, 3]},
            "full": {"x": 4, "y": 0, "w": 4, "h": 4, "border": [2, 1, 2, 3]},
            "plain": {"x": 0, "y": 0, "w": 8, "h": 4}
        }})");
    // Started before Load so that messages logged while loading are caught.
    log::Capture capture;
    auto atlas = SpriteAtlas::Load(dir.path / "sheet.json");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(Errors(capture), 0);
    ASSERT_NE(atlas->Find("sliced"), nullptr);
    // [left, bottom, right, top]
    EXPECT_EQ(atlas->Find("sliced")->border, (SpriteBorder{1, 0.5f, 2, 3}));
    EXPECT_FALSE(atlas->Find("sliced")->border.empty());
    EXPECT_EQ(atlas->Find("full")->border, (SpriteBorder{2, 1, 2, 3}));
    EXPECT_TRUE(atlas->Find("plain")->border.empty());
    // One side above zero is enough for a border to count as present.
    EXPECT_FALSE((SpriteBorder{0, 0, 0, 1}).empty());
}

// Each case writes an atlas with one good sprite, "fine", and one bad one; the good one does not
// save it, and Load returns null. "wide" fails because left and right give 2 + 2.5 = 4.5 over a
// width of 4, and "tall" because bottom and top give 3 + 1.5 = 4.5 over a height of 4.
TEST(SpriteBorder, MalformedBorderRefusesTheAtlas) {
    TempDir dir;
    ASSERT_TRUE(png::Write(dir.path / "sheet.png", Image(8, 8, Color::White())));
    struct Case {
        const char* name;
        const char* border;
    };
    // The sprite is 4 x 4.
    const std::vector<Case> cases = {
        {"short", "[1, 1, 1]"},       {"long", "[1, 1, 1, 1, 1]"},   {"number", "4"},
        {"object", R"({"left": 1})"}, {"negative", "[1, -1, 1, 1]"}, {"text", R"([1, 1, "1", 1])"},
        {"null", "[1, 1, 1, null]"},  {"wide", "[2, 0, 2.5, 0]"},    {"tall", "[0, 3, 0, 1.5]"},
    };
    for (const Case& c : cases) {
        std::string file = std::string(c.name) + ".json";
        dir.Write(file, std::string(R"({"image": "sheet.png", "sprites": {)") +
                            R"("fine": {"x": 4, "y": 4, "w": 4, "h": 4, "border": [1, 1, 1, 1]},)" +
                            R"("sprite_)" + c.name + R"(": {"x": 0, "y": 0, "w": 4, "h": 4, )" +
                            R"("border": )" + c.border + "}}}");
        log::Capture capture;
        EXPECT_EQ(SpriteAtlas::Load(dir.path / file), nullptr) << c.name;
        EXPECT_EQ(Errors(capture), 1) << c.name;
        EXPECT_EQ(capture.Count(file), 1) << c.name;
        // The "sprite_" prefix keeps this search apart from the file name: "short.json" does not
        // contain "sprite_short", so the message has to name the sprite as well.
        EXPECT_EQ(capture.Count(std::string("sprite_") + c.name), 1) << c.name;
        EXPECT_GE(capture.Count("border"), 1) << c.name;
    }
}

// The same limits hold for sprites added from code. The rect is 8 x 6, so "wide" needs 4 + 4.5 =
// 8.5 and "tall" 3 + 3.5 = 6.5. NaN has its own case because comparisons such as "less than zero"
// or "more than the width" are false for it.
TEST(SpriteBorder, AddRefusesABorderThatDoesNotFit) {
    SpriteAtlas atlas(Texture::FromPixels(Image(16, 16, Color::White())), 100.0f);
    RectF rect{0, 0, 8, 6};
    struct Case {
        const char* name;
        SpriteBorder border;
    };
    const std::vector<Case> refused = {
        {"negative", {-1, 0, 0, 0}},
        {"wide", {4, 0, 4.5f, 0}},
        {"tall", {0, 3, 0, 3.5f}},
        {"nan", {0, std::nanf(""), 0, 0}},
    };
    for (const Case& c : refused) {
        log::Capture capture;
        EXPECT_FALSE(atlas.Add(Sprite{c.name, rect, {0.5f, 0.5f}, c.border})) << c.name;
        EXPECT_EQ(atlas.Find(c.name), nullptr) << c.name;
        EXPECT_EQ(Errors(capture), 1) << c.name;
        EXPECT_EQ(capture.Count(c.name), 1) << c.name;
    }
    // A refused border leaves an earlier sprite of that name as it was.
    ASSERT_TRUE(atlas.Add(Sprite{"button", rect, {0.5f, 0.5f}, {4, 3, 4, 3}}));
    // 5 + 4 = 9 exceeds the width of 8, while the border added before it, 4 + 4 = 8 by 3 + 3 = 6,
    // fits exactly.
    EXPECT_FALSE(atlas.Add(Sprite{"button", rect, {0.5f, 0.5f}, {5, 3, 4, 3}}));
    ASSERT_NE(atlas.Find("button"), nullptr);
    EXPECT_EQ(atlas.Find("button")->border, (SpriteBorder{4, 3, 4, 3}));
}
