#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/Enums.h"
#include "game/core/SceneSingleton.h"
#include "game/tables/CSVReader.h"

struct ConfigData {
    int EarningGoldMax = 0;
    int EarningAlarmMinAmount = 0;
    int InitGold = 0;
    int DefaultCharacter = 0;
    int DefaultPen = 0;
    int CharacterCost = 0;
    int PenCost = 0;
    std::array<float, 3> StarRatio{0.0f, 0.0f, 0.0f};
    // Multiplier (2..5) -> weight in percent, in the order the rows were read.
    std::vector<std::pair<int, int>> RewardRatio;
};

struct StageData {
    std::string prefab;
    int reward = 0;
    int retryAlarm = 0;
};

struct UpgradeData {
    UpgradeType upgradeType = UpgradeType::Pencil;
    float ability = 0.0f;
    int price = 0;
};

struct CharacterData {
    int shopNo = 0;
    int shopCategory = 0;
    bool premium = false;
    float speedRatio = 0.0f;
    std::string name;
    int price = 0;
};

struct PenData {
    int shopNo = 0;
    std::string name;
    std::string prefabName;
    std::string spriteName;
    std::string penName;
    std::string uiSpriteName;
    std::string uiPenName;
};

// Shown by an objective item of the UI; no table fills it.
struct ObjectiveData {
    std::string objectiveText;
    int objectiveReward = 0;
    int objectiveCurrentCount = 0;
    int objectiveMaxCount = 0;
    bool objectiveDone = false;
};

// What an objective counts, read from the save data: levels cleared (with stars), the star
// total, skins (characters) and pens owned, rewarded videos watched to the end.
enum class ObjectiveKind : std::int32_t { StageClear = 0, Star = 1, Skin = 2, Pen = 3, Video = 4 };

// A row of Table_Objective: reach `target` of `kind` and claim `reward` gold, once.
struct ObjectiveRow {
    int no = 0;
    ObjectiveKind kind = ObjectiveKind::StageClear;
    int target = 0;
    int reward = 0;
};

// The game's tables, read once at start-up, and every lookup made on them.
class DataManager : public SceneSingleton<DataManager> {
  public:
    // Reads the eight tables in order (the objectives may be missing) and calls finish once the
    // last one is built. A malformed table (missing column, a cell that is not the number it must
    // be, a repeated key that must be unique) stops loading: fail gets one message naming the
    // table, the row and the column, and finish is never called.
    void LoadAllTable(std::function<void()> finish,
                      std::function<void(const std::string&)> fail = {});

    // The loaders, in load order: each asks the CSV reader for its table. Tables are built in
    // the order their reads were started, whatever order the answers come in.
    void LoadConfigTable();
    void LoadStageTable();
    void LoadStageOrderTable();
    void LoadStageBoockTable();
    void LoadUpgradeTable();
    void LoadCharacterTable();
    void LoadPenTable();
    // The objectives come last. A data folder without the file loads with no objectives (the
    // table check says so), so that the rest of the game does not depend on them.
    void LoadObjectiveTable();

    int MaxStageCount() const { return maxStageCount; }
    int InitGold() const { return configData.InitGold; }
    int InitCharacter() const { return configData.DefaultCharacter; }
    int InitPen() const { return configData.DefaultPen; }
    int CharacterRoulette() const { return configData.CharacterCost; }
    int PenRoulette() const { return configData.PenCost; }
    int EarningMaxGold() const { return configData.EarningGoldMax; }
    int EarningAlarmMinAmount() const { return configData.EarningAlarmMinAmount; }

    // Lookups; none is nullptr.
    const StageData* GetStageInfo(int stageType, int lv) const;
    int GetStageBundle(int stageType, int lv) const;
    int GetStageBundleFirstStage(int stageType, int lv, int bundle) const;
    int GetStageBookUnlockStar(int lv) const;
    const UpgradeData* GetUpgradeInfo(int upgradeType, int lv) const;
    const CharacterData* GetCharacterInfo(CharacterType characterType) const;
    const PenData* GetPenInfo(PenType penType) const;
    int GetStarCount(float ratio) const;
    // 0 for a star count outside 1..3.
    float GetStartRatio(int starCount) const;
    int GetVideoRewardTimes() const;
    const ObjectiveRow* GetObjectiveInfo(int no) const;
    static std::string_view ObjectiveKindName(ObjectiveKind kind);

    // What a level designer should look at in tables that loaded: one line each, naming the
    // table. Unknown or misspelt and missing configuration keys, an initial character or pen
    // missing from its table, star shares that do not rise, video weights that do not add up
    // to 100, bundles that break the rules of docs/tables.md, and rows of a type nothing looks
    // up. The game runs with all of them; `lifelines tables` prints them.
    std::vector<std::string> CheckTables() const;

    std::vector<std::function<void()>> loadList;
    int loadCount = 0;
    std::function<void()> LoadFinish;

    ConfigData configData;
    std::map<int, StageData> stageDictionary;
    // Stage numbers in the order the stage table listed them (the stage-order builder scans
    // the stages in table order).
    std::vector<int> stageTableOrder;
    std::map<int, std::vector<int>> stageOrderDictionary;
    std::map<int, std::map<int, int>> stageBundleDictionary;
    std::map<int, int> stageUnlockStarDictionary;
    std::map<int, std::map<int, UpgradeData>> upgradeDictionary;
    std::map<CharacterType, CharacterData> characterDictionary;
    std::map<PenType, PenData> penDictionary;
    // In table order; numbers are unique.
    std::vector<ObjectiveRow> objectiveList;
    bool objectiveTableMissing = false;
    int maxStageCount = 0;
    // Unknown and missing keys met while the configuration table was built (see CheckTables).
    std::vector<std::string> configNotes;

  private:
    // A builder fills its part from the rows, or leaves everything as it was and describes the
    // first data error it met.
    using Builder = bool (DataManager::*)(const CSVTable& rows, std::string& error);
    struct TableRead {
        std::string file;
        Builder build = nullptr;
        bool arrived = false;
        std::optional<CSVTable> rows;
        bool optional = false;  // a missing file builds from no rows
    };

    void ReadTable(std::string file, Builder build, bool optional = false);
    void OnTableRead(std::uint64_t generation, std::size_t index, std::optional<CSVTable> rows);
    void BuildArrivedTables();
    void FailLoading(const std::string& message);

    bool BuildConfigTable(const CSVTable& rows, std::string& error);
    bool BuildStageTable(const CSVTable& rows, std::string& error);
    bool BuildStageOrderTable(const CSVTable& rows, std::string& error);
    bool BuildStageBookTable(const CSVTable& rows, std::string& error);
    bool BuildUpgradeTable(const CSVTable& rows, std::string& error);
    bool BuildCharacterTable(const CSVTable& rows, std::string& error);
    bool BuildPenTable(const CSVTable& rows, std::string& error);
    bool BuildObjectiveTable(const CSVTable& rows, std::string& error);

    std::function<void(const std::string&)> LoadFail;
    std::vector<TableRead> m_reads;
    std::size_t m_nextBuild = 0;
    bool m_loadFailed = false;
    std::uint64_t m_loadGeneration = 0;
};
