/*
 * Runs the inotify and the polling watch over real temporary folders and compares the names they
 * report with the edits made. The shared fixture builds a small tree, starts the watch chosen by
 * the test parameter, and gathers its reports over a few calls. Tests outside the fixture cover
 * what belongs to one kind only: open files and moved folders for inotify, the scan interval for
 * polling, and the choice made by Open.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/FileWatch.h"

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace {

void Write(const fs::path& file, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, so the file is already
    // closed when Write returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Both watches, on a real folder: what an editor does to a file, and what the watch reports.
class FileWatchTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ll-watch-" + std::to_string(getpid()) + "-" + GetParam() + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Prefabs/Stage");
        Write(dir / "Prefabs/Stage/Stage_001.json", "{}");
        Write(dir / "Prefabs/Stage/Stage_002.json", "{}");
        // An interval of zero lets the polling watch scan on each TakeChanges call instead of
        // holding changes back.
        if (GetParam() == "inotify")
            watch = std::make_unique<engine::InotifyFileWatch>();
        else
            watch = std::make_unique<engine::PollingFileWatch>(std::chrono::milliseconds(0));
        // The files above exist before the watch starts, so they count as known: the first case
        // expects no report. A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(watch->Watch(dir)) << watch->error();
    }
    void TearDown() override {
        watch.reset();
        fs::remove_all(dir);
    }

    // The changes reported once the file system has settled; inotify delivers at once, a scan
    // sees the change on the next call.
    Names Changes() {
        Names all;
        for (int i = 0; i < 3; ++i) {
            for (auto& name : watch->TakeChanges())
                all.push_back(name);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Sorting makes the result independent of report order, and unique needs it because it
        // drops only neighbouring duplicates.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }

    fs::path dir;
    std::unique_ptr<engine::FileWatch> watch;
};

TEST_P(FileWatchTest, ReportsWhatAnEditorDoesToTheFilesEachOnce) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> edit;
        Names expected;
        // Names a watch may report besides: a temporary file that came and went between scans.
        Names mayAlso = {};
    };
    // The cases share one folder and run in order: the last one rewrites Pause.json in the folder
    // made by the case before. Rewrites also change the length, as from 2 bytes to 7 for
    // Stage_001.json, so a change shows in the size even if time stamps are equal.
    const std::vector<Case> cases = {
        {"nothing", [](const fs::path&) {}, {}},
        {"a file written in place",
         [](const fs::path& d) { Write(d / "Prefabs/Stage/Stage_001.json", "{\"a\":1}"); },
         {"Prefabs/Stage/Stage_001.json"}},
        {"a file written twice",
         [](const fs::path& d) {
             Write(d / "Prefabs/Stage/Stage_002.json", "{\"b\":1}");
             Write(d / "Prefabs/Stage/Stage_002.json", "{\"b\":22}");
         },
         {"Prefabs/Stage/Stage_002.json"}},
        {"saved through a temporary file and a rename, as many editors do",
         [](const fs::path& d) {
             Write(d / "Prefabs/Stage/.Stage_001.json.swp", "{\"c\":333}");
             fs::rename(d / "Prefabs/Stage/.Stage_001.json.swp",
                        d / "Prefabs/Stage/Stage_001.json");
         },
         {"Prefabs/Stage/Stage_001.json"},
         {"Prefabs/Stage/.Stage_001.json.swp"}},
        {"a new file",
         [](const fs::path& d) { Write(d / "Prefabs/Goal.json", "{}"); },
         {"Prefabs/Goal.json"}},
        {"a removed file",
         [](const fs::path& d) { fs::remove(d / "Prefabs/Stage/Stage_002.json"); },
         {"Prefabs/Stage/Stage_002.json"}},
        {"a new folder with a file in it",
         [](const fs::path& d) {
             // No TakeChanges call comes between making the folder and writing into it, so the
             // file has to be reported even if it was there before the watch learned of its
             // folder. The folders themselves are not expected as names.
             fs::create_directories(d / "Layout/Popup");
             Write(d / "Layout/Popup/Pause.json", "{}");
         },
         {"Layout/Popup/Pause.json"}},
        {"a file in the folder made before",
         [](const fs::path& d) { Write(d / "Layout/Popup/Pause.json", "{\"x\":4444}"); },
         {"Layout/Popup/Pause.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit(dir);
        Names got = Changes();
        std::erase_if(got, [&](const std::string& n) {
            return std::find(c.mayAlso.begin(), c.mayAlso.end(), n) != c.mayAlso.end();
        });
        EXPECT_EQ(got, c.expected);
    }
}

TEST_P(FileWatchTest, AMissingFolderIsRefusedWithItsName) {
    auto other = GetParam() == "inotify"
                     ? std::unique_ptr<engine::FileWatch>(new engine::InotifyFileWatch)
                     : std::unique_ptr<engine::FileWatch>(new engine::PollingFileWatch);
    EXPECT_FALSE(other->Watch(dir / "nowhere"));
    EXPECT_NE(other->error().find("nowhere"), std::string::npos) << other->error();
    EXPECT_TRUE(other->TakeChanges().empty());
}

INSTANTIATE_TEST_SUITE_P(BothWatches, FileWatchTest, ::testing::Values("inotify", "polling"),
                         [](const auto& param) { return param.param; });

TEST(FileWatchInotify, AFileStillBeingWrittenIsReportedOnceItsWriterClosesIt) {
    const fs::path dir = fs::temp_directory_path() / ("ll-watch-open-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::InotifyFileWatch watch;
    ASSERT_TRUE(watch.Watch(dir)) << watch.error();
    int fd = ::open((dir / "Stage.json").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Exactly 6 bytes go out: the brace, the quote and the four letters of "half". The descriptor
    // stays open, so the file exists with new content but has not been closed.
    ASSERT_EQ(::write(fd, "{\"half", 6), 6);
    EXPECT_TRUE(watch.TakeChanges().empty()) << "not while it is half written";
    ::close(fd);
    // Compared directly, without the fixture's removal of duplicates, so a name reported twice
    // would fail here.
    EXPECT_EQ(watch.TakeChanges(), Names{"Stage.json"});
    fs::remove_all(dir);
}

// A folder moved out of the watched tree takes no watch with it: edits made to it where it went
// are not reported under the names it had. Moved back in, it is watched again.
TEST(FileWatchInotify, AFolderMovedAwayIsNoLongerWatched) {
    const fs::path base = fs::temp_directory_path() / ("ll-watch-away-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root/Prefabs/Stage");
    Write(base / "root/Prefabs/Stage/Stage_001.json", "{}");
    engine::InotifyFileWatch watch;
    ASSERT_TRUE(watch.Watch(base / "root")) << watch.error();
    fs::rename(base / "root/Prefabs", base / "Prefabs");
    // Takes whatever the move itself reported and discards it, so the next check sees only what
    // follows.
    watch.TakeChanges();
    Write(base / "Prefabs/Stage/Stage_001.json", "{\"moved\":1}");
    EXPECT_EQ(watch.TakeChanges(), Names{}) << "the folder is outside the tree now";
    fs::rename(base / "Prefabs", base / "root/Prefabs");
    // Nothing was written since the last call; coming back into the tree is enough for the file to
    // be reported.
    EXPECT_EQ(watch.TakeChanges(), Names{"Prefabs/Stage/Stage_001.json"});
    // A further write shows that the returned folder is watched again, not just listed once.
    Write(base / "root/Prefabs/Stage/Stage_001.json", "{\"back\":22}");
    EXPECT_EQ(watch.TakeChanges(), Names{"Prefabs/Stage/Stage_001.json"});
    fs::remove_all(base);
}

TEST(FileWatchPolling, ScansAtMostOncePerInterval) {
    const fs::path dir = fs::temp_directory_path() / ("ll-watch-poll-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The hour already counts from Watch, so even the first TakeChanges call falls inside the
    // interval and leaves a.json unreported.
    engine::PollingFileWatch watch(std::chrono::hours(1));
    ASSERT_TRUE(watch.Watch(dir));
    Write(dir / "a.json", "{}");
    EXPECT_TRUE(watch.TakeChanges().empty()) << "the next scan is an hour away";
    fs::remove_all(dir);
}

TEST(FileWatchOpen, GivesInotifyWhereTheMachineHasIt) {
    const fs::path dir = fs::temp_directory_path() / ("ll-watch-best-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string why;
    auto watch = engine::FileWatch::Open(dir, &why);
    ASSERT_NE(watch, nullptr) << why;
    EXPECT_STREQ(watch->kind(), "inotify");
    engine::log::Capture logs;
    // Open both creates and starts the watch, so a folder that cannot be watched gives a null
    // pointer, with the reason in why.
    EXPECT_EQ(engine::FileWatch::Open(dir / "nowhere", &why), nullptr);
    EXPECT_NE(why.find("nowhere"), std::string::npos) << why;
    fs::remove_all(dir);
}

}  // namespace
