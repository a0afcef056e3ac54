#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace render_test;
namespace fs = std::filesystem;

namespace {

// Every pixel different, so that a swapped channel or row shows.
Image Pattern(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(
                x, y,
                Color::FromRGBA8(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF),
                                 static_cast<std::uint8_t>(255 - ((x + y) & 0x7F))));
    return image;
}

}  // namespace

// A stage snapshot is 450 x 800 RGB: written without alpha and read back exactly (alpha opaque).
TEST(PngCodec, RgbaAndRgbRoundTrip) {
    TempDir dir;
    Image image = Pattern(450, 800);

    ASSERT_TRUE(png::Write(dir.path / "rgba.png", image));
    auto rgba = png::Read(dir.path / "rgba.png");
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->width, 450);
    EXPECT_EQ(rgba->height, 800);
    EXPECT_EQ(rgba->pixels, image.pixels);

    ASSERT_TRUE(png::WriteRgb(dir.path / "rgb.png", image));
    auto rgb = png::Read(dir.path / "rgb.png");
    ASSERT_TRUE(rgb);
    ASSERT_EQ(rgb->width, 450);
    ASSERT_EQ(rgb->height, 800);
    int wrong = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 450; ++x)
            wrong += rgb->GetPixel(x, y) != ((image.GetPixel(x, y) & 0xFFFFFF00u) | 0xFFu);
    EXPECT_EQ(wrong, 0);
}

// Every deflate level writes the same pixels; the highest writes the smallest file, and a level
// outside 0-9 is refused and changes nothing.
TEST(PngCodec, EveryLevelRoundTripsAndNineIsSmallest) {
    TempDir dir;
    const Image image = Pattern(450, 800);
    const int before = png::Level();
    std::map<int, std::uintmax_t> sizes;
    for (int level : {0, 1, 6, 9}) {
        ASSERT_TRUE(png::SetLevel(level));
        const auto file = dir.path / ("level" + std::to_string(level) + ".png");
        ASSERT_TRUE(png::Write(file, image)) << level;
        auto back = png::Read(file);
        ASSERT_TRUE(back) << level;
        EXPECT_EQ(back->pixels, image.pixels) << level;
        sizes[level] = std::filesystem::file_size(file);
    }
    EXPECT_LT(sizes[9], sizes[1]);
    EXPECT_LT(sizes[1], sizes[0]);
    EXPECT_FALSE(png::SetLevel(10));
    EXPECT_FALSE(png::SetLevel(-1));
    EXPECT_EQ(png::Level(), 9);
    png::SetLevel(before);
}

TEST(PngCodec, BadInputIsOneErrorAndNothingElse) {
    TempDir dir;
    dir.Write("garbage.png", "this is not a picture");
    log::Capture capture;
    EXPECT_FALSE(png::Read(dir.path / "garbage.png"));
    EXPECT_FALSE(png::Read(dir.path / "missing.png"));
    EXPECT_FALSE(png::Write(dir.path / "empty.png", Image()));
    EXPECT_FALSE(png::Write(dir.path / "no-such-dir" / "x.png", Image(2, 2)));
    EXPECT_FALSE(Texture::FromPng(dir.path / "missing.png"));
    EXPECT_EQ(capture.Count("garbage.png"), 1);
    EXPECT_EQ(capture.Count("missing.png"), 2);
    EXPECT_EQ(capture.Count("empty.png"), 1);
    EXPECT_EQ(capture.Count("x.png"), 1);
    EXPECT_FALSE(fs::exists(dir.path / "empty.png"));
}

// A disk that fills during the write: the failure is reported and no partial file stays. The
// file size limit stands in for the full disk (writes past it fail with EFBIG once SIGXFSZ is
// ignored); /dev/full refuses every write and is left as it is.
TEST(PngCodec, AWriteThatFailsPartWayLeavesNoFile) {
    TempDir dir;
    const Image image = Pattern(450, 800);  // tens of kilobytes of PNG
    {
        log::Capture capture;
        EXPECT_FALSE(png::Write("/dev/full", image));
        EXPECT_EQ(capture.Count("/dev/full"), 1);
        EXPECT_TRUE(fs::exists("/dev/full"));
    }
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    log::Capture capture;
    const bool written = png::Write(dir.path / "shot.png", image);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(dir.path / "shot.png"));
    EXPECT_EQ(capture.Count("shot.png"), 1);
    EXPECT_TRUE(png::Write(dir.path / "shot.png", image)) << "and it works with room again";
}

// The atlas format of docs/render-format.md: named rectangles and pivots over a PNG beside it.
TEST(SpriteAtlasFile, LoadsNamedRectanglesAndPivots) {
    TempDir dir;
    Image sheet(8, 4, Color::Red());
    sheet.FillRect(4, 0, 4, 4, Color::Blue());
    ASSERT_TRUE(png::Write(dir.path / "sheet.png", sheet));
    dir.Write("sheet.json", R"({
        "image": "sheet.png", "pixelsPerUnit": 4,
        "sprites": {
            "left": {"x": 0, "y": 0, "w": 4, "h": 4},
            "right": {"x": 4, "y": 0, "w": 4, "h": 4, "pivot": [0, 1]}
        }})");
    auto atlas = SpriteAtlas::Load(dir.path / "sheet.json");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pixelsPerUnit(), 4.0f);
    ASSERT_NE(atlas->Find("right"), nullptr);
    EXPECT_EQ(atlas->Find("right")->rect, (RectF{4, 0, 4, 4}));
    EXPECT_EQ(atlas->Find("right")->pivot, (Vector2{0, 1}));
    EXPECT_EQ(atlas->Find("left")->pivot, (Vector2{0.5f, 0.5f}));

    // Drawn: "right" hangs from its top-left pivot at the origin, one world unit square.
    Scene scene;
    Camera* cam = AddCamera(scene, 2.0f);  // 4 x 4 target: one pixel per world unit... times 1
    auto* s = scene.CreateObject("S")->AddComponent<SpriteRenderer>();
    s->SetAtlas(atlas);
    EXPECT_FALSE(s->SetSpriteByName("nope"));
    EXPECT_TRUE(s->SetSpriteByName("right"));
    Image image = cam->RenderToImage(4, 4);
    EXPECT_EQ(Hex(image.GetPixel(2, 2)), Hex(0x0000FFFF));  // below right of the centre
    EXPECT_EQ(Hex(image.GetPixel(1, 1)), Hex(0x000000FF));  // above left: background
    EXPECT_EQ(Hex(image.GetPixel(1, 2)), Hex(0x000000FF));
}

// An atlas knows its sprites and its picture's size from the JSON and the PNG's header alone;
// the pixels are decoded when something first draws it, so a headless run decodes nothing. A
// picture that no longer decodes by then is one logged error and a clear picture of its size,
// never a crash or a picture of another size.
TEST(SpriteAtlasFile, DecodesItsPictureOnlyWhenFirstDrawn) {
    TempDir dir;
    ASSERT_TRUE(png::Write(dir.path / "sheet.png", Image(8, 4, Color::Red())));
    dir.Write("sheet.json",
              R"({"image": "sheet.png", "sprites": {"a": {"x": 0, "y": 0, "w": 8, "h": 4}}})");
    auto atlas = SpriteAtlas::Load(dir.path / "sheet.json");
    ASSERT_NE(atlas, nullptr);
    EXPECT_FALSE(atlas->texture()->decoded());
    EXPECT_EQ(atlas->texture()->width(), 8);
    EXPECT_EQ(atlas->texture()->height(), 4);
    EXPECT_EQ(Hex(atlas->texture()->image().GetPixel(3, 2)), Hex(0xFF0000FF));
    EXPECT_TRUE(atlas->texture()->decoded());

    for (const char* change : {"gone", "resized", "garbage"}) {
        auto later = SpriteAtlas::Load(dir.path / "sheet.json");
        ASSERT_NE(later, nullptr) << change;
        const std::string what = change;
        if (what == "gone")
            std::filesystem::remove(dir.path / "sheet.png");
        else if (what == "resized")
            ASSERT_TRUE(png::Write(dir.path / "sheet.png", Image(2, 2, Color::Red())));
        else
            dir.Write("sheet.png", "not a picture any more");
        log::Capture capture;
        const Image& pixels = later->texture()->image();
        EXPECT_EQ(capture.Count("sheet.png"), 1) << change;
        EXPECT_EQ(pixels.width, 8) << change;
        EXPECT_EQ(pixels.height, 4) << change;
        EXPECT_EQ(pixels.GetPixel(3, 2), 0u) << change;
        ASSERT_TRUE(png::Write(dir.path / "sheet.png", Image(8, 4, Color::Red())));
    }
}

TEST(SpriteAtlasFile, RefusesBadDescriptionsWithOneMessage) {
    TempDir dir;
    ASSERT_TRUE(png::Write(dir.path / "sheet.png", Image(4, 4, Color::White())));
    // A header that declares 100000 x 100000 pixels: the atlas must not take the size on trust,
    // or its first draw would make a picture of that size.
    dir.Write("giant.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0"
                                       "\x08\x06\0\0\0",
                                       29));
    struct Case {
        std::string name;
        std::string json;
        std::string needle;
    };
    const std::vector<Case> cases = {
        {"broken", "{not json", "not a JSON object"},
        {"noimage", R"({"sprites": {}})", "\"image\""},
        {"missingpng", R"({"image": "gone.png", "sprites": {}})", "gone.png"},
        {"badrect", R"({"image": "sheet.png", "sprites": {"a": {"x": 0, "y": 0, "w": 9, "h": 1}}})",
         "outside"},
        {"badpng", R"({"image": "badpng.json", "sprites": {}})", "cannot read"},
        {"badpivot",
         R"({"image": "sheet.png", "sprites": {"a": {"x": 0, "y": 0, "w": 1, "h": 1, "pivot": 3}}})",
         "pivot"},
        {"badppu", R"({"image": "sheet.png", "pixelsPerUnit": 0, "sprites": {}})", "pixelsPerUnit"},
        // The image stays beside its description: no "..", no absolute path.
        {"upimage", R"({"image": "../sheet.png", "sprites": {}})", "leaves the assets folder"},
        {"absimage", R"({"image": "/etc/hostname", "sprites": {}})", "leaves the assets folder"},
        // Numbers that are no floats.
        {"hugerect",
         R"({"image": "sheet.png", "sprites": {"a": {"x": 0, "y": 0, "w": 1e39, "h": 1}}})",
         "needs numbers"},
        {"hugeppu", R"({"image": "sheet.png", "pixelsPerUnit": 1e300, "sprites": {}})",
         "pixelsPerUnit"},
        {"giantpng", R"({"image": "giant.png", "sprites": {}})", "at most"},
    };
    for (const Case& c : cases) {
        dir.Write(c.name + ".json", c.json);
        log::Capture capture;
        EXPECT_EQ(SpriteAtlas::Load(dir.path / (c.name + ".json")), nullptr) << c.name;
        EXPECT_GE(capture.Count(c.needle), 1) << c.name;
        int errors = 0;
        for (auto& line : capture.lines())
            errors += line.level == log::Level::Error;
        EXPECT_EQ(errors, 1) << c.name;
        EXPECT_GE(capture.Count(c.name + ".json"), 1) << c.name;
    }
    // A renderer naming a missing atlas draws nothing, says so once, and keeps going.
    log::Capture capture;
    Scene scene;
    Camera* cam = AddCamera(scene, 2.0f);
    auto* s = scene.CreateObject("S")->AddComponent<SpriteRenderer>();
    s->atlasPath = (dir.path / "nowhere.json").string();
    s->sprite = "a";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CountNot(cam->RenderToImage(4, 4), 0x000000FF), 0);
    EXPECT_EQ(capture.Count("nowhere.json"), 1);
}

// An atlas path comes from a layout or template: it stays under the assets folder, and a path
// naming a folder is one error, not an escaped exception.
TEST(SpriteAtlasFile, DataPathsStayInsideTheAssetsAndFoldersAreRefused) {
    TempDir dir;
    ASSERT_TRUE(png::Write(dir.path / "sheet.png", Image(4, 4, Color::White())));
    dir.Write("sheet.json", R"({"image": "sheet.png", "sprites": {}})");
    fs::create_directories(dir.path / "Folder.json");
    const fs::path oldAssets = Paths::AssetsDir();
    Paths::SetAssetsDir(dir.path);
    SpriteAtlas::ForgetAll();
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {(dir.path / "sheet.json").string(), "leaves the assets folder"},
        {"../" + dir.path.filename().string() + "/sheet.json", "leaves the assets folder"},
        {"Folder.json", "it is a folder"},
    };
    for (const Case& c : cases) {
        log::Capture capture;
        EXPECT_EQ(SpriteAtlas::Get(c.path), nullptr) << c.path;
        ASSERT_EQ(capture.lines().size(), 1u) << c.path;
        EXPECT_NE(capture.lines()[0].text.find(c.says), std::string::npos)
            << capture.lines()[0].text;
    }
    EXPECT_NE(SpriteAtlas::Get("sheet.json"), nullptr) << "a resource path still loads";
    SpriteAtlas::ForgetAll();
    Paths::SetAssetsDir(oldAssets);
}
