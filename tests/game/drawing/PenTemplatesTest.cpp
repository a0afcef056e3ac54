#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DrawingKit.h"
#include "engine/assets/Instantiate.h"
#include "engine/render/SpriteAtlas.h"

using namespace drawing_test;

namespace {

// The LinePrefab column of the shipped pen table.
std::vector<std::string> LinePrefabs() {
    std::ifstream in(std::string(LL_ASSETS_DIR) + "/Table/Table_Pen.csv");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    std::stringstream names(line);
    for (std::string cell; std::getline(names, cell, ',');)
        header.push_back(cell);
    std::size_t column = 0;
    while (column < header.size() && header[column] != "LinePrefab")
        ++column;
    std::vector<std::string> out;
    while (std::getline(in, line)) {
        std::stringstream row(line);
        std::string cell;
        for (std::size_t i = 0; i <= column && std::getline(row, cell, ','); ++i) {
        }
        if (!cell.empty())
            out.push_back(cell);
    }
    return out;
}

}  // namespace

// Every pen of the table has its line template: tagged for the eraser, a Line with no points, a
// flat width that keeps runners out (edge radius half of it), and a material the baked strips hold.
TEST(PenTemplates, EveryPenHasASolidTexturedLineTemplate) {
    std::vector<std::string> prefabs = LinePrefabs();
    ASSERT_EQ(prefabs.size(), 8u);
    DrawScene d;
    for (const std::string& name : prefabs) {
        SCOPED_TRACE(name);
        auto loaded = engine::Resources::TryLoadTemplate("Prefabs/Line/" + name);
        ASSERT_TRUE(loaded) << loaded.error();
        engine::Object* o = engine::Instantiate(*loaded.value(), &d.factory->object());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->tag, "Line");
        Line* line = o->GetComponent<Line>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->LineCount(), 0);
        ExpectInSync(*line);
        const engine::LineRenderer& r = *line->lineRenderer;
        EXPECT_FLOAT_EQ(r.startWidth(), r.endWidth()) << "a taper would pinch every chain joint";
        EXPECT_GE(line->halfWidth, 0.03f);
        EXPECT_LE(line->halfWidth, 0.07f);
        EXPECT_FLOAT_EQ(line->edgeCollider->edgeRadius, line->halfWidth);
        auto atlas = engine::SpriteAtlas::Get(r.texturePath);
        ASSERT_NE(atlas, nullptr) << r.texturePath;
        EXPECT_NE(atlas->Find(r.textureSprite), nullptr) << r.textureSprite;
        EXPECT_EQ(r.materialColor, (engine::Color{1, 1, 1, 1}));
    }
}
