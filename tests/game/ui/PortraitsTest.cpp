// The portraits the screens show: every skin and pen the tables offer has one on the baked
// sheet, drawn, under the name the lookup gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "game/tables/CSVReader.h"
#include "game/ui/Portraits.h"
#include "tests/engine/render/DrawnSprite.h"

namespace {

// One column of a packaged table, as text.
std::vector<std::string> Column(const std::string& table, const std::string& column) {
    std::string text, why;
    EXPECT_TRUE(engine::ReadWholeFile(std::string(LL_ASSETS_DIR) + "/Table/" + table, text, why))
        << why;
    auto rows = CSVReader::ReadBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), table);
    std::vector<std::string> out;
    if (rows)
        for (const CSVRow& row : *rows)
            if (auto it = row.find(column); it != row.end())
                if (auto* s = std::get_if<std::string>(&it->second))
                    out.push_back(*s);
    return out;
}

TEST(Portraits, EverySkinAndPenOfTheTablesHasADrawnPortrait) {
    engine::log::Capture log;
    engine::Paths::SetAssetsDir(LL_ASSETS_DIR);
    engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
    engine::SpriteAtlas::ForgetAll();

    const std::vector<std::string> skins = Column("Table_Character.csv", "Type");
    const std::vector<std::string> penPictures = Column("Table_Pen.csv", "UIPenName");
    ASSERT_GE(skins.size(), 8u);
    ASSERT_GE(penPictures.size(), 8u);

    auto atlas = portraits::Atlas();
    ASSERT_TRUE(atlas) << "the baked sheet " << portraits::ATLAS;
    const engine::Image& pixels = atlas->texture()->image();
    auto drawn = [&](const engine::Sprite& s) { return render_test::Drawn(pixels, s); };
    for (const std::string& skin : skins) {
        const engine::Sprite* s = portraits::Find(portraits::SkinSprite(skin));
        ASSERT_TRUE(s) << skin;
        EXPECT_TRUE(drawn(*s)) << skin;
    }
    // A pen's portrait carries the number of its shop picture (UI_Pen_NN).
    for (const std::string& picture : penPictures) {
        ASSERT_EQ(picture.rfind("UI_Pen_", 0), 0u) << picture;
        const int pen = std::stoi(picture.substr(7));
        const engine::Sprite* s = portraits::Find(portraits::PenSprite(pen));
        ASSERT_TRUE(s) << picture;
        EXPECT_TRUE(drawn(*s)) << picture;
    }
    EXPECT_EQ(portraits::Find("Portrait_nobody"), nullptr);
    EXPECT_EQ(log.Count("", engine::log::Level::Error), 0);
    engine::SpriteAtlas::ForgetAll();
}

// Pens are named with two digits, as their shop pictures are, past the ninth pen too.
TEST(Portraits, PensTakeTwoDigitsAndSkinsTheirSheetsName) {
    EXPECT_EQ(portraits::PenSprite(0), "Portrait_Pen_00");
    EXPECT_EQ(portraits::PenSprite(7), "Portrait_Pen_07");
    EXPECT_EQ(portraits::PenSprite(12), "Portrait_Pen_12");
    EXPECT_EQ(portraits::SkinSprite("corgi"), "Portrait_corgi");
}

}  // namespace
