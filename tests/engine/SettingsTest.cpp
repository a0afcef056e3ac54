/*
 * Checks a process-wide key and value store that is filled from JSON files. The first lookup loads
 * a build file from the assets folder, and an explicit load adds other files. Failures have to be
 * reported briefly, without revealing values and without losing what was loaded before. Because
 * the store and the assets path are global, the fixture gives every test a fresh folder and an
 * empty store, and puts the path back afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. A leftover folder
        // from an earlier process with the same id is removed first.
        dir = fs::temp_directory_path() / ("ll-settings-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Settings");
        assetsBefore = engine::Paths::AssetsDir();
        Settings::Clear();
    }
    void TearDown() override {
        Settings::Clear();
        engine::Paths::SetAssetsDir(assetsBefore);
        fs::remove_all(dir);
    }
    fs::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can read the file. Any subfolder in the name must exist already.
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    fs::path dir;
    fs::path assetsBefore;
};

}  // namespace

TEST_F(SettingsTest, FirstLookupLoadsTheBuildFileOfTheAssets) {
    Write("Settings/build.json", R"({"AdKey": "k-123", "Empty": ""})");
    // Must precede the first lookup, since that is what triggers the load.
    engine::Paths::SetAssetsDir(dir);
    EXPECT_EQ(Settings::Get("AdKey"), "k-123");
    // A key with an empty text counts as present; a missing key gives nullopt instead.
    EXPECT_EQ(Settings::Get("Empty"), "");

    engine::log::Capture capture;
    EXPECT_EQ(Settings::Get("Missing"), std::nullopt);
    EXPECT_EQ(capture.Count("setting \"Missing\" is missing"), 1);
}

TEST_F(SettingsTest, BadFileIsRefusedWithOneLineAndKeepsWhatWasLoaded) {
    Settings::Load(Write("good.json", R"({"SavePassPhrase": "old"})"));
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    };
    // In number.json a valid entry stands beside the bad one, so the file must be refused as a
    // whole. The message may name the key but not its value.
    const Case cases[] = {
        {"broken.json", R"({"SavePassPhrase": "s3cr3t-in-broken")", "is not a JSON object"},
        {"list.json", R"(["s3cr3t-in-list"])", "is not a JSON object"},
        {"number.json", R"({"Ok": "s3cr3t-next-to-bad", "Bad": 12345})",
         "the value of \"Bad\" is not a text"},
        {"missing.json", nullptr, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A null text means the file is not written, so the load meets a path that does not exist.
        fs::path file = c.text ? Write(c.file, c.text) : dir / c.file;
        engine::log::Capture capture;
        EXPECT_FALSE(Settings::Load(file));
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.Count(c.error), 1);
        EXPECT_EQ(capture.Count(file.string()), 1);
        EXPECT_FALSE(capture.Contains("s3cr3t")) << "values are never logged";
        EXPECT_FALSE(capture.Contains("12345"));
        EXPECT_EQ(Settings::Get("SavePassPhrase"), "old");
    }
}

TEST_F(SettingsTest, UnreadableDefaultFileIsReportedOnce) {
    engine::Paths::SetAssetsDir(dir / "nowhere");
    engine::log::Capture capture;
    EXPECT_EQ(Settings::Get("SavePassPhrase"), std::nullopt);
    EXPECT_EQ(Settings::Get("ExportPassPhrase"), std::nullopt);
    // One line for two lookups: the second does not report the file again, and neither adds a line
    // for its missing key.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.Count("build.json cannot be read"), 1);
}
