/*
 * Tests for the on-disk preference store, mostly by writing through one PreferenceStore, ending
 * its scope and opening the same file with another, so that what is read comes from disk. Lookup
 * tells a missing key from a failed read, and the tests hold that difference for stores that are
 * open, read-only or could not be opened. One test forks a writer and kills it to check that no
 * write is left half done. The two tests that use Preferences::Current() change process-wide state
 * and reset it before they end.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/services/Preferences.h"
#include "engine/storage/PreferenceStore.h"

namespace fs = std::filesystem;
using engine::Preferences;
using engine::PreferenceStore;

namespace {

class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ll-prefs-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "preferences.sqlite3";
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string FileBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir;
    fs::path file;
};

// The record a writer stores as its n-th write: long enough to span several pages, and checkable
// from its own text.
std::string Record(int n) {
    // The letter changes with n, so neighbouring records differ along the whole body: 1 gives
    // 20000 times 'b', 2 gives 'c'. A mix of two successive writes therefore matches neither.
    std::string body(20000, static_cast<char>('a' + n % 26));
    return std::to_string(n) + ":" + body + ":" + std::to_string(n);
}

// Parses a Record back; -1 when it is not one, whole.
int RecordNumber(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return -1;
    // The leading number is only a claim: the record is rebuilt from it and compared whole, so a
    // cut body, a stray letter or another trailing number gives -1.
    int n = std::stoi(text.substr(0, colon));
    return text == Record(n) ? n : -1;
}

}  // namespace

TEST_F(PreferenceStoreTest, ValuesOutliveTheStore) {
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after "a".
    const std::string withNul("a\0b", 3);
    {
        PreferenceStore store(file);
        ASSERT_TRUE(store.IsOpen());
        EXPECT_EQ(store.Lookup("GameData").status, Preferences::Status::Missing);
        EXPECT_TRUE(store.Set("GameData", "first"));
        EXPECT_TRUE(store.Set("GameData", "second")) << "a second write replaces the first";
        EXPECT_TRUE(store.Set("Empty", ""));
        EXPECT_TRUE(store.Set("Läufer", "走る"));
        EXPECT_TRUE(store.Set("Bytes", withNul));
        EXPECT_TRUE(store.Set("Gone", "x"));
        EXPECT_TRUE(store.Delete("Gone"));
        EXPECT_TRUE(store.Delete("NeverThere"));
    }
    PreferenceStore store(file);
    EXPECT_EQ(store.Get("GameData"), "second");
    EXPECT_TRUE(store.Has("Empty")) << "an empty value is a value";
    EXPECT_EQ(store.Get("Empty"), "");
    EXPECT_EQ(store.Get("Läufer"), "走る");
    EXPECT_EQ(store.Get("Bytes"), withNul);
    EXPECT_FALSE(store.Has("Gone"));
    EXPECT_EQ(store.Get("Gone"), std::nullopt);
}

TEST_F(PreferenceStoreTest, CurrentOpensTheInstalledStoreInTheDataFolder) {
    fs::path before = engine::Paths::DataDir();
    engine::Paths::SetDataDir(dir / "data");
    // With no current store left over, the next Current() has to open one through the default
    // factory, in the data folder set above.
    Preferences::SetCurrent(nullptr);
    PreferenceStore::InstallAsDefault();
    EXPECT_TRUE(Preferences::Current().Set("k", "v"));
    EXPECT_EQ(&Preferences::Current(), &Preferences::Current());
    // Store and factory are dropped before the old folder is restored; the separate store below
    // then shows that "v" reached the expected file.
    Preferences::SetCurrent(nullptr);
    Preferences::SetDefaultFactory(nullptr);
    engine::Paths::SetDataDir(before);
    EXPECT_EQ(PreferenceStore(dir / "data" / PreferenceStore::FILE_NAME).Get("k"), "v");
}

// A program that installed no store keeps nothing and says so, rather than pretending to save.
TEST_F(PreferenceStoreTest, WithoutAnInstalledStoreEveryOperationFails) {
    // Both have to go: a current store or a factory left by another test would give Current()
    // something that works.
    Preferences::SetCurrent(nullptr);
    Preferences::SetDefaultFactory(nullptr);
    engine::log::Capture capture;
    Preferences& store = Preferences::Current();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.Set("k", "v"));
    EXPECT_EQ(store.Lookup("k").status, Preferences::Status::Failed);
    EXPECT_FALSE(store.Delete("k"));
    EXPECT_TRUE(capture.Contains("no preference store is installed"));
    Preferences::SetCurrent(nullptr);
}

// A writer killed at any moment leaves the last write that returned, or the one it was making,
// but never a mix of the two.
TEST_F(PreferenceStoreTest, KilledWriterLeavesACompletedRecord) {
    for (int killAfter : {1, 7, 40}) {
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never returns from this block: it loops until killed or leaves through
            // _exit, which skips the exit handlers and buffered output inherited from the test
            // process.
            close(acks[0]);
            PreferenceStore store(file);
            for (int n = 1;; ++n) {
                // The bounds checked below rest on this order: n is acknowledged only after both
                // writes returned, and n + 1 is not begun before that.
                if (!store.Set("GameData", Record(n)) || !store.Set("Count", std::to_string(n)))
                    _exit(3);
                if (write(acks[1], &n, sizeof n) != sizeof n)
                    _exit(4);
            }
        }
        // The parent's copy of the write end must be closed, or the read loop after the kill would
        // never see end of file.
        close(acks[1]);
        int last = 0;
        while (last < killAfter)
            ASSERT_EQ(read(acks[0], &last, sizeof last), sizeof last);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // The writer may have got further than the acknowledgements read so far: take every
        // one it sent before it died.
        for (int more = 0; read(acks[0], &more, sizeof more) == sizeof more;)
            last = more;
        close(acks[0]);
        // A failed write or acknowledgement ends the child with code 3 or 4, which is caught here
        // and not mistaken for the kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        PreferenceStore store(file);
        ASSERT_TRUE(store.IsOpen());
        int n = RecordNumber(store.Get("GameData").value_or(""));
        // Every acknowledged write is there; at most the one after it completed unannounced.
        EXPECT_GE(n, last) << "killed after " << killAfter << " writes";
        // With last = 7, n is 7 if the kill came before the eighth GameData write took effect, and
        // 8 if it came after that but before the acknowledgement.
        EXPECT_LE(n, last + 1);
        int count = std::stoi(store.Get("Count").value_or("-1"));
        // The n - 1 case is a kill between the two writes: GameData already holds 8 while Count
        // still says 7. Count exists by now, as at least one acknowledgement was read.
        EXPECT_TRUE(count == n || count == n - 1) << "each write is its own transaction";
        fs::remove(file);
    }
}

TEST_F(PreferenceStoreTest, UnusableFileGivesOneClearErrorAndIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& dir)> make;
        const char* error;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& d) {
             std::ofstream(d / "prefs", std::ios::binary)
                 << std::string(4096, '\x5a') << "not a store at all";
             return d / "prefs";
         },
         "file is not a database"},
        {"another program's database",
         [](const fs::path& d) {
             fs::copy_file(fs::path(LL_TEST_FIXTURES) / "app/fixtures/stores/foreign.sqlite3",
                           d / "scores.sqlite3");
             return d / "scores.sqlite3";
         },
         "the database holds 1 other table(s) and no preferences table"},
        {"a folder", [](const fs::path& d) { return d; }, "unable to open"},
        {"below a file",
         [](const fs::path& d) {
             std::ofstream(d / "plain") << "x";
             return d / "plain" / "prefs";
         },
         "cannot create its folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path target = c.make(dir);
        // A folder, or a path below a plain file, has no bytes to compare; before stays empty and
        // the check at the end of the loop is skipped.
        std::string before = fs::is_regular_file(target) ? FileBytes(target) : "";
        engine::log::Capture capture;
        PreferenceStore store(target);
        EXPECT_FALSE(store.IsOpen());
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.Count(c.error), 1);
        EXPECT_EQ(capture.Count(target.string()), 1) << "the line names the file";

        EXPECT_EQ(store.Lookup("GameData").status, Preferences::Status::Failed);
        EXPECT_FALSE(store.Has("GameData"));
        EXPECT_FALSE(store.Set("GameData", "x"));
        EXPECT_FALSE(store.Delete("GameData"));
        EXPECT_EQ(capture.lines().size(), 1u) << "a closed store fails quietly afterwards";
        if (!before.empty()) {
            EXPECT_EQ(FileBytes(target), before) << "the damaged file is untouched";
        }
    }
}

TEST_F(PreferenceStoreTest, AReadOnlyStoreReadsAndNeverWrites) {
    {
        PreferenceStore store(file);
        ASSERT_TRUE(store.Set("GameData", "kept"));
    }
    // Read after the writing store's scope has ended, so a difference later on can only come from
    // the read-only store.
    const std::string before = FileBytes(file);
    {
        engine::log::Capture capture;
        PreferenceStore store(file, PreferenceStore::Access::ReadOnly);
        ASSERT_TRUE(store.IsOpen());
        EXPECT_EQ(store.Get("GameData"), "kept");
        EXPECT_EQ(store.Lookup("EtcUserInfo").status, Preferences::Status::Missing);
        EXPECT_FALSE(store.Set("GameData", "changed"));
        EXPECT_FALSE(store.Delete("GameData"));
        // One line for Set and one for Delete: unlike a store that failed to open, an open
        // read-only store reports each refused change.
        EXPECT_EQ(capture.Count("cannot write"), 2);
    }
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(PreferenceStore(file).Get("GameData"), "kept");

    // No file: refused, and none is made.
    engine::log::Capture capture;
    // With the default access a missing file is created, as the other tests rely on; read-only
    // access must not do that.
    PreferenceStore missing(dir / "none.sqlite3", PreferenceStore::Access::ReadOnly);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(capture.Count("unable to open"), 1);
    EXPECT_FALSE(fs::exists(dir / "none.sqlite3"));
}
