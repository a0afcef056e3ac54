/*
 * Runs UserDataManager against a real preference store file in a temporary directory and checks
 * what it keeps in memory, what it writes and what the next run reads back. FreshStore stands for
 * an empty device and NewScene for a restart over the same store; Loaded then runs Load, which
 * most checks need first. Stored text is read past the manager, with the fixture's own copies of
 * the pass phrases, so an expectation does not depend on the code it checks. Two tests fork a
 * child and kill it while it writes: they close the store before the fork and open it again on
 * each side.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/services/Preferences.h"
#include "engine/storage/PreferenceStore.h"
#include "game/save/AES256Cipher.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"

namespace fs = std::filesystem;
using engine::Preferences;

namespace {

// The start values differ from one another, so a character number taken for a pen number shows up
// in the comparisons. NEW_PLAYER_JSON spells out the same 500, 2 and 3 as text, so both change
// together.
constexpr int INIT_GOLD = 500;
constexpr int INIT_CHARACTER = 2;
constexpr int INIT_PEN = 3;
// Highest level AddStageStar accepts and the longest star list an import may bring; the tests
// probe the limit with 50 and 51.
constexpr int STAGES = 50;

// A scene with the table values a new player needs, a preference store of its own and the
// shipped pass phrases.
class UserDataManagerTest : public ::testing::Test {
  protected:
    // A failed ASSERT here skips the test body. The settings have to be loaded before the pass
    // phrases are read, because value() throws when there is nothing to return.
    void SetUp() override {
        // The process id and the test's name give each running test a directory of its own, so
        // test processes running side by side do not share a store file.
        dir = fs::temp_directory_path() /
              ("ll-save-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        FreshStore();
        engine::Settings::Clear();
        ASSERT_TRUE(engine::Settings::Load(fs::path(LL_ASSETS_DIR) / "Settings/build.json"));
        savePass = engine::Settings::Get(UserDataManager::SAVE_PASS_PHRASE).value();
        exportPass = engine::Settings::Get(UserDataManager::EXPORT_PASS_PHRASE).value();
        NewScene();
    }
    // The scene goes while a store is still current, and the store is closed before its directory
    // is deleted.
    void TearDown() override {
        scene.reset();
        Preferences::SetCurrent(nullptr);
        engine::Settings::Clear();
        fs::remove_all(dir);
    }

    // A new run of the game: the managers start empty, the store stays.
    void NewScene() {
        // Destroys the old scene before the new one is built; a bare assignment would construct
        // the new one first and have both alive for a moment. Tests fetch the manager again after
        // this call and copy beforehand any records they want to compare.
        scene.reset();
        scene = std::make_unique<engine::Scene>();
        // The tables are filled by hand for each new scene, so a test that needs another
        // maxStageCount has to set it again after NewScene.
        ConfigData& config = DataManager::instance()->configData;
        config.InitGold = INIT_GOLD;
        config.DefaultCharacter = INIT_CHARACTER;
        config.DefaultPen = INIT_PEN;
        DataManager::instance()->maxStageCount = STAGES;
    }
    void OpenStore() {
        Preferences::SetCurrent(std::make_unique<engine::PreferenceStore>(StoreFile()));
    }
    // Closes the connection first, so that the database file is not deleted under an open store.
    // remove_all accepts a path that does not exist, which lets SetUp use this for the first store
    // too.
    void FreshStore() {
        Preferences::SetCurrent(nullptr);
        fs::remove_all(dir);
        fs::create_directories(dir);
        OpenStore();
    }
    fs::path StoreFile() const { return dir / "preferences.sqlite3"; }
    Preferences& store() { return Preferences::Current(); }

    // Load must have called its callback exactly once by the time it returns: the count is checked
    // right after the call, and the callback refers to a local variable.
    UserDataManager& Loaded() {
        UserDataManager* m = UserDataManager::instance();
        int completes = 0;
        m->Load([&] { ++completes; });
        EXPECT_EQ(completes, 1);
        return *m;
    }
    std::string Stored(const char* key) { return store().Get(key).value_or("<none>"); }
    // Uses the fixture's copy of the pass phrase, so it works even after a test has cleared the
    // settings. Text that does not decrypt becomes <damaged> and fails the comparison instead of
    // throwing.
    std::string StoredGameJson() {
        return AES256Cipher::AES_decrypt(Stored("GameData"), savePass).value_or("<damaged>");
    }
    // Plants a record as if an earlier run had saved it, so it belongs before Loaded. The ASSERT
    // leaves this helper, not the test that called it.
    void StoreGameJson(const std::string& json) {
        ASSERT_TRUE(store().Set("GameData", AES256Cipher::AES_encrypt(json, savePass)));
    }

    fs::path dir;
    std::string savePass;
    std::string exportPass;
    std::unique_ptr<engine::Scene> scene;
};

// Compared character for character, so the order of the keys and the absence of spaces count as
// much as the values.
const char* NEW_PLAYER_JSON =
    R"({"currentStageType":0,"currentStageNo":1,"gold":500,"star":0,"offlineEarningSave":0,)"
    R"("loginoutTime":0,"drawLengthLv":1,"eraserLengthLv":1,"offlineEarningLv":1,)"
    R"("selectCharacter":2,"selectPen":3,"firstCharacter":false,"firstPen":false,)"
    R"("tutorial":false,"penList":[3],"characterList":[2],"stageStarList":[],"videoCount":0,)"
    R"("objectiveClaimList":[],"objectiveSkipList":[]})";
// This record is stored as plain JSON without encryption, so the tests compare it with the store's
// text directly.
const char* ZERO_ETC_JSON =
    R"({"soundState":0,"notificationState":0,"languageType":0,"reviewState":0,)"
    R"("lastLoginDay":0,"loginDay":0,"musicState":0,"vibrateState":0})";

}  // namespace

// The 10 gold added before Load leave no trace: the player starts with 500, not 510.
TEST_F(UserDataManagerTest, FirstLaunchStoresANewPlayer) {
    UserDataManager* m = UserDataManager::instance();
    {
        engine::log::Capture capture;
        m->AddGold(10);
        EXPECT_EQ(capture.Count("Save before Load is ignored"), 1);
        EXPECT_FALSE(store().Has("GameData")) << "an empty record never reaches the store";
    }
    Loaded();
    EXPECT_EQ(StoredGameJson(), NEW_PLAYER_JSON);
    EXPECT_EQ(Stored("EtcUserInfo"), ZERO_ETC_JSON);
    EXPECT_EQ(m->GetGold(), INIT_GOLD);
    EXPECT_EQ(m->GetSelectCharacter(), INIT_CHARACTER);
    EXPECT_EQ(m->GetUserPenList(), std::vector<int>{INIT_PEN});
    EXPECT_TRUE(m->Tutorial());

    // Stored under the data the next run reads, the same again.
    NewScene();
    Loaded();
    EXPECT_EQ(StoredGameJson(), NEW_PLAYER_JSON);
}

TEST_F(UserDataManagerTest, LoadRepairsAStoredRecordAndSavesItBack) {
    struct Case {
        const char* stored;
        int stage, pencil, eraser, earning, gold;
        std::vector<int> characters, pens;
        int character, pen;  // selected after the repair
        std::size_t changes;
    };
    // A repair counts one change per corrected value. The first row makes eight: the stage number,
    // three levels, the initial character and pen added to their lists, and both selections. The
    // third makes one, since character 6 is not owned. Ownership decides, not the number 0: the
    // second row keeps selectPen 0 because its list holds pen 0, while the first row's missing
    // selection, also 0, is replaced.
    const Case cases[] = {
        // Selections missing (0) and not owned fall back to the initial character and pen.
        {R"({"currentStageNo":0,"drawLengthLv":0,"eraserLengthLv":-2,"offlineEarningLv":0,)"
         R"("gold":42,"characterList":[5,7],"penList":[1]})",
         1,
         1,
         1,
         1,
         42,
         {5, 7, 2},
         {1, 3},
         INIT_CHARACTER,
         INIT_PEN,
         8},
        // Owned selections stay, even when they are not the initial ones.
        {R"({"currentStageNo":9,"drawLengthLv":3,"eraserLengthLv":2,"offlineEarningLv":4,)"
         R"("characterList":[2,5],"penList":[0,3],"selectCharacter":5,"selectPen":0})",
         9,
         3,
         2,
         4,
         0,
         {2, 5},
         {0, 3},
         5,
         0,
         0},
        {R"({"characterList":[2,5],"penList":[3],"selectCharacter":6,"selectPen":3,)"
         R"("currentStageNo":2,"drawLengthLv":1,"eraserLengthLv":1,"offlineEarningLv":1})",
         2,
         1,
         1,
         1,
         0,
         {2, 5},
         {3},
         INIT_CHARACTER,
         INIT_PEN,
         1},
        // Missing keys keep the values of an empty record, then get repaired.
        {"{}", 1, 1, 1, 1, 0, {2}, {3}, INIT_CHARACTER, INIT_PEN, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each row gets an empty store and empty managers before its record is planted, so no row
        // sees what the one before it saved.
        FreshStore();
        NewScene();
        StoreGameJson(c.stored);
        UserDataManager& m = Loaded();
        EXPECT_EQ(m.GetCurrentStageNo(), c.stage);
        EXPECT_EQ(m.GetPencilLv(), c.pencil);
        EXPECT_EQ(m.GetEraserLv(), c.eraser);
        EXPECT_EQ(m.GetEarningLv(), c.earning);
        EXPECT_EQ(m.GetGold(), c.gold);
        EXPECT_EQ(m.GetUserCharacterNoList(), c.characters);
        EXPECT_EQ(m.GetUserPenList(), c.pens);
        EXPECT_EQ(m.GetSelectCharacter(), c.character);
        EXPECT_EQ(m.GetSelectPen(), c.pen);
        EXPECT_EQ(StoredGameJson(), ToJsonText(m.GetUserData())) << "saved back repaired";
        // The same repair, described, for the tools that only look.
        UserData again = *ParseUserData(c.stored);
        std::vector<std::string> changes =
            UserDataManager::RepairRecord(again, DataManager::instance());
        EXPECT_EQ(again, m.GetUserData());
        EXPECT_EQ(changes.size(), c.changes);
    }
}

TEST_F(UserDataManagerTest, EveryChangeIsStoredAtOnce) {
    UserDataManager& m = Loaded();
    // The order matters: character 6 and pen 1 are added before they are selected, because
    // selecting something not owned is ignored and would fail the check that the record changed.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"AddGold", [&] { m.AddGold(70); }},
        {"UseGold", [&] { m.UseGold(20); }},
        {"AddStar", [&] { m.AddStar(3); }},
        {"AddStageStar", [&] { m.AddStageStar(2, 3); }},
        {"SetCurrentStageNo", [&] { m.SetCurrentStageNo(5); }},
        {"FirstCharacterShop", [&] { m.FirstCharacterShop(); }},
        {"FirstPenShop", [&] { m.FirstPenShop(); }},
        {"AddNewCharacter", [&] { m.AddNewCharacter(6); }},
        {"SetSelectCharacter", [&] { m.SetSelectCharacter(6); }},
        {"AddNewPen", [&] { m.AddNewPen(1); }},
        {"SetSelectPen", [&] { m.SetSelectPen(1); }},
        {"UpgradePencilLv", [&] { m.UpgradePencilLv(); }},
        {"UpgradeEraserLv", [&] { m.UpgradeEraserLv(); }},
        {"UpgradeEraningLv", [&] { m.UpgradeEraningLv(); }},
        {"SetOfflineEarning", [&] { m.SetOfflineEarning(120); }},
        {"SetLogoutTime", [&] { m.SetLogoutTime(1700000123); }},
    };
    for (auto& [name, change] : changes) {
        // The copy proves that the call altered the record; without it, a setter that did nothing
        // would still match the store.
        UserData before = m.GetUserData();
        change();
        EXPECT_NE(m.GetUserData(), before) << name << " changed nothing";
        EXPECT_EQ(StoredGameJson(), ToJsonText(m.GetUserData())) << name;
    }
    const std::pair<const char*, std::function<void()>> settings[] = {
        {"SetSoundState", [&] { m.SetSoundState(1); }},
        {"SetNotificationState", [&] { m.SetNotificationState(-1); }},
        {"SetReviewState", [&] { m.SetReviewState(1); }},
    };
    for (auto& [name, change] : settings) {
        change();
        EXPECT_EQ(Stored("EtcUserInfo"), ToJsonText(m.GetUserEtcInfo())) << name;
    }
    // Both records are copied before NewScene replaces the scene that m was fetched from.
    UserData data = m.GetUserData();
    UserEtcInfo info = m.GetUserEtcInfo();
    NewScene();
    UserDataManager& next = Loaded();
    EXPECT_EQ(next.GetUserData(), data) << "the next run sees it all";
    EXPECT_EQ(next.GetUserEtcInfo(), info);
    EXPECT_EQ(next.GetNotificationState(), -1);
}

// Each reader gives its own field of the stored records: every field holds a different number.
TEST_F(UserDataManagerTest, EachReaderGivesItsOwnStoredField) {
    // The levels are at least 1 and the selections are owned, so the repair in Load has nothing to
    // correct and the numbers come back as planted.
    StoreGameJson(
        R"({"currentStageType":1,"currentStageNo":4,"gold":501,"star":7,"offlineEarningSave":345,)"
        R"("loginoutTime":1700000123,"drawLengthLv":2,"eraserLengthLv":3,"offlineEarningLv":5,)"
        R"("selectCharacter":2,"selectPen":3,"penList":[3],"characterList":[2]})");
    // lastLoginDay and loginDay differ by one, 16 and 17, so that GetLoginDay returning the
    // neighbouring field would be noticed.
    ASSERT_TRUE(store().Set(
        "EtcUserInfo", R"({"soundState":1,"notificationState":-1,"languageType":0,"reviewState":1,)"
                       R"("lastLoginDay":16,"loginDay":17,"musicState":0,"vibrateState":1})"));
    UserDataManager& m = Loaded();
    const std::pair<const char*, int> read[] = {
        {"GetCurrentStageType", m.GetCurrentStageType()},
        {"GetCurrentStageNo", m.GetCurrentStageNo()},
        {"GetGold", m.GetGold()},
        {"GetStar", m.GetStar()},
        {"GetOfflineEarning", m.GetOfflineEarning()},
        {"GetLogoutTime", m.GetLogoutTime()},
        {"GetPencilLv", m.GetPencilLv()},
        {"GetEraserLv", m.GetEraserLv()},
        {"GetEarningLv", m.GetEarningLv()},
        {"GetSoundState", m.GetSoundState()},
        {"GetNotificationState", m.GetNotificationState()},
        {"GetReviewState", m.GetReviewState()},
        {"GetLoginDay", m.GetLoginDay()},
        {"GetMusicState", m.GetMusicState()},
        {"GetVibrateState", m.GetVibrateState()},
    };
    // Matched to read by position: a reader added there needs its value at the same place here.
    const int want[] = {1, 4, 501, 7, 345, 1700000123, 2, 3, 5, 1, -1, 1, 17, 0, 1};
    for (std::size_t i = 0; i < std::size(read); ++i)
        EXPECT_EQ(read[i].second, want[i]) << read[i].first;

    // And what a setter wrote reads back, in this run and the next.
    m.SetOfflineEarning(12);
    m.SetLogoutTime(1700000999);
    m.SetReviewState(0);
    for (int run = 0; run < 2; ++run) {
        // Run 0 looks at the manager that did the writing. Run 1 restarts and loads, the comma
        // operator putting NewScene before Loaded.
        UserDataManager& now = run == 0 ? m : (NewScene(), Loaded());
        EXPECT_EQ(now.GetOfflineEarning(), 12) << run;
        EXPECT_EQ(now.GetLogoutTime(), 1700000999) << run;
        EXPECT_EQ(now.GetReviewState(), 0) << run;
        EXPECT_EQ(now.GetLoginDay(), 17) << run;
    }
}

// The result is the rise over the level's earlier best, not the stars given: level 5 goes from 0
// to 2 (result 2), then gets 1 (result 0, the best stays) and then 3 (result 1).
TEST_F(UserDataManagerTest, AddStageStarReportsHowMuchTheBestRose) {
    UserDataManager& m = Loaded();
    struct Step {
        int stageNo, count, result;
        std::vector<int> list;
    };
    // The steps share one record, so their order is part of the expected lists. Level n sits at
    // index n - 1 and the list grows with zeros up to the level recorded: level 7 with 0 stars
    // returns 0, yet lengthens the list from five entries to seven.
    const Step steps[] = {
        {5, 2, 2, {0, 0, 0, 0, 2}},
        {5, 1, 0, {0, 0, 0, 0, 2}},
        {5, 3, 1, {0, 0, 0, 0, 3}},
        {2, 1, 1, {0, 1, 0, 0, 3}},
        {2, 1, 0, {0, 1, 0, 0, 3}},
        {7, 0, 0, {0, 1, 0, 0, 3, 0, 0}},
        // Refused, changing nothing: levels outside the tables' 1..50, stars outside 0..3.
        {0, 3, 0, {0, 1, 0, 0, 3, 0, 0}},
        {-4, 3, 0, {0, 1, 0, 0, 3, 0, 0}},
        {51, 1, 0, {0, 1, 0, 0, 3, 0, 0}},
        {2147483647, 1, 0, {0, 1, 0, 0, 3, 0, 0}},
        {2, -1, 0, {0, 1, 0, 0, 3, 0, 0}},
        {9, -1, 0, {0, 1, 0, 0, 3, 0, 0}},
        {9, 4, 0, {0, 1, 0, 0, 3, 0, 0}},
        {50, 3, 3, std::vector<int>(50, 0)},
    };
    std::string stored;
    for (const Step& s : steps) {
        std::vector<int> list = s.list;
        // For level 50 the expected list is derived from the current one, padded with zeros to 50
        // entries and with 3 at index 49. It has to be taken before AddStageStar runs.
        if (s.stageNo == 50) {
            list = m.GetUserData().stageStarList;
            list.resize(50, 0);
            list[49] = 3;
        }
        // A new capture for each step, so that the count below covers this one call.
        engine::log::Capture capture;
        EXPECT_EQ(m.AddStageStar(s.stageNo, s.count), s.result) << s.stageNo << "," << s.count;
        EXPECT_EQ(m.GetUserData().stageStarList, list) << s.stageNo << "," << s.count;
        const bool refused = s.stageNo < 1 || s.stageNo > STAGES || s.count < 0 || s.count > 3;
        EXPECT_EQ(capture.Count("AddStageStar"), refused ? 1 : 0) << s.stageNo << "," << s.count;
        // Here stored still holds the text after the previous step. The first refused step is the
        // seventh, so accepted steps have filled it by then.
        if (refused) {
            EXPECT_EQ(StoredGameJson(), stored) << "the stored record is unchanged";
        }
        stored = StoredGameJson();
    }
    EXPECT_EQ(m.GetStageStar(5), 3);
    EXPECT_EQ(m.GetStageStar(2), 1);
    // Level 8 lies inside the list, which now has 50 entries, but has no stars; 0 and -1 lie below
    // the first level, 51 and 100 past the end. They all read as 0.
    for (int never : {0, -1, 8, 100, 51})
        EXPECT_EQ(m.GetStageStar(never), 0) << never;
}

TEST_F(UserDataManagerTest, TutorialEndsPastStageThree) {
    UserDataManager& m = Loaded();
    m.SetCurrentStageNo(3);
    EXPECT_TRUE(m.Tutorial());
    // The stored flag has the opposite sense to Tutorial(): it is false while the tutorial is
    // still on.
    EXPECT_FALSE(m.GetUserData().tutorial);
    m.SetCurrentStageNo(4);
    EXPECT_FALSE(m.Tutorial());
    // The stage number may go back, but the end of the tutorial does not follow it, so it cannot
    // be worked out from the current stage alone.
    m.SetCurrentStageNo(2);
    EXPECT_FALSE(m.Tutorial()) << "once over, it stays over";
    EXPECT_EQ(m.GetCurrentStageNo(), 2);
}

TEST_F(UserDataManagerTest, SpendingGoldAsksTheUIToRefresh) {
    UserDataManager& m = Loaded();
    std::vector<std::string> calls;
    // The callbacks note their names in a local vector, so the order of the calls is checked as
    // well. Resetting m.ui further down drops the references they hold to it.
    m.ui.RefreshGold = [&](bool effect) { calls.push_back(effect ? "gold+" : "gold"); };
    m.ui.CheckCharacterAlarm = [&] { calls.push_back("character"); };
    m.ui.CheckPenAlarm = [&] { calls.push_back("pen"); };
    std::string stored = Stored("GameData");

    EXPECT_FALSE(m.UseGold(INIT_GOLD + 1));
    EXPECT_FALSE(m.UseGold(-5)) << "a negative price never adds gold";
    EXPECT_EQ(m.GetGold(), INIT_GOLD);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Stored("GameData"), stored) << "a refused purchase writes nothing";

    EXPECT_TRUE(m.UseGold(INIT_GOLD)) << "exactly the gold owned";
    EXPECT_EQ(m.GetGold(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"gold+", "character", "pen"}));

    calls.clear();
    // Earning gold asks for the two alarms but not for RefreshGold, which the purchase above
    // called first, with its effect flag set.
    m.AddGold(30);
    EXPECT_EQ(m.GetGold(), 30);
    EXPECT_EQ(calls, (std::vector<std::string>{"character", "pen"}));
    // 30 + INT_MAX does not fit an int, and signed overflow is undefined in C++, so the limit has
    // to be applied before the sum is made in that type.
    m.AddGold(INT_MAX);
    EXPECT_EQ(m.GetGold(), INT_MAX) << "saturates instead of wrapping";

    // Without a UI connected the calls are skipped.
    m.ui = {};
    // Calling an empty std::function throws std::bad_function_call, so the manager has to test a
    // callback before it uses it.
    EXPECT_TRUE(m.UseGold(1));
}

TEST_F(UserDataManagerTest, BelongingsShopFlagsAndUpgrades) {
    UserDataManager& m = Loaded();
    // Adding something already owned changes nothing, whether it was added a moment ago or came
    // with the new player. New entries go to the end of the list.
    m.AddNewCharacter(4);
    m.AddNewCharacter(4);
    m.AddNewCharacter(INIT_CHARACTER);
    EXPECT_EQ(m.GetUserCharacterNoList(), (std::vector<int>{INIT_CHARACTER, 4}));
    m.SetSelectCharacter(9);
    EXPECT_EQ(m.GetSelectCharacter(), INIT_CHARACTER) << "not owned: ignored";
    m.SetSelectCharacter(4);
    EXPECT_EQ(m.GetSelectCharacter(), 4);
    EXPECT_TRUE(m.IsGetCharacter(4));
    EXPECT_FALSE(m.IsGetCharacter(9));

    m.AddNewPen(0);
    m.AddNewPen(0);
    EXPECT_EQ(m.GetUserPenList(), (std::vector<int>{INIT_PEN, 0}));
    m.SetSelectPen(7);
    EXPECT_EQ(m.GetSelectPen(), INIT_PEN);
    m.SetSelectPen(0);
    EXPECT_EQ(m.GetSelectPen(), 0);
    EXPECT_FALSE(m.IsGetPen(7));

    EXPECT_FALSE(m.IsOpenCharacterShop());
    // FirstCharacterShop answers true once and false after that. IsOpenCharacterShop reads the
    // same state without changing it, which is why asking it first does not use up the first
    // visit.
    EXPECT_TRUE(m.FirstCharacterShop());
    EXPECT_FALSE(m.FirstCharacterShop());
    EXPECT_TRUE(m.IsOpenCharacterShop());
    EXPECT_TRUE(m.FirstPenShop());
    EXPECT_FALSE(m.FirstPenShop());

    m.UpgradePencilLv();
    m.UpgradePencilLv();
    m.UpgradeEraningLv();
    // Types 1, 2 and 3 are the pencil, eraser and earning levels. Each starts at 1, so two pencil
    // upgrades give 3 and one earning upgrade gives 2; the types tried outside that range give 0.
    const std::pair<int, int> levels[] = {{0, 0}, {1, 3}, {2, 1}, {3, 2}, {4, 0}, {-1, 0}};
    for (auto [type, lv] : levels)
        EXPECT_EQ(m.GetUpgradeLv(type), lv) << type;
    EXPECT_EQ(m.GetUpgradeLv(UpgradeType::Earning), 2);
}

TEST_F(UserDataManagerTest, DamagedProgressIsKeptAsideAndANewPlayerStarts) {
    struct Case {
        const char* what;
        std::function<std::string()> text;
        bool earlierBackup;
    };
    // The first four texts fail at different points: decoding, decryption, JSON parsing and the
    // type of a field. The last row repeats the first kind with GameData.damaged.1 already taken,
    // so the new backup has to go to number 2 and leave the older text alone.
    const Case cases[] = {
        {"not Base64", [] { return std::string("@@ garbage @@"); }, false},
        {"another pass phrase",
         [&] { return AES256Cipher::AES_encrypt(R"({"gold":9999})", exportPass); }, false},
        {"not JSON", [&] { return AES256Cipher::AES_encrypt("gold=9999", savePass); }, false},
        {"a wrong type", [&] { return AES256Cipher::AES_encrypt(R"({"gold":"9999"})", savePass); },
         false},
        {"a second damage", [] { return std::string("@@ again @@"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStore();
        NewScene();
        std::string damaged = c.text();
        ASSERT_TRUE(store().Set("GameData", damaged));
        if (c.earlierBackup) {
            ASSERT_TRUE(store().Set("GameData.damaged.1", "older"));
        }
        const char* backup = c.earlierBackup ? "GameData.damaged.2" : "GameData.damaged.1";

        engine::log::Capture capture;
        UserDataManager& m = Loaded();
        EXPECT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.Count(backup), 1) << "one line naming where the text went";
        // Kept exactly as it was stored, still encrypted where it was, so that it can be restored
        // once the right pass phrase is back.
        EXPECT_EQ(Stored(backup), damaged);
        if (c.earlierBackup) {
            EXPECT_EQ(Stored("GameData.damaged.1"), "older");
        }
        EXPECT_EQ(m.GetGold(), INIT_GOLD);
        EXPECT_EQ(StoredGameJson(), NEW_PLAYER_JSON);
        EXPECT_EQ(Stored("EtcUserInfo"), ZERO_ETC_JSON);
    }
}

// The two records are judged apart: settings that do not parse are replaced by zeros, while the
// progress beside them loads as usual.
TEST_F(UserDataManagerTest, DamagedSettingsAreKeptAsideAndStartAnew) {
    StoreGameJson(R"({"currentStageNo":8,"gold":77})");
    ASSERT_TRUE(store().Set("EtcUserInfo", R"({"soundState":"loud"})"));
    engine::log::Capture capture;
    UserDataManager& m = Loaded();
    EXPECT_EQ(capture.Count("\"soundState\" is not a whole number"), 1);
    EXPECT_EQ(Stored("EtcUserInfo.damaged.1"), R"({"soundState":"loud"})");
    EXPECT_EQ(Stored("EtcUserInfo"), ZERO_ETC_JSON);
    EXPECT_EQ(m.GetGold(), 77) << "the progress is not touched";
}

TEST_F(UserDataManagerTest, UnusableStoreOrMissingPassPhraseWritesNothing) {
    // A store file that is not a database.
    Preferences::SetCurrent(nullptr);
    // The store is closed before its file is overwritten. The temporary stream closes at the end
    // of this statement, so the bytes are in the file before the store is opened.
    std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc) << std::string(3000, '\x13');
    {
        // Starts before OpenStore, so the message is caught whether it comes from opening the file
        // or from its first use.
        engine::log::Capture capture;
        OpenStore();
        UserDataManager& m = Loaded();
        EXPECT_EQ(m.GetGold(), INIT_GOLD) << "the session runs on a new player";
        EXPECT_FALSE(m.Save());
        EXPECT_EQ(capture.Count("not a database"), 1);
        // One line for the whole session, although Load and the explicit Save both ran.
        EXPECT_EQ(capture.Count("progress is not kept"), 1);
        // The file is read back in full to show that a store which cannot use it neither
        // overwrites nor truncates it.
        std::ifstream in(StoreFile(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(3000, '\x13'));
    }

    // A stored record with the save pass phrase missing from the settings.
    FreshStore();
    NewScene();
    StoreGameJson(R"({"gold":1234})");
    std::string stored = Stored("GameData");
    // Only the export pass phrase is put back, so the save one is the single thing absent.
    engine::Settings::Clear();
    engine::Settings::Set(UserDataManager::EXPORT_PASS_PHRASE, exportPass);
    engine::log::Capture capture;
    UserDataManager& m = Loaded();
    // A change made in this session must stay in memory: writing it would replace an intact record
    // with the new player's.
    m.AddGold(5);
    EXPECT_EQ(capture.Count("no save pass phrase"), 1);
    EXPECT_EQ(Stored("GameData"), stored) << "left for a run that has the pass phrase";
    EXPECT_FALSE(store().Has("GameData.damaged.1")) << "not damaged, just not readable now";
}

TEST_F(UserDataManagerTest, ExportedProgressImportsAndBadTextIsRefused) {
    UserDataManager& m = Loaded();
    m.AddGold(250);
    m.SetCurrentStageNo(12);
    m.AddStageStar(3, 2);
    // Copied, because the store and the scene it came from are both replaced below.
    const UserData progress = m.GetUserData();
    const std::string exported = m.GetUserInfoSaveData();
    EXPECT_EQ(AES256Cipher::AES_decrypt(exported, exportPass), ToJsonText(progress));
    EXPECT_NE(exported, Stored("GameData")) << "exports use their own pass phrase";

    // Another device, another player: the import replaces its progress.
    FreshStore();
    NewScene();
    UserDataManager& other = Loaded();
    other.AddGold(1);
    const UserData before = other.GetUserData();
    const std::string storedBefore = Stored("GameData");
    struct Bad {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The save record is valid encryption under the other pass phrase, so it is refused like
    // garbage. The star list rows decrypt and parse, and fail on the limits instead. Levels in the
    // messages count from 1: in [3,-1] the -1 belongs to level 2.
    const Bad bad[] = {
        {"empty", "", "cannot be decrypted"},
        {"garbage", "not an export", "cannot be decrypted"},
        {"the save record itself", storedBefore, "cannot be decrypted"},
        {"not JSON", AES256Cipher::AES_encrypt("gold: lots", exportPass), "not JSON"},
        {"a wrong type", AES256Cipher::AES_encrypt(R"({"tutorial":"yes"})", exportPass),
         "\"tutorial\" is not true or false"},
        // Star lists the tables (50 stages) cannot hold, or counts no result gives.
        {"51 levels",
         AES256Cipher::AES_encrypt(
             [] {
                 // Builds 51 ones separated by commas, one entry more than STAGES.
                 std::string list = "1";
                 for (int i = 1; i < 51; ++i)
                     list += ",1";
                 return "{\"stageStarList\":[" + list + "]}";
             }(),
             exportPass),
         "its star list has 51 levels, the tables 50"},
        {"negative stars", AES256Cipher::AES_encrypt(R"({"stageStarList":[3,-1]})", exportPass),
         "level 2 has -1 stars (0 to 3)"},
        {"four stars", AES256Cipher::AES_encrypt(R"({"stageStarList":[4]})", exportPass),
         "level 1 has 4 stars (0 to 3)"},
    };
    for (const Bad& b : bad) {
        engine::log::Capture capture;
        EXPECT_FALSE(other.SetUserInfoSaveData(b.text)) << b.what;
        EXPECT_EQ(capture.lines().size(), 1u) << b.what;
        EXPECT_EQ(capture.Count(b.reason), 1) << b.what;
        EXPECT_EQ(capture.Count("current progress is unchanged"), 1) << b.what;
        // An import is all or nothing: the record in memory and the stored text both have to be
        // what they were.
        EXPECT_EQ(other.GetUserData(), before) << b.what;
        EXPECT_EQ(Stored("GameData"), storedBefore) << b.what;
    }

    EXPECT_TRUE(other.SetUserInfoSaveData(exported));
    EXPECT_EQ(other.GetUserData(), progress);
    EXPECT_EQ(StoredGameJson(), ToJsonText(progress));

    // An imported record gets the repair a loaded one gets.
    EXPECT_TRUE(other.SetUserInfoSaveData(
        AES256Cipher::AES_encrypt(R"({"currentStageNo":0,"characterList":[8]})", exportPass)));
    // Stage 0 becomes 1 and the initial character 2 is added behind 8. A record that needs repair
    // is still accepted, unlike one with an impossible star list.
    EXPECT_EQ(other.GetCurrentStageNo(), 1);
    EXPECT_EQ(other.GetUserCharacterNoList(), (std::vector<int>{8, INIT_CHARACTER}));
}

TEST_F(UserDataManagerTest, KeysOfANewerBuildSurviveLoadingAndSaving) {
    StoreGameJson(R"({"gold":10,"pets":[{"name":"Rex"}],"season":3})");
    ASSERT_TRUE(store().Set("EtcUserInfo", R"({"soundState":1,"theme":"dark"})"));
    UserDataManager& m = Loaded();
    m.AddGold(5);
    m.SetSoundState(0);
    // ToJsonText is given nothing but the record, and its text equals the stored one, which still
    // has pets and season. The unknown keys therefore travel inside the record itself.
    EXPECT_EQ(StoredGameJson(), ToJsonText(m.GetUserData()));
    auto stored = nlohmann::json::parse(StoredGameJson());
    EXPECT_EQ(stored["gold"], 15);
    EXPECT_EQ(stored["pets"], nlohmann::json::parse(R"([{"name":"Rex"}])"));
    EXPECT_EQ(stored["season"], 3);
    EXPECT_EQ(nlohmann::json::parse(Stored("EtcUserInfo"))["theme"], "dark");
    // Exported and imported with them.
    auto exported = AES256Cipher::AES_decrypt(m.GetUserInfoSaveData(), exportPass).value();
    EXPECT_NE(exported.find(R"("season":3)"), std::string::npos);
}

TEST_F(UserDataManagerTest, InspectTellsWhatLoadWouldDoAndWritesNothing) {
    using State = UserDataManager::Inspection::State;
    struct Case {
        const char* what;
        // Called inside the loop, because a row needs its own new store and the last one also
        // changes the settings.
        std::function<void()> store;
        State gameData, etcInfo;
        const char* problem;
        int gold;
        std::size_t repairs;
    };
    // The row to repair counts seven changes: three levels, the initial character and pen added,
    // and both selections; its stage 12 is already valid. A record that lacks its pass phrase is
    // Unreadable, not Damaged. Settings of [] are valid JSON but not an object, which counts as
    // damage. Where no progress can be read, the record shown is the new player with 500 gold.
    const Case cases[] = {
        {"nothing stored", [] {}, State::None, State::None, "", INIT_GOLD, 0},
        {"a record to repair",
         [&] { StoreGameJson(R"({"gold":4321,"currentStageNo":12,"penList":[1]})"); }, State::Read,
         State::None, "", 4321, 7},
        {"damaged progress", [&] { ASSERT_TRUE(store().Set("GameData", "@@")); }, State::Damaged,
         State::None, "cannot be decrypted", INIT_GOLD, 0},
        {"damaged settings", [&] { ASSERT_TRUE(store().Set("EtcUserInfo", "[]")); }, State::None,
         State::Damaged, "", INIT_GOLD, 0},
        {"no pass phrase",
         [&] {
             StoreGameJson(R"({"gold":4321})");
             engine::Settings::Clear();
             engine::Settings::Set(UserDataManager::EXPORT_PASS_PHRASE, exportPass);
         },
         State::Unreadable, State::None, "no save pass phrase", INIT_GOLD, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStore();
        NewScene();
        // The pass phrases are loaded again for each row, so a row that removes one does not
        // affect another, wherever it stands in the table.
        engine::Settings::Clear();
        ASSERT_TRUE(engine::Settings::Load(fs::path(LL_ASSETS_DIR) / "Settings/build.json"));
        c.store();
        const std::string game = Stored("GameData");
        const std::string etc = Stored("EtcUserInfo");
        engine::log::Capture capture;
        auto seen = UserDataManager::Inspect(store());
        EXPECT_EQ(seen.gameData, c.gameData);
        EXPECT_EQ(seen.etcInfo, c.etcInfo);
        EXPECT_NE(seen.gameDataProblem.find(c.problem), std::string::npos) << seen.gameDataProblem;
        EXPECT_EQ(seen.userData.gold, c.gold);
        EXPECT_EQ(seen.repairs.size(), c.repairs);
        EXPECT_EQ(Stored("GameData"), game) << "nothing written";
        EXPECT_EQ(Stored("EtcUserInfo"), etc);
        EXPECT_FALSE(store().Has("GameData.damaged.1"));
        EXPECT_FALSE(store().Has("EtcUserInfo.damaged.1"));
        // Has to come last: Load writes to the store, so the checks for an untouched store must be
        // over by then.
        if (c.gameData == State::Read) {
            // What Load then makes of it is what Inspect said.
            EXPECT_EQ(Loaded().GetUserData(), seen.userData);
        }
    }
}

TEST_F(UserDataManagerTest, ADamagedRecordIsRestoredOnlyWhenItReads) {
    // Kept aside under another build's pass phrase, it reads once the right one is back.
    const std::string good = AES256Cipher::AES_encrypt(R"({"gold":4321})", savePass);
    ASSERT_TRUE(store().Set("GameData.damaged.1", "@@ garbage @@"));
    ASSERT_TRUE(store().Set("GameData.damaged.2", good));
    ASSERT_TRUE(store().Set("EtcUserInfo.damaged.1", R"({"soundState":1})"));
    Loaded().AddGold(7);
    const std::string current = Stored("GameData");
    // Listed in key order, not in the order of storing: the EtcUserInfo backup was stored last and
    // comes first.
    EXPECT_EQ(UserDataManager::DamagedKeys(store()),
              (std::vector<std::string>{"EtcUserInfo.damaged.1", "GameData.damaged.1",
                                        "GameData.damaged.2"}));

    std::string why, keptAs;
    // Three refusals follow: a text that still does not decrypt, a number that does not exist, and
    // the current record's own key, which is no backup.
    EXPECT_FALSE(UserDataManager::RestoreDamaged(store(), "GameData.damaged.1", &why, &keptAs));
    EXPECT_NE(why.find("still does not read"), std::string::npos) << why;
    EXPECT_FALSE(UserDataManager::RestoreDamaged(store(), "GameData.damaged.9", &why, &keptAs));
    EXPECT_FALSE(UserDataManager::RestoreDamaged(store(), "GameData", &why, &keptAs));
    EXPECT_EQ(Stored("GameData"), current) << "refusals change nothing";
    EXPECT_EQ(Stored("GameData.damaged.1"), "@@ garbage @@");

    // The backup moves into place unchanged and the current record is set aside. Numbers 1 and 2
    // are both taken when the restore begins, so it becomes number 3; number 2 is gone afterwards.
    EXPECT_TRUE(UserDataManager::RestoreDamaged(store(), "GameData.damaged.2", &why, &keptAs));
    EXPECT_EQ(Stored("GameData"), good);
    EXPECT_EQ(keptAs, "GameData.damaged.3") << "the record it replaced is kept aside";
    EXPECT_EQ(Stored("GameData.damaged.3"), current);
    EXPECT_FALSE(store().Has("GameData.damaged.2"));
    NewScene();
    EXPECT_EQ(Loaded().GetGold(), 4321);

    // keptAs still holds GameData.damaged.3 from the restore above, so it is emptied before the
    // next check relies on it.
    keptAs.clear();
    ASSERT_TRUE(store().Set("EtcUserInfo", ""));
    EXPECT_TRUE(UserDataManager::RestoreDamaged(store(), "EtcUserInfo.damaged.1", &why, &keptAs));
    EXPECT_EQ(keptAs, "") << "an empty record is nothing to keep";
    EXPECT_EQ(Stored("EtcUserInfo"), R"({"soundState":1})");
    EXPECT_FALSE(store().Has("EtcUserInfo.damaged.1"));
}

TEST_F(UserDataManagerTest, ResetDataMakesTheNextLoadANewPlayer) {
    UserDataManager& m = Loaded();
    m.AddGold(900);
    m.SetSoundState(1);
    // The keys stay in the store with empty text, and the manager keeps its own records, here 1400
    // gold, until it loads again.
    UserDataManager::ResetData();
    EXPECT_EQ(Stored("GameData"), "");
    EXPECT_EQ(Stored("EtcUserInfo"), "");
    EXPECT_EQ(m.GetGold(), INIT_GOLD + 900) << "the records in memory stay";
    // The same manager loads a second time, without NewScene, and has to drop what it held: 1400
    // gold becomes 500 and the sound state 0.
    Loaded();
    EXPECT_EQ(m.GetGold(), INIT_GOLD);
    EXPECT_EQ(m.GetSoundState(), 0);
    EXPECT_EQ(StoredGameJson(), NEW_PLAYER_JSON);
    EXPECT_FALSE(store().Has("GameData.damaged.1")) << "an empty text is no damage";
}

// The game killed while it saves: the next run finds the last record whose save had returned
// (or the one being written), whole, and nothing is taken for damage.
TEST_F(UserDataManagerTest, KilledWhileSavingLeavesTheLastRecordReadable) {
    Loaded();
    Preferences::SetCurrent(nullptr);  // no connection may cross the fork
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never returns into the test framework: it loops until it is killed, or leaves by
    // _exit, which runs none of the exit handlers inherited from the parent.
    if (child == 0) {
        close(acks[0]);
        OpenStore();
        UserDataManager& m = *UserDataManager::instance();
        m.Load({});
        for (;;) {
            // Two separate saves per round, gold first. After n full rounds the record has 500 + n
            // gold and n star entries; between the two saves the gold is one ahead.
            m.AddGold(1);
            m.AddStageStar(static_cast<int>(m.GetUserData().stageStarList.size()) + 1, 3);
            int gold = m.GetGold();
            // Sent after both saves have returned, so a number in the pipe vouches for a record in
            // the store. A pipe does not split a write this small, so the parent reads whole ints.
            if (write(acks[1], &gold, sizeof gold) != sizeof gold)
                _exit(4);
        }
    }
    // The parent's copy of the write end has to go, or the draining loop below would wait forever
    // instead of seeing the end of the pipe once the child is dead.
    close(acks[1]);
    int last = 0;
    // Waits for 25 acknowledged rounds, so that the kill lands among the saves and not in the
    // child's start.
    while (last < INIT_GOLD + 25)
        ASSERT_EQ(read(acks[0], &last, sizeof last), sizeof last);
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped it can neither add to the pipe nor hold the database, so draining
    // and reopening can begin.
    waitpid(child, &status, 0);
    // The child went on acknowledging after the loop above stopped reading: the last save that
    // returned is the last acknowledgement in the pipe, not the one read last.
    for (int gold = 0; read(acks[0], &gold, sizeof gold) == sizeof gold;)
        last = gold;
    close(acks[0]);
    // A child that left through _exit(4), because it could not write to the pipe, fails here.
    ASSERT_TRUE(WIFSIGNALED(status));

    OpenStore();
    NewScene();
    engine::log::Capture capture;
    UserDataManager& m = Loaded();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().text;
    // The last acknowledged gold is the least that must be there. One more is possible if the
    // child saved its next AddGold and died before acknowledging it: 530 in the pipe allows 530 or
    // 531.
    EXPECT_GE(m.GetGold(), last);
    EXPECT_LE(m.GetGold(), last + 1);
    auto stars = m.GetUserData().stageStarList.size();
    // A kill between the two saves leaves the stars one behind: 531 gold goes with 31 star entries
    // or with 30.
    EXPECT_TRUE(stars == static_cast<size_t>(m.GetGold() - INIT_GOLD) ||
                stars + 1 == static_cast<size_t>(m.GetGold() - INIT_GOLD))
        << stars;
}

namespace {

// A clear as the game controller records it: the stars, the saved level and the reward in one
// batch. Between clears the player changes something that is written at once.
void RecordClear(UserDataManager& m, int reward) {
    // Read before the batch, because SetCurrentStageNo below moves the level on.
    const int level = m.GetCurrentStageNo();
    {
        UserDataManager::ClearBatch batch(&m);
        // Only the rise goes into the total, so clearing a level again would not count its stars
        // twice.
        if (int rise = m.AddStageStar(level, 3); rise > 0)
            m.AddStar(rise);
        m.SetCurrentStageNo(level + 1);
        m.AddGold(reward);
    }
    // Outside the batch, so this is a write of its own: a kill between the two leaves the clear
    // whole, with the earlier logout time. The level gives a new value after each clear.
    m.SetLogoutTime(level);
}

}  // namespace

// Inside a batch nothing is written; its end writes the record once, whole; a batch in which
// nothing changed writes nothing; the changes outside one are written at once, as ever.
TEST_F(UserDataManagerTest, AClearBatchWritesItsChangesTogetherAtItsEnd) {
    UserDataManager& m = Loaded();
    const std::string before = Stored("GameData");
    {
        UserDataManager::ClearBatch batch(&m);
        m.AddStageStar(1, 3);
        m.SetCurrentStageNo(2);
        {
            UserDataManager::ClearBatch inner(&m);
            m.AddGold(126);
        }
        EXPECT_EQ(Stored("GameData"), before) << "an inner batch's end writes nothing";
        EXPECT_TRUE(m.InBatch());
    }
    EXPECT_FALSE(m.InBatch());
    const std::string cleared = Stored("GameData");
    // 500 + 126 = 626. The search text relies on the key order, with currentStageNo directly
    // before gold.
    EXPECT_NE(StoredGameJson().find(R"("currentStageNo":2,"gold":626)"), std::string::npos)
        << StoredGameJson();
    EXPECT_NE(StoredGameJson().find(R"("stageStarList":[3])"), std::string::npos);
    { UserDataManager::ClearBatch idle(&m); }
    EXPECT_EQ(Stored("GameData"), cleared) << "an empty batch writes nothing";
    m.AddGold(1);
    EXPECT_NE(StoredGameJson().find(R"("gold":627)"), std::string::npos) << "at once outside";
}

// The game killed at random moments while it records clears, again and again: every record the
// next start finds is a whole number of clears (level, stars, star total and gold agree), never
// a clear's level without its reward.
TEST_F(UserDataManagerTest, AKillDuringClearsLeavesWholeClearsOnly) {
    constexpr int REWARD = 126;
    constexpr int LEVELS = 100000;  // the tables never end during the loop
    // Set before the fork, so the child gets it with the copied memory. With the 50 of NewScene,
    // AddStageStar would refuse later levels and the stars would fall behind the level.
    DataManager::instance()->maxStageCount = LEVELS;
    Loaded();
    Preferences::SetCurrent(nullptr);  // no connection may cross the fork
    std::mt19937 random(27);           // the moments vary; the verdict does not
    std::uniform_int_distribution<int> wait(0, 4000);
    // Clears found in the round before. The store is kept from round to round, so the number may
    // grow but not fall.
    int cleared = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            OpenStore();
            UserDataManager& m = *UserDataManager::instance();
            m.Load({});
            char go = 1;
            // Sent after Load has returned, so the random wait of up to 4 ms is spent recording
            // clears and not opening the store.
            if (write(ready[1], &go, 1) != 1)
                _exit(4);
            for (;;)
                RecordClear(m, REWARD);
        }
        // With the parent's write end closed, a child that died early makes the read return 0 and
        // the ASSERT fail, where it would otherwise wait forever.
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(wait(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        OpenStore();
        NewScene();
        // NewScene has just put the limit back to 50.
        DataManager::instance()->maxStageCount = LEVELS;
        engine::log::Capture capture;
        UserDataManager& m = Loaded();
        // Closed again before the next round forks. The checks below read the manager's memory and
        // need no store.
        Preferences::SetCurrent(nullptr);
        EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().text;
        // A new player starts at level 1, so level 5 means 4 clears: 500 + 126 * 4 = 1004 gold, 12
        // stars and a list of four 3s.
        const int clears = m.GetCurrentStageNo() - 1;
        ASSERT_GE(clears, cleared) << "a clear once stored is never lost";
        cleared = clears;
        EXPECT_EQ(m.GetGold(), INIT_GOLD + REWARD * clears);
        EXPECT_EQ(m.GetStar(), 3 * clears);
        EXPECT_EQ(m.GetUserData().stageStarList, std::vector<int>(static_cast<size_t>(clears), 3));
        // Stops at the first bad round, since the later ones would start from its record and
        // repeat the failure.
        if (HasFailure())
            break;
    }
    EXPECT_GT(cleared, 0) << "the children never got as far as a clear";
    // The loop leaves no store open. TearDown drops the scene while a store is current, so one is
    // opened again for it.
    OpenStore();
}
