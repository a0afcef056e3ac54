// The art baker: the same pictures every time, in files the engine reads, found where the
// engine looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/anim/ClipLibrary.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteAtlas.h"
#include "tests/tools/ToolsTestKit.h"
#include "tools/artgen/ArtBook.h"

namespace {

namespace fs = std::filesystem;

using tools_test::ReadBytes;
using tools_test::TempDir;

// Relative path to contents of every file below a folder.
std::map<std::string, std::string> ReadTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] = ReadBytes(entry.path());
    return files;
}

artgen::ArtBook BakeAll() {
    artgen::ArtBook book;
    artgen::BakeCharacters(book);
    artgen::BakeEmoji(book);
    artgen::BakePens(book);
    artgen::BakeEffects(book);
    artgen::BakeObstacles(book);
    artgen::BakeUi(book);
    artgen::BakePortraits(book);
    return book;
}

const fs::path GENERATED = LL_GENERATED_DIR;

TEST(ArtBaker, SameBookSameBytesAsTheBuildsBake) {
    TempDir first("artgen-a");
    TempDir second("artgen-b");
    ASSERT_TRUE(BakeAll().Write(first.path()));
    ASSERT_TRUE(BakeAll().Write(second.path()));
    auto a = ReadTree(first.path());
    auto b = ReadTree(second.path());
    ASSERT_FALSE(a.empty());
    for (const auto& [file, bytes] : a) {
        ASSERT_TRUE(b.count(file)) << file;
        EXPECT_TRUE(bytes == b[file]) << file << " differs between two bakes";
    }
    EXPECT_EQ(a.size(), b.size());
    // The build's own bake, from the artgen program, holds the very same files.
    auto built = ReadTree(GENERATED);
    // The sound baker writes into the same folder (docs/sound.md); its own test checks those.
    std::erase_if(built, [](const auto& file) { return file.first.starts_with("Sound/"); });
    EXPECT_EQ(built.size(), a.size());
    for (const auto& [file, bytes] : a)
        EXPECT_TRUE(built.count(file) && built[file] == bytes)
            << file << " differs from " << GENERATED;
}

// Every baked sheet loads as an atlas with all of the book's sprites, each inside the image and
// clear of its neighbours; every library parses and shows only sprites of its sheet.
TEST(ArtBaker, EverySheetAndLibraryLoadsInTheEngine) {
    engine::log::Capture capture;
    artgen::ArtBook book = BakeAll();
    for (const auto& [sheet, sprites] : book.sheets()) {
        SCOPED_TRACE(sheet);
        auto atlas = engine::SpriteAtlas::Load(GENERATED / (sheet + ".json"));
        ASSERT_TRUE(atlas);
        EXPECT_FLOAT_EQ(atlas->pixelsPerUnit(), static_cast<float>(book.PixelsPerUnitOf(sheet)));
        ASSERT_EQ(atlas->sprites().size(), sprites.size());
        for (const artgen::SpriteSpec& baked : sprites) {
            const engine::Sprite* s = atlas->Find(baked.name);
            ASSERT_TRUE(s) << baked.name;
            EXPECT_EQ(s->rect.w, baked.w);
            EXPECT_EQ(s->rect.h, baked.h);
            EXPECT_FLOAT_EQ(s->pivot.x, static_cast<float>(baked.pivotX));
            EXPECT_FLOAT_EQ(s->pivot.y, static_cast<float>(baked.pivotY));
            const artgen::SliceBorder& b = baked.border;
            EXPECT_EQ(s->border, (engine::SpriteBorder{
                                     static_cast<float>(b.left), static_cast<float>(b.bottom),
                                     static_cast<float>(b.right), static_cast<float>(b.top)}))
                << baked.name;
        }
        std::vector<const engine::Sprite*> list;
        for (const auto& [name, s] : atlas->sprites())
            list.push_back(&s);
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                const auto& p = list[i]->rect;
                const auto& q = list[j]->rect;
                bool apart = p.x + p.w + 2 <= q.x || q.x + q.w + 2 <= p.x || p.y + p.h + 2 <= q.y ||
                             q.y + q.h + 2 <= p.y;
                EXPECT_TRUE(apart) << list[i]->name << " overlaps " << list[j]->name;
            }
    }
    for (const auto& [library, clips] : book.libraries()) {
        SCOPED_TRACE(library);
        auto parsed =
            engine::ClipLibrary::Parse(ReadBytes(GENERATED / (library + ".json")), library);
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(parsed->clips().size(), clips.size());
        // "Animation/Characters/corgi" plays sprites of "Image/Characters/corgi".
        std::string sheet = "Image/" + library.substr(library.find('/') + 1);
        auto it = book.sheets().find(sheet);
        ASSERT_NE(it, book.sheets().end()) << "no sheet " << sheet;
        // A skin's library names its own sheet, so that a runner handed another skin's library
        // (a human turning into a zombie) wears that skin's pictures.
        if (library.starts_with("Animation/Characters/")) {
            EXPECT_EQ(parsed->atlas(), sheet + ".json");
        }
        std::set<std::string> names;
        for (const auto& s : it->second)
            names.insert(s.name);
        for (const engine::SpriteClip& clip : parsed->clips())
            for (const std::string& frame : clip.frames)
                EXPECT_TRUE(names.count(frame)) << clip.name << " shows missing " << frame;
    }
    EXPECT_EQ(capture.Count(""), 0);
}

// The UI toolkit draws panels, buttons, tabs and gauges stretched: each has a border that fits,
// and outside the corners only straight runs stretch, so the rows between the top and bottom
// border are alike (gauges, with neither, stretch in length only), and so are the columns
// between the left and right one (bar the tab's marker and the gauge's shine, which stretch
// with their sprite).
TEST(ArtBaker, SlicedUiArtHasBordersThatHoldItsCorners) {
    auto atlas = engine::SpriteAtlas::Load(GENERATED / "Image/UI/UI.json");
    ASSERT_TRUE(atlas);
    auto sheet = engine::png::Read(GENERATED / "Image/UI/UI.png");
    ASSERT_TRUE(sheet);
    auto sliced = [](const std::string& name) {
        for (const char* prefix : {"Panel", "Button_Primary", "Button_Secondary", "Tab_", "Gauge_"})
            if (name.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    int count = 0;
    for (const auto& [name, s] : atlas->sprites()) {
        if (!sliced(name)) {
            EXPECT_TRUE(s.border.empty()) << name;
            continue;
        }
        ++count;
        SCOPED_TRACE(name);
        const engine::SpriteBorder& b = s.border;
        ASSERT_FALSE(b.empty());
        EXPECT_GE(std::min({b.left, b.bottom, b.right, b.top}), 0.0f);
        EXPECT_LE(b.left + b.right, s.rect.w);
        EXPECT_LE(b.bottom + b.top, s.rect.h);

        int x0 = static_cast<int>(s.rect.x);
        int y0 = static_cast<int>(s.rect.y);
        int w = static_cast<int>(s.rect.w);
        int h = static_cast<int>(s.rect.h);
        int left = static_cast<int>(b.left);
        int top = static_cast<int>(b.top);
        int unlikeRows = 0;
        for (int y = top; b.top + b.bottom > 0 && y < h - static_cast<int>(b.bottom); ++y)
            for (int x = 0; x < w; ++x)
                unlikeRows += sheet->GetPixel(x0 + x, y0 + y) != sheet->GetPixel(x0 + x, y0 + top);
        EXPECT_EQ(unlikeRows, 0);
        if (name == "Tab_On" || name == "Gauge_Fill")
            continue;
        int unlikeColumns = 0;
        for (int x = left; x < w - static_cast<int>(b.right); ++x)
            for (int y = 0; y < h; ++y)
                unlikeColumns +=
                    sheet->GetPixel(x0 + x, y0 + y) != sheet->GetPixel(x0 + left, y0 + y);
        EXPECT_EQ(unlikeColumns, 0);
    }
    EXPECT_EQ(count, 10);  // both panels, four buttons, two tabs, two gauges
}

// The book refuses what would make a broken atlas, with one line saying why.
TEST(ArtBook, RefusesBrokenSheets) {
    auto square = [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    };
    struct Case {
        const char* what;
        std::vector<artgen::SpriteSpec> sprites;
    };
    const std::vector<Case> cases = {
        {"two of one name", {{"A", 8, 8, 0.5, 0.5, square}, {"A", 4, 4, 0.5, 0.5, square}}},
        {"no size", {{"A", 0, 8, 0.5, 0.5, square}}},
        {"wider than any sheet", {{"A", 5000, 8, 0.5, 0.5, square}}},
        {"no drawing", {{"A", 8, 8, 0.5, 0.5, nullptr}}},
        {"border wider than the sprite", {{"A", 8, 8, 0.5, 0.5, square, {4, 0, 5, 0}}}},
        {"negative border", {{"A", 8, 8, 0.5, 0.5, square, {0, -1, 0, 0}}}},
    };
    for (const Case& c : cases) {
        TempDir out("artgen-refuse");
        artgen::ArtBook book;
        for (const auto& s : c.sprites)
            book.AddSprite("Image/Test", s);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(book.Write(out.path())) << c.what;
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
    }
}

// Resources are taken from the assets folder first, then from the baked folder, so a file
// dropped into assets/ under a baked path replaces the baked one.
TEST(ArtLookup, AssetsFolderBeforeGeneratedFolder) {
    TempDir assets("art-assets");
    TempDir baked("art-baked");
    auto write = [](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    };
    write(baked.path() / "Animation/Both.json", "baked");
    write(assets.path() / "Animation/Both.json", "artist");
    write(baked.path() / "Animation/BakedOnly.json", "baked");
    write(assets.path() / "Animation/AssetsOnly.json", "artist");

    engine::Resources::SetRoot(assets.path());
    engine::Paths::SetGeneratedDir(baked.path());
    EXPECT_EQ(engine::Resources::ReadRawFile("Animation/Both.json").value(), "artist");
    EXPECT_EQ(engine::Resources::ReadRawFile("Animation/BakedOnly.json").value(), "baked");
    EXPECT_EQ(engine::Resources::ReadRawFile("Animation/AssetsOnly.json").value(), "artist");
    {
        engine::log::Capture capture;
        EXPECT_FALSE(engine::Resources::ReadRawFile("Animation/Neither.json"));
        EXPECT_TRUE(capture.Contains(assets.path().string()));
    }
    // A path that leaves the folder is still refused, even when the baked folder has it.
    write(baked.path() / "Secret.txt", "x");
    EXPECT_FALSE(engine::Resources::ReadRawFile("../Secret.txt"));

    // Atlases follow the same order; the baked UI sheet is found without an assets copy.
    engine::Paths::SetGeneratedDir(GENERATED);
    fs::path oldAssets = engine::Paths::AssetsDir();
    engine::Paths::SetAssetsDir(assets.path());
    auto ui = engine::SpriteAtlas::Load("Image/UI/UI.json");
    ASSERT_TRUE(ui);
    EXPECT_TRUE(ui->Find("Icon_Gold"));
    fs::create_directories(assets.path() / "Image/UI");
    fs::copy_file(GENERATED / "Image/Effects/Effects.png", assets.path() / "Image/UI/Mine.png");
    write(assets.path() / "Image/UI/UI.json",
          R"({"image": "Mine.png", "sprites": {"Icon_Gold": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    auto replaced = engine::SpriteAtlas::Load("Image/UI/UI.json");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->sprites().size(), 1u);

    engine::Paths::SetAssetsDir(oldAssets);
    engine::Paths::SetGeneratedDir({});
    engine::Resources::ResetRoot();
}

}  // namespace
