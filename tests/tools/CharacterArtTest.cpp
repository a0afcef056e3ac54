// The runners' sheets and clip libraries, the emoji and the pens, as the baker lays them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/SpriteAtlas.h"
#include "game/core/Enums.h"
#include "tools/artgen/ArtBook.h"

namespace {

// Clip names are built by plain joining, "Run" + "_45" giving "Run_45", so these two lists stand
// for 5 x 5 = 25 names per skin. The coverage test and the playback test both walk the headings,
// so a heading added here is demanded of every skin.
const std::vector<std::string> HEADED_CLIPS{"Run", "Stand", "Stumble", "Fall", "Trip"};
const std::vector<std::string> HEADINGS{"_0", "_45", "_90", "_135", "_180"};

// Bakes characters, emoji and pens into one book in memory, once for the whole suite, and lets the
// tests look things up in it by path and name. The tests share that book, so none of them may
// change it.
class CharacterArt : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        book_ = new artgen::ArtBook;
        artgen::BakeCharacters(*book_);
        artgen::BakeEmoji(*book_);
        artgen::BakePens(*book_);
    }
    // Clearing the pointer matters when the suite is run again in one process: set-up then starts
    // from null with a fresh book.
    static void TearDownTestSuite() {
        delete book_;
        book_ = nullptr;
    }

    // Null when the skin has no library. Otherwise the pointer reaches into the book itself and is
    // good only until the suite is torn down.
    static const std::vector<artgen::ClipSpec>* Library(const std::string& skin) {
        auto it = book_->libraries().find("Animation/Characters/" + skin);
        return it == book_->libraries().end() ? nullptr : &it->second;
    }
    // Null for a missing library as well as for a missing clip. The first match wins, so a doubled
    // name goes unnoticed here; the coverage test looks for those.
    static const artgen::ClipSpec* Clip(const std::string& skin, const std::string& name) {
        const auto* lib = Library(skin);
        if (!lib)
            return nullptr;
        auto it = std::find_if(lib->begin(), lib->end(),
                               [&](const artgen::ClipSpec& c) { return c.name == name; });
        return it == lib->end() ? nullptr : &*it;
    }
    // An unknown sheet gives an empty set, so a lookup in it fails an expectation instead of
    // crashing.
    static std::set<std::string> SpriteNames(const std::string& sheet) {
        std::set<std::string> names;
        auto it = book_->sheets().find(sheet);
        if (it != book_->sheets().end())
            for (const auto& s : it->second)
                names.insert(s.name);
        return names;
    }
    static bool HasEvent(const artgen::ClipSpec& clip, int frame, const std::string& text) {
        return std::any_of(clip.events.begin(), clip.events.end(),
                           [&](const auto& e) { return e.first == frame && e.second == text; });
    }

    // Static because gtest makes a new fixture object for each test, while the book has to outlive
    // them all.
    static artgen::ArtBook* book_;
};

artgen::ArtBook* CharacterArt::book_ = nullptr;

// Taken from the enum's own name table, so a new character type is tested without touching this
// file. No name is filtered out, unlike in the CharacterLook test.
std::vector<std::string> Skins() {
    std::vector<std::string> skins;
    for (const auto& [type, name] : EnumNames<CharacterType>::entries)
        skins.emplace_back(name);
    return skins;
}

TEST_F(CharacterArt, EverySkinHasEveryClipForEveryHeading) {
    for (const std::string& skin : Skins()) {
        SCOPED_TRACE(skin);
        // Must stop the test, not just record a failure, as the duplicate check below dereferences
        // the library.
        ASSERT_NE(Library(skin), nullptr);
        // These two have no heading, which makes 27 names with the joined ones. Further clips are
        // allowed; only a missing or doubled name fails.
        std::vector<std::string> names{"Finish", "InRiver"};
        for (const auto& clip : HEADED_CLIPS)
            for (const auto& heading : HEADINGS)
                names.push_back(clip + heading);
        for (const std::string& name : names)
            EXPECT_NE(Clip(skin, name), nullptr) << name;
        std::set<std::string> unique;
        for (const auto& c : *Library(skin))
            EXPECT_TRUE(unique.insert(c.name).second) << "twice: " << c.name;
    }
}

// How each kind of clip must play, checked for every skin and heading.
struct ClipRule {
    std::string clip;
    bool loop;
    bool stumbleEvents;  // raises "Stumble" on at least one frame
    bool runAtEnd;       // raises "Run" on its last frame
};

TEST_F(CharacterArt, ClipsPlayAndSignalAsTheRunnerExpects) {
    // Mind the crossed names: the "Run" clip raises "Stumble" events, and the "Stumble" clip
    // raises "Run" on its last frame.
    const std::vector<ClipRule> rules{
        {"Run", true, true, false},      {"Stand", true, false, false},
        {"Stumble", false, false, true}, {"Fall", false, false, false},
        {"Trip", false, false, false},
    };
    for (const std::string& skin : Skins())
        for (const ClipRule& rule : rules)
            for (const auto& heading : HEADINGS) {
                const std::string name = rule.clip + heading;
                SCOPED_TRACE(skin + " " + name);
                const artgen::ClipSpec* clip = Clip(skin, name);
                ASSERT_NE(clip, nullptr);
                EXPECT_EQ(clip->loop, rule.loop);
                EXPECT_GT(clip->frameRate, 0.0f);
                // Cast before subtracting, so a clip without frames gives -1 rather than a huge
                // unsigned number; any event on it then fails the range check below.
                int last = static_cast<int>(clip->frames.size()) - 1;
                if (rule.clip == "Run") {
                    EXPECT_GE(clip->frames.size(), 4u);
                    EXPECT_LE(clip->frames.size(), 6u);
                }
                bool stumbles = std::any_of(clip->events.begin(), clip->events.end(),
                                            [](const auto& e) { return e.second == "Stumble"; });
                // Compared with the rule both ways: a clip that raises "Stumble" without being
                // meant to fails too.
                EXPECT_EQ(stumbles, rule.stumbleEvents);
                EXPECT_EQ(HasEvent(*clip, last, "Run"), rule.runAtEnd);
                for (const auto& [frame, text] : clip->events) {
                    EXPECT_GE(frame, 0) << text;
                    EXPECT_LE(frame, last) << text;
                }
            }
}

TEST_F(CharacterArt, EveryFrameIsASpriteOnTheSkinsSheet) {
    for (const std::string& skin : Skins()) {
        SCOPED_TRACE(skin);
        const std::set<std::string> sprites = SpriteNames("Image/Characters/" + skin);
        ASSERT_FALSE(sprites.empty());
        for (const auto& clip : *Library(skin)) {
            EXPECT_FALSE(clip.frames.empty()) << clip.name;
            for (const auto& frame : clip.frames)
                EXPECT_TRUE(sprites.count(frame)) << clip.name << " shows missing " << frame;
        }
    }
    // Feet on the pivot: every runner frame shares one size and pivot, so that switching clips
    // or skins never makes a runner jump.
    for (const auto& [sheet, sprites] : book_->sheets()) {
        // True only for a prefix at position 0. The book also holds the emoji and pen sheets,
        // which this size rule leaves out.
        if (sheet.rfind("Image/Characters/", 0) != 0)
            continue;
        // Each sheet is measured against its own first sprite.
        for (const auto& s : sprites) {
            EXPECT_EQ(s.w, sprites.front().w) << sheet << " " << s.name;
            EXPECT_EQ(s.h, sprites.front().h) << sheet << " " << s.name;
            EXPECT_DOUBLE_EQ(s.pivotY, sprites.front().pivotY) << sheet << " " << s.name;
            EXPECT_TRUE(s.draw) << sheet << " " << s.name;
        }
    }
}

TEST_F(CharacterArt, EmojiAreOnTheirSheet) {
    const std::set<std::string> emoji = SpriteNames("Image/Emoji/Emoji");
    for (const char* name : {"Emoji_00", "Emoji_01", "Emoji_02", "Emoji_03"})
        EXPECT_TRUE(emoji.count(name)) << name;
}

// Splits at every comma and knows no quoting. Empty cells in the middle are kept, but one after a
// final comma is not: "a,,b" gives three cells, "a,b," gives two.
std::vector<std::string> SplitCsvLine(std::string line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ','))
        cells.push_back(cell);
    return cells;
}

TEST_F(CharacterArt, EveryPenTheTableNamesIsDrawn) {
    std::ifstream file(std::string(LL_ASSETS_DIR) + "/Table/Table_Pen.csv");
    ASSERT_TRUE(file) << "no pen table";
    std::string line;
    std::getline(file, line);
    std::vector<std::string> header = SplitCsvLine(line);
    // A UTF-8 byte order mark would stick to the first column's name and keep it from being found.
    if (header.front().rfind("\xEF\xBB\xBF", 0) == 0)
        header.front().erase(0, 3);
    // Columns are found by name, so their order in the table is free; -1 means there is none.
    auto column = [&](const std::string& name) {
        auto it = std::find(header.begin(), header.end(), name);
        return it == header.end() ? -1 : static_cast<int>(it - header.begin());
    };
    const int lineCol = column("LinePrefab"), sheetCol = column("SpriteName");
    const int penCol = column("PenName"), uiSheetCol = column("UISpriteName");
    const int uiPenCol = column("UIPenName");
    // Stops here because a -1 would otherwise be used as an index into the cells.
    ASSERT_TRUE(lineCol >= 0 && sheetCol >= 0 && penCol >= 0 && uiSheetCol >= 0 && uiPenCol >= 0);

    const std::set<std::string> lines = SpriteNames("Image/Pens/Lines");
    int rows = 0;
    while (std::getline(file, line)) {
        std::vector<std::string> cells = SplitCsvLine(line);
        // Passes over blank lines and keeps the indexing below within the row. A row with an empty
        // last cell also comes out short and is not counted.
        if (cells.size() < header.size())
            continue;
        ++rows;
        SCOPED_TRACE(cells.front());
        EXPECT_TRUE(SpriteNames("Image/Pens/" + cells[sheetCol]).count(cells[penCol]));
        EXPECT_TRUE(SpriteNames("Image/Pens/" + cells[uiSheetCol]).count(cells[uiPenCol]));
        EXPECT_TRUE(lines.count(cells[lineCol]));
    }
    // Skipped or surplus rows show up here, since the full rows must number exactly what the enum
    // counts.
    EXPECT_EQ(rows, EnumCount<PenType>());
}

// Share of each baked frame's opaque pixels that are plainly green (green above red and blue by
// more than 0.12): the zombie's skin, which no player skin wears. -1 for a frame not found.
std::vector<double> GreenShares(const std::string& skin, const std::vector<std::string>& frames) {
    // Reads the pictures in the baked folder, not the fixture's book, so the baked files must
    // exist before this runs.
    const std::filesystem::path dir = LL_GENERATED_DIR;
    auto atlas = engine::SpriteAtlas::Load(dir / ("Image/Characters/" + skin + ".json"));
    auto sheet = engine::png::Read(dir / ("Image/Characters/" + skin + ".png"));
    std::vector<double> shares;
    for (const std::string& frame : frames) {
        // If either file fails to load, s is null for each frame, the pixel loop is skipped and
        // the share becomes -1. The result therefore keeps one entry per frame, in the order
        // asked.
        const engine::Sprite* s = atlas && sheet ? atlas->Find(frame) : nullptr;
        int opaque = 0, green = 0;
        for (int y = 0; s && y < static_cast<int>(s->rect.h); ++y)
            for (int x = 0; x < static_cast<int>(s->rect.w); ++x) {
                const std::uint32_t p = sheet->GetPixel(static_cast<int>(s->rect.x) + x,
                                                        static_cast<int>(s->rect.y) + y);
                // Pixels are packed with red in the top byte and alpha in the lowest. Leaving out
                // alpha below 200 keeps soft edges from diluting the share.
                if ((p & 0xFF) < 200)
                    continue;
                ++opaque;
                const double r = (p >> 24) / 255.0, g = ((p >> 16) & 0xFF) / 255.0,
                             b = ((p >> 8) & 0xFF) / 255.0;
                // Red 80, green 160, blue 70 gives 0.627 - 0.314 = 0.313 and counts; a grey gives
                // 0 and does not.
                green += g - std::max(r, b) > 0.12;
            }
        shares.push_back(opaque ? static_cast<double>(green) / opaque : -1.0);
    }
    return shares;
}

// A player tells a zombie from a human at a glance: the zombie's green skin fills a good part of
// every picture of it, and the skins a player can wear show next to none of it, from the front,
// the side and the back. (A runner that turns wears these very pictures: its clip library names
// the zombie's sheet.)
TEST(CharacterLook, ZombiesShowAGreenNoPlayerSkinWears) {
    // Sprite names as the atlas holds them, one each from headings 180, 90 and 0.
    const std::vector<std::string> frames{"Stand_180_0", "Run_90_2", "Run_0_1"};
    for (const auto& [type, name] : EnumNames<CharacterType>::entries) {
        const std::string skin(name);
        if (skin.starts_with("test"))
            continue;  // the test skins are for tests only, never sold
        SCOPED_TRACE(skin);
        const std::vector<double> shares = GreenShares(skin, frames);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(frames[i]);
            // Needed for the player skins above all: the -1 of a missing frame would pass their
            // upper limit below.
            EXPECT_GE(shares[i], 0.0) << "no frame";
            if (type == CharacterType::zombie) {
                // The two limits leave a wide gap: of 1000 opaque pixels a zombie needs more than
                // 150 green ones, another skin fewer than 20.
                EXPECT_GT(shares[i], 0.15);
            } else {
                EXPECT_LT(shares[i], 0.02);
            }
        }
    }
}

}  // namespace
