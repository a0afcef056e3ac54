#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/Enums.h"
#include "game/core/SceneSingleton.h"
#include "game/save/UserData.h"

namespace engine {
class Preferences;
class Texture;
struct Image;
}  // namespace engine
class DataManager;

// Owns the player's progress (UserData, encrypted under "GameData") and the device settings
// (UserEtcInfo, plain JSON under "EtcUserInfo") in the preference store. Every change is written
// back at once.
//
// A stored record that cannot be decrypted or parsed is never overwritten: its text is first
// copied to "<key>.damaged.<n>" (the first free n from 1), one error line names that key, and a
// new player (or all-zero settings) starts. When it cannot even be copied aside, or the store or
// the save pass phrase is not available, the session runs on a new player whose changes are not
// written, so the stored text survives for a later run to recover.
//
// A clear changes several things at once (its stars, the saved level, the reward). Those are
// made inside a ClearBatch: the changes are held in memory and the record is written once when
// the batch ends, in one store transaction, so a kill at any moment leaves either the record
// before the clear or the whole clear, never a part of it.
class UserDataManager : public SceneSingleton<UserDataManager> {
  public:
    static constexpr const char* GAME_DATA_KEY = "GameData";
    static constexpr const char* ETC_USER_INFO_KEY = "EtcUserInfo";
    static constexpr const char* DAMAGED_SUFFIX = ".damaged.";
    static constexpr int MAX_DAMAGED = 1000;  // damaged copies kept per key
    // Build settings holding the two pass phrases.
    static constexpr const char* SAVE_PASS_PHRASE = "SavePassPhrase";
    static constexpr const char* EXPORT_PASS_PHRASE = "ExportPassPhrase";

    // What the UI manager does when the gold changes. It connects these once it exists; until
    // then (and in tests that leave them empty) the calls do nothing.
    struct UIListener {
        std::function<void(bool effect)> RefreshGold;
        std::function<void()> CheckCharacterAlarm;
        std::function<void()> CheckPenAlarm;
    };
    UIListener ui;

    // Loading and saving. Load reads both records (a new player when there is none), repairs
    // the progress record and writes it back (the settings only when there were none), then
    // calls complete. Saves before Load are refused, so an empty record never replaces a stored
    // one.
    void Load(std::function<void()> complete);
    bool Save();
    bool SaveEtcInfo();

    // Holds the progress record's saves while it lives and writes the record once at its end
    // (nothing when nothing changed). Batches nest: the outermost one writes.
    class [[nodiscard]] ClearBatch {
      public:
        explicit ClearBatch(UserDataManager* owner);
        ~ClearBatch();
        ClearBatch(const ClearBatch&) = delete;
        ClearBatch& operator=(const ClearBatch&) = delete;

      private:
        engine::Ref<UserDataManager> owner_;
    };
    ClearBatch BeginClear() { return ClearBatch(this); }
    bool InBatch() const { return batchDepth_ > 0; }
    // Both keys become the empty text; the next Load starts a new player. The records in
    // memory stay as they are. False when either could not be written.
    static bool ResetData();
    // The progress record encrypted with the export pass phrase (empty when that is missing).
    std::string GetUserInfoSaveData();
    // Replaces the progress with an exported text and saves it. A text that does not decrypt
    // or parse, or whose star list does not fit the tables (ImportProblem), is refused with one
    // error line and false; so is one that cannot be stored. In both cases the current progress
    // is unchanged. The imported record gets the same repair as a loaded one.
    bool SetUserInfoSaveData(const std::string& data);
    // The record an exported text holds, without touching anything; none with the reason.
    static std::optional<UserData> DecodeUserInfoSaveData(const std::string& data,
                                                          std::string* why = nullptr);
    // Why a record may not be imported: a star list longer than the stage count of the tables,
    // or a star count outside 0..3. Empty when it may.
    static std::string ImportProblem(const UserData& data, const DataManager* tables);

    // The repair every loaded or imported record gets: stage and upgrade levels of at least 1,
    // the initial character and pen owned, and a selected character or pen that is not owned
    // replaced by the initial one (without tables only the levels). Returns one line per change.
    static std::vector<std::string> RepairRecord(UserData& data, const DataManager* tables);

    // What Load would make of the stored records, found without writing anything (for tools
    // that only look). A record is None when its key is missing or holds the empty text.
    struct Inspection {
        enum class State { None, Read, Damaged, Unreadable };
        State gameData = State::None;
        State etcInfo = State::None;
        std::string gameDataProblem;  // why it is Damaged or Unreadable
        std::string etcInfoProblem;
        UserData userData;  // the record as Load leaves it: repaired, or a new player
        UserEtcInfo userEtcInfo;
        std::vector<std::string> repairs;  // what the repair changes in the stored record
    };
    static Inspection Inspect(engine::Preferences& store);

    // The keys of the damaged records kept aside ("GameData.damaged.2", ...): the settings'
    // first, then the progress's, each by number.
    static std::vector<std::string> DamagedKeys(engine::Preferences& store);
    // Puts a damaged record kept aside back under its key after checking that it now reads
    // (GameData: decrypts with the save pass phrase and parses; EtcUserInfo: parses). A record
    // already under that key is first kept aside as damaged keys are (its key in `keptAs`), so
    // nothing is lost. False with the reason, the store unchanged, when it does not read.
    static bool RestoreDamaged(engine::Preferences& store, const std::string& damagedKey,
                               std::string* why, std::string* keptAs);
    // Copies a text to the first free "<key>.damaged.<n>"; the key used, or none.
    static std::optional<std::string> KeepDamaged(engine::Preferences& store, std::string_view key,
                                                  const std::string& text);
    // Whether this session's progress changes are stored (false when the stored record could
    // not be used and is left alone; see the class comment).
    bool ProgressKept() const { return gameDataWritable_; }

    const UserData& GetUserData() const { return userData; }
    const UserEtcInfo& GetUserEtcInfo() const { return userEtcInfo; }

    // Gold and stars.
    void AddGold(int amount);
    // False, changing nothing, when the amount is negative or more than the gold owned.
    bool UseGold(int amount);
    int GetGold() const { return userData.gold; }
    void AddStar(int amount);
    int GetStar() const { return userData.star; }
    // Best star count of the level (1-based); 0 for a level never played or below 1.
    int GetStageStar(int stageNo) const;
    // Records a result; returns by how much the level's best rose (0 when not better). A level
    // outside 1..MaxStageCount of the tables, or a count outside 0..3, is refused with one error
    // line, changing nothing.
    int AddStageStar(int stageNo, int count);

    // Objectives (game/save/Objectives.h decides what may be claimed). A claim records the
    // objective and pays its reward in one save; false, changing nothing, when it was claimed.
    bool ClaimObjective(int no, int reward);
    // Puts the objective at the end of the skipped ones.
    void SkipObjective(int no);
    // A rewarded video watched to the end.
    void AddVideoWatched();

    // Progress and flags.
    int GetCurrentStageNo() const { return userData.currentStageNo; }
    int GetCurrentStageType() const { return userData.currentStageType; }
    // Past stage 3 the tutorial is over.
    void SetCurrentStageNo(int stageNo);
    // True while the tutorial is not over.
    bool Tutorial() const { return !userData.tutorial; }
    // True only the first time the shop is opened.
    bool FirstCharacterShop();
    bool FirstPenShop();
    bool IsOpenCharacterShop() const { return userData.firstCharacter; }

    // Belongings. Adding one already owned, or selecting one not owned, is ignored.
    const std::vector<int>& GetUserCharacterNoList() const { return userData.characterList; }
    void AddNewCharacter(int characterIndex);
    bool IsGetCharacter(int characterIndex) const;
    void SetSelectCharacter(int characterIndex);
    int GetSelectCharacter() const { return userData.selectCharacter; }
    const std::vector<int>& GetUserPenList() const { return userData.penList; }
    void AddNewPen(int penIndex);
    bool IsGetPen(int penIndex) const;
    void SetSelectPen(int penIndex);
    int GetSelectPen() const { return userData.selectPen; }

    // Upgrades.
    void UpgradePencilLv();
    void UpgradeEraserLv();
    void UpgradeEraningLv();
    int GetPencilLv() const { return userData.drawLengthLv; }
    int GetEraserLv() const { return userData.eraserLengthLv; }
    int GetEarningLv() const { return userData.offlineEarningLv; }
    // The level of Pencil, Eraser or Earning; 0 for any other value.
    int GetUpgradeLv(int upgradeType) const;
    int GetUpgradeLv(UpgradeType upgradeType) const { return GetUpgradeLv(ToInt(upgradeType)); }

    // Offline earning and logout time.
    int GetOfflineEarning() const { return userData.offlineEarningSave; }
    void SetOfflineEarning(int gold);
    int GetLogoutTime() const { return userData.loginoutTime; }
    void SetLogoutTime(int time);

    // Device settings.
    int GetSoundState() const { return userEtcInfo.soundState; }
    void SetSoundState(int state);
    int GetMusicState() const { return userEtcInfo.musicState; }
    void SetMusicState(int state);
    int GetVibrateState() const { return userEtcInfo.vibrateState; }
    void SetVibrateState(int state);
    int GetNotificationState() const { return userEtcInfo.notificationState; }
    void SetNotificationState(int state);
    int GetReviewState() const { return userEtcInfo.reviewState; }
    void SetReviewState(int state);
    int GetLoginDay() const { return userEtcInfo.loginDay; }

    // Stage snapshots: one PNG per level, "Snapshot/Snapshot_<level>.sns" in the data folder.
    static constexpr const char* SNAPSHOT_FOLDER = "Snapshot";
    static std::filesystem::path SnapshotPath(int stageNumber);
    // Writes the picture (RGB, no alpha) beside the level's file, then moves it into place, so a
    // failed write never replaces a good snapshot. False, after one error line, when it fails.
    static bool SetStageSnapshot(int stageNumber, const engine::Image& snapshot);
    // Answers once, during the call, with the level's picture, or a blank 1 x 1 one when there is
    // no readable file.
    static void GetStageSnapshot(
        int stageNumber, const std::function<void(std::shared_ptr<engine::Texture>)>& callback);
    static void GetStageSnapshot(
        const std::filesystem::path& path,
        const std::function<void(std::shared_ptr<engine::Texture>)>& callback);
    // The levels with a snapshot file, in ascending order.
    static std::vector<int> SnapshotLevels();

  private:
    void NewPlayer();
    void Repair();
    void LoadGameData(engine::Preferences& store);
    // True when the settings must be stored: there were none, or they were damaged.
    bool LoadEtcInfo(engine::Preferences& store);

    UserData userData;
    UserEtcInfo userEtcInfo;
    bool loaded_ = false;
    int batchDepth_ = 0;
    bool batchPending_ = false;  // a save was held by the open batch
    // Whether this session may write each record (see the class comment).
    bool gameDataWritable_ = false;
    bool etcInfoWritable_ = false;
    std::string savePassPhrase_;
};
