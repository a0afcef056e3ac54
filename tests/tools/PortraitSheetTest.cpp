// The sheet of small portraits: one per skin and per pen, small, drawn, and named as the game's
// screens look them up (Portrait_<skin>, Portrait_Pen_NN; tests/game/ui/PortraitsTest.cpp looks
// them up in the baked folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/SpriteAtlas.h"
#include "tests/engine/render/DrawnSprite.h"
#include "tools/artgen/ArtBook.h"

namespace {

namespace fs = std::filesystem;

TEST(PortraitSheet, OneSmallDrawnPortraitPerSkinAndPenUnderItsName) {
    artgen::ArtBook book;
    artgen::BakeCharacters(book);
    artgen::BakePens(book);
    artgen::BakePortraits(book);
    const std::string sheet = "Image/Portraits/Portraits";
    ASSERT_TRUE(book.sheets().count(sheet));
    const auto& portraits = book.sheets().at(sheet);

    std::vector<std::string> skins;
    for (const auto& [path, sprites] : book.sheets())
        if (path.rfind("Image/Characters/", 0) == 0)
            skins.push_back(path.substr(std::string("Image/Characters/").size()));
    const std::size_t pens = book.sheets().at("Image/Pens/Pens_UI").size();
    ASSERT_GE(skins.size(), 8u);
    ASSERT_GE(pens, 8u);
    EXPECT_EQ(portraits.size(), skins.size() + pens);
    for (const artgen::SpriteSpec& s : portraits) {
        EXPECT_EQ(std::max(s.w, s.h), 96) << s.name;
        EXPECT_GT(std::min(s.w, s.h), 16) << s.name;
    }

    // Only the portrait sheet is written: the full character sheets are not needed for it.
    artgen::ArtBook only;
    for (const artgen::SpriteSpec& s : portraits)
        only.AddSprite(sheet, s);
    const fs::path dir = fs::temp_directory_path() / ("portraits-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(only.Write(dir));
    auto atlas = engine::SpriteAtlas::Load(dir / (sheet + ".json"));
    ASSERT_TRUE(atlas);
    // Far smaller than one character sheet (1980 x 1782).
    EXPECT_LE(atlas->texture()->width() * atlas->texture()->height(), 1024 * 1024);

    // An atlas decodes its picture when first asked for the pixels: before the folder goes.
    const engine::Image& pixels = atlas->texture()->image();
    fs::remove_all(dir);
    auto drawn = [&](const engine::Sprite& s) { return render_test::Drawn(pixels, s); };
    for (const std::string& skin : skins) {
        const engine::Sprite* s = atlas->Find("Portrait_" + skin);
        ASSERT_TRUE(s) << skin;
        EXPECT_TRUE(drawn(*s)) << skin;
    }
    for (std::size_t pen = 0; pen < pens; ++pen) {
        const std::string digits = std::to_string(pen);
        const engine::Sprite* s =
            atlas->Find("Portrait_Pen_" + (digits.size() < 2 ? "0" + digits : digits));
        ASSERT_TRUE(s) << pen;
        EXPECT_TRUE(drawn(*s)) << pen;
    }
}

}  // namespace
