// Stage snapshots: the files of the save data and the capture of the snapshot camera.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "game/save/SnapshotManager.h"
#include "game/save/UserDataManager.h"
#include "tests/engine/render/RenderTestKit.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a data folder of its own, named after process and test so that runs side by side
// do not meet, and points the engine's global data path at it.
class StageSnapshots : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to be read before SetDataDir below, since TearDown puts this value back for the
        // tests that follow.
        previous = engine::Paths::DataDir();
        dir = fs::temp_directory_path() /
              ("ll-snapshots-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of a run that ended early under the same process number would show up as extra
        // levels or files.
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Paths::SetDataDir(dir);
    }
    void TearDown() override {
        engine::Paths::SetDataDir(previous);
        fs::remove_all(dir);
    }
    // Every answer the loader gives for a path.
    std::vector<std::shared_ptr<engine::Texture>> Load(const fs::path& path) {
        // A list rather than a single pointer, so that a missing answer and a second one both
        // show. The callback refers to this local, so answers have to arrive before
        // GetStageSnapshot returns.
        std::vector<std::shared_ptr<engine::Texture>> answers;
        UserDataManager::GetStageSnapshot(
            path, [&answers](std::shared_ptr<engine::Texture> t) { answers.push_back(t); });
        return answers;
    }

    fs::path dir;
    fs::path previous;
};

engine::Image Filled(int w, int h, engine::Color c) {
    return engine::Image(w, h, c);
}

TEST_F(StageSnapshots, EachLevelHasItsFileInTheSnapshotFolder) {
    EXPECT_EQ(UserDataManager::SnapshotPath(12), dir / "Snapshot" / "Snapshot_12.sns");
    EXPECT_EQ(UserDataManager::SnapshotPath(3).filename(), "Snapshot_3.sns");
    ASSERT_TRUE(UserDataManager::SetStageSnapshot(12, Filled(4, 6, engine::Color::Red())));
    EXPECT_TRUE(fs::is_regular_file(dir / "Snapshot" / "Snapshot_12.sns"));
    // The content is a PNG, without alpha, whatever the name says.
    std::ifstream in(dir / "Snapshot" / "Snapshot_12.sns", std::ios::binary);
    char magic[8] = {};
    // A PNG starts with a non-text byte followed by the letters P, N and G, hence the offset of 1
    // below. The zeroed buffer makes a short file fail the comparison.
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(UserDataManager::SnapshotLevels(), std::vector<int>{12});
}

TEST_F(StageSnapshots, ASecondSaveReplacesTheFirstAndLeavesNothingAside) {
    ASSERT_TRUE(UserDataManager::SetStageSnapshot(5, Filled(4, 6, engine::Color::Red())));
    // Another size and another colour, so the picture read back can only be the second one.
    ASSERT_TRUE(UserDataManager::SetStageSnapshot(5, Filled(3, 2, engine::Color::Blue())));
    auto answers = Load(UserDataManager::SnapshotPath(5));
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_NE(answers[0], nullptr);
    EXPECT_EQ(answers[0]->width(), 3);
    EXPECT_EQ(answers[0]->height(), 2);
    // Pixels read as red, green, blue, alpha from the high byte down: this is opaque blue.
    EXPECT_EQ(answers[0]->image().GetPixel(1, 1), 0x0000FFFFu);
    // Listing the whole folder also catches a temporary file left beside the picture.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "Snapshot"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Snapshot_5.sns"});
}

TEST_F(StageSnapshots, AMissingOrUnreadableFileAnswersOnceWithABlankPixel) {
    // The first round runs without even the snapshot folder, the second with a file whose content
    // is plain text. Both ask by level number, where Load asks by path.
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "a file that is not a picture" : "no file");
        if (write) {
            fs::create_directories(dir / "Snapshot");
            std::ofstream(UserDataManager::SnapshotPath(7)) << "not a picture";
        }
        std::vector<std::shared_ptr<engine::Texture>> answers;
        UserDataManager::GetStageSnapshot(
            7, [&answers](std::shared_ptr<engine::Texture> t) { answers.push_back(t); });
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_NE(answers[0], nullptr);
        EXPECT_EQ(answers[0]->width(), 1);
        EXPECT_EQ(answers[0]->height(), 1);
    }
}

TEST_F(StageSnapshots, AFailedWriteKeepsTheOldPicture) {
    ASSERT_TRUE(UserDataManager::SetStageSnapshot(2, Filled(4, 6, engine::Color::Red())));
    // An empty image is refused and must not cost the level its existing picture.
    EXPECT_FALSE(UserDataManager::SetStageSnapshot(2, engine::Image{}));
    // The aside name taken by a folder: the write cannot happen.
    fs::create_directories(dir / "Snapshot" / "Snapshot_2.sns.new");
    EXPECT_FALSE(UserDataManager::SetStageSnapshot(2, Filled(3, 2, engine::Color::Blue())));
    // Width 4 belongs to the first picture; the refused one was 3 wide.
    auto answers = Load(UserDataManager::SnapshotPath(2));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->width(), 4);
    // Names that are not a level's are not listed.
    std::ofstream(dir / "Snapshot" / "Snapshot_02.sns") << "";
    // "Snapshot_02.sns" must not count as level 2, whose file is "Snapshot_2.sns", or the level
    // would be listed twice. The folder ending in ".new" is not listed either.
    std::ofstream(dir / "Snapshot" / "Snapshot_x.sns") << "";
    EXPECT_EQ(UserDataManager::SnapshotLevels(), std::vector<int>{2});
}

TEST_F(StageSnapshots, TheSnapshotCameraDrawsTheWorldAtHalfTheDesignFrameAndSwitchesOff) {
    engine::Scene scene;
    // A green background with a red block at the origin makes the capture easy to judge: red in
    // the middle, green in the corner.
    engine::Camera* camera =
        render_test::AddCamera(scene, 5.0f, engine::Color{0.0f, 1.0f, 0.0f, 1.0f});
    // Adding the component is enough for it to pick up the camera of its own object and switch it
    // off.
    auto* manager = camera->object().AddComponent<SnapshotManager>();
    EXPECT_EQ(manager->snapShotCamera.get(), camera);
    EXPECT_FALSE(camera->enabled()) << "off except while it renders";
    render_test::AddBlock(scene, render_test::BlockAtlas(2, 2), {0.0f, 0.0f, 0.0f},
                          engine::Color::Red());

    EXPECT_FALSE(manager->SaveSnapshot(4)) << "nothing captured yet";
    manager->GetSnapshot();
    // A reference to the manager's own image, so it is read only before DeleteSnapshot empties
    // that image.
    const engine::Image& shot = manager->saveSnapshot;
    ASSERT_EQ(shot.width, 450);
    ASSERT_EQ(shot.height, 800);
    // 225 and 400 are the middle of 450 by 800, where the block stands.
    EXPECT_EQ(shot.GetPixel(225, 400), 0xFF0000FFu);
    EXPECT_EQ(shot.GetPixel(5, 5), 0x00FF00FFu);
    EXPECT_FALSE(camera->enabled());
    ASSERT_TRUE(manager->SaveSnapshot(4));
    auto answers = Load(UserDataManager::SnapshotPath(4));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->width(), 450);
    // The same pixel once more, now after the way through the file.
    EXPECT_EQ(answers[0]->image().GetPixel(225, 400), 0xFF0000FFu);
    manager->DeleteSnapshot();
    EXPECT_TRUE(manager->saveSnapshot.empty());
}

}  // namespace
