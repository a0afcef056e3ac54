/*
 * Reads the game's tables through the CSV reader, turns their rows into typed data and answers
 * lookups on it. LoadAllTable starts the reads, OnTableRead parks each answer in m_reads, and
 * BuildArrivedTables builds them in request order, because the stage orders are resolved against
 * the finished stage table. A builder works on local containers and moves them into the members as
 * its last step, so a refused table leaves that table's earlier data in place. m_loadGeneration
 * ties each answer to the load that asked for it. CheckTables reports doubtful content in tables
 * that were accepted.
 */
#include "game/tables/DataManager.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Spelling.h"

namespace {

// A cell's text form: numbers are written back as the shortest text that reads as them again.
std::string TextOf(const CSVValue& value) {
    // The cell is a variant: text passes through unchanged and numbers are written out, so every
    // typed read in RowReader can start from text.
    if (auto* s = std::get_if<std::string>(&value))
        return *s;
    if (auto* i = std::get_if<std::int32_t>(&value))
        return std::to_string(*i);
    // Whatever is neither text nor int32 is taken as float here; std::get throws if the variant
    // holds another alternative.
    return engine::ShortestText(std::get<float>(value));
}

// Reads the cells of one row and describes the first problem as "table: row N (line M),
// column "C": ...". Rows are counted from 1 among the data rows; line M is the file line.
class RowReader {
  public:
    // Keeps references to the row and the error string and a view of the table name, so all three
    // must outlive the reader. The builders create one per row, inside the loop over their rows.
    RowReader(std::string_view table, const CSVTable& rows, std::size_t index, std::string& error)
        : table_(table), row_(rows[index]), index_(index), error_(error) {}

    // Stops at the first absent column in the order given. Builders call this before anything
    // else, which is why they may then dereference Text() for a listed column without testing it.
    bool Has(std::initializer_list<std::string_view> columns) {
        for (std::string_view c : columns)
            if (row_.find(c) == row_.end()) {
                Fail(c, "missing");
                return false;
            }
        return true;
    }

    // A number cell comes back as its text, so a name column holding the integer 7 gives "7"
    // instead of an error.
    std::optional<std::string> Text(std::string_view column) {
        auto it = row_.find(column);
        if (it == row_.end()) {
            Fail(column, "missing");
            return std::nullopt;
        }
        return TextOf(it->second);
    }

    // Test the optional, not the number: a cell holding 0 is a valid result, while nullopt means
    // the error text has already been written and the builder should return false.
    std::optional<int> Int(std::string_view column) {
        auto text = Text(column);
        if (!text)
            return std::nullopt;
        auto v = CSVReader::ParseInt(*text);
        if (!v)
            Fail(column, Quote(*text) + " is not a whole number");
        return v;
    }

    std::optional<float> Float(std::string_view column) {
        auto text = Text(column);
        if (!text)
            return std::nullopt;
        auto v = CSVReader::ParseFloat(*text);
        if (!v)
            Fail(column, Quote(*text) + " is not a number");
        return v;
    }

    // A member name ("corgi") or any whole number ("7", also one no member has: a row the
    // game does not look up yet is kept, and the table check points it out).
    template <typename E>
    std::optional<E> Enum(std::string_view column, std::string_view typeName) {
        auto text = Text(column);
        if (!text)
            return std::nullopt;
        // The name is tried before the number, and a number is cast without asking whether a
        // member has that value.
        if (auto byName = EnumFromName<E>(*text))
            return byName;
        if (auto number = CSVReader::ParseInt(*text))
            return static_cast<E>(*number);
        Fail(column, Quote(*text) + " is not a valid " + std::string(typeName) +
                         " (a member name or a whole number)");
        return std::nullopt;
    }

    void Fail(std::string_view column, const std::string& what) {
        error_ = fmt::format("{}: row {} (line {}), column \"{}\": {}", table_, RowNumber(),
                             RowNumber() + 1, column, what);
    }
    std::size_t RowNumber() const { return index_ + 1; }

  private:
    static std::string Quote(const std::string& s) { return "\"" + s + "\""; }

    std::string_view table_;
    // Refers into the table passed to the constructor; BuildArrivedTables keeps that table in a
    // local for the whole build.
    const CSVRow& row_;
    std::size_t index_;
    std::string& error_;
};

// These names serve both as the file handed to the CSV reader and as the prefix of messages.
constexpr std::string_view CONFIG_TABLE = "Table/Table_Config";
constexpr std::string_view STAGE_TABLE = "Table/Table_Stage";
constexpr std::string_view STAGE_ORDER_TABLE = "Table/Table_StageOrder";
constexpr std::string_view STAGE_BOOK_TABLE = "Table/Table_StageBook";
constexpr std::string_view UPGRADE_TABLE = "Table/Table_Upgrade";
constexpr std::string_view CHARACTER_TABLE = "Table/Table_Character";
constexpr std::string_view PEN_TABLE = "Table/Table_Pen";
constexpr std::string_view OBJECTIVE_TABLE = "Table/Table_Objective";

// Used in both directions: BuildObjectiveTable looks up the kind by name, ObjectiveKindName the
// name by kind. A kind without an entry here is refused in the table and has an empty name. The
// error text in BuildObjectiveTable lists the names separately and must be kept in step.
constexpr std::pair<std::string_view, ObjectiveKind> OBJECTIVE_KINDS[] = {
    {"StageClear", ObjectiveKind::StageClear},
    {"Star", ObjectiveKind::Star},
    {"Skin", ObjectiveKind::Skin},
    {"Pen", ObjectiveKind::Pen},
    {"Video", ObjectiveKind::Video}};

}  // namespace

// ---- Loading ---------------------------------------------------------------------------------

void DataManager::LoadAllTable(std::function<void()> finish,
                               std::function<void(const std::string&)> fail) {
    ++m_loadGeneration;  // answers to an earlier load are ignored
    LoadFinish = std::move(finish);
    LoadFail = std::move(fail);
    // ReadTable uses the size of m_reads as the index of the new read and m_nextBuild walks the
    // same indexes, so both restart together before any loader runs.
    m_reads.clear();
    m_nextBuild = 0;
    m_loadFailed = false;

    loadList.clear();
    loadList.push_back([this] { LoadConfigTable(); });
    loadList.push_back([this] { LoadStageTable(); });
    // Must stay behind the stage table: its builder translates template names through
    // stageDictionary and stageTableOrder.
    loadList.push_back([this] { LoadStageOrderTable(); });
    loadList.push_back([this] { LoadStageBoockTable(); });
    loadList.push_back([this] { LoadUpgradeTable(); });
    loadList.push_back([this] { LoadCharacterTable(); });
    loadList.push_back([this] { LoadPenTable(); });
    loadList.push_back([this] { LoadObjectiveTable(); });
    // Set before the first loader runs, since a read answered at once is built, and counted down,
    // inside that loader's call.
    loadCount = static_cast<int>(loadList.size());

    // Lets the loop notice that a callback run by a loader has destroyed this manager.
    engine::Ref<DataManager> self(this);
    const std::uint64_t generation = m_loadGeneration;
    // The loop runs over a copy because a callback may call LoadAllTable again, which clears
    // loadList and would destroy the function being run and invalidate the iteration.
    const std::vector<std::function<void()>> loaders = loadList;
    for (const auto& loader : loaders) {
        // A read answered at once may already have failed the load (or a callback replaced it).
        if (!self || m_loadFailed || generation != m_loadGeneration)
            break;
        loader();
    }
}

void DataManager::LoadConfigTable() {
    ReadTable(std::string(CONFIG_TABLE), &DataManager::BuildConfigTable);
}
void DataManager::LoadStageTable() {
    ReadTable(std::string(STAGE_TABLE), &DataManager::BuildStageTable);
}
void DataManager::LoadStageOrderTable() {
    ReadTable(std::string(STAGE_ORDER_TABLE), &DataManager::BuildStageOrderTable);
}
void DataManager::LoadStageBoockTable() {
    ReadTable(std::string(STAGE_BOOK_TABLE), &DataManager::BuildStageBookTable);
}
void DataManager::LoadUpgradeTable() {
    ReadTable(std::string(UPGRADE_TABLE), &DataManager::BuildUpgradeTable);
}
void DataManager::LoadCharacterTable() {
    ReadTable(std::string(CHARACTER_TABLE), &DataManager::BuildCharacterTable);
}
void DataManager::LoadPenTable() {
    ReadTable(std::string(PEN_TABLE), &DataManager::BuildPenTable);
}

void DataManager::LoadObjectiveTable() {
    // The last argument marks the table as optional, both for the reader and for
    // BuildArrivedTables, which then builds from no rows if the file is absent.
    ReadTable(std::string(OBJECTIVE_TABLE), &DataManager::BuildObjectiveTable, true);
}

void DataManager::ReadTable(std::string file, Builder build, bool optional) {
    // The slot is stored before the reader is asked, because the answer may come before ReadNew
    // returns. The callback carries the index and not a pointer, as later reads can make the
    // vector reallocate.
    const std::size_t index = m_reads.size();
    m_reads.push_back({file, build, false, std::nullopt, optional});
    CSVReader* reader = CSVReader::instance();
    // Without a reader the load fails even for an optional table; optional covers a missing file,
    // not a missing reader.
    if (!reader) {
        FailLoading(file + ": the CSV reader is not available");
        return;
    }
    engine::Ref<DataManager> self(this);
    const std::uint64_t generation = m_loadGeneration;
    reader->ReadNew(
        file,
        [self, generation, index](std::optional<CSVTable> rows) {
            if (DataManager* manager = self.get())
                manager->OnTableRead(generation, index, std::move(rows));
        },
        optional);
}

void DataManager::OnTableRead(std::uint64_t generation, std::size_t index,
                              std::optional<CSVTable> rows) {
    // Drops answers that belong to a replaced load, whose index would now point at a read of the
    // new one, and answers that come after the load has failed.
    if (generation != m_loadGeneration || m_loadFailed)
        return;
    // A second answer to the same read is ignored, so a table that was already built is not
    // replaced by it.
    if (index >= m_reads.size() || m_reads[index].arrived)
        return;
    m_reads[index].arrived = true;
    // Empty rows with arrived set mean that the file could not be read; BuildArrivedTables decides
    // whether that is an error.
    m_reads[index].rows = std::move(rows);
    BuildArrivedTables();
}

// Builds as far as the answers reach without a gap. If reads 0, 2 and 1 are answered in that
// order, the first answer builds table 0, the second waits, and the third builds tables 1 and 2 in
// one go. The failure flag and the generation are tested again on each pass because finish may
// have started another load.
void DataManager::BuildArrivedTables() {
    const std::uint64_t generation = m_loadGeneration;
    while (!m_loadFailed && generation == m_loadGeneration && m_nextBuild < m_reads.size() &&
           m_reads[m_nextBuild].arrived) {
        TableRead& read = m_reads[m_nextBuild];
        // An absent optional file is replaced by a table without rows, so the builder still runs
        // and clears objectives left from an earlier load. The flag lets CheckTables tell a
        // missing file from an empty one. It is set for whichever read is optional, so a second
        // optional table would need a flag of its own.
        if (!read.rows && read.optional) {
            objectiveTableMissing = true;
            read.rows = CSVTable{};
        } else if (read.build == &DataManager::BuildObjectiveTable) {
            objectiveTableMissing = false;
        }
        if (!read.rows) {
            FailLoading(read.file + ": the table file is missing or cannot be read (" + read.file +
                        ".csv)");
            return;
        }
        // Taking the rows out of the slot frees the raw cells as soon as the table is built, and
        // keeps them alive in a local while the row readers refer to them.
        const CSVTable rows = std::move(*read.rows);
        read.rows.reset();
        std::string error;
        if (!(this->*read.build)(rows, error)) {
            FailLoading(error);
            return;
        }
        // Advanced before finish is called: finish may start a new load that resets m_nextBuild to
        // 0, and an increment after that would skip its first table.
        ++m_nextBuild;
        // The count falls even when no finish action was given. It reaches 0 after the last table
        // of a full load, so finish sees all tables built.
        if (--loadCount == 0 && LoadFinish) {
            auto finish = LoadFinish;  // the action may start a new load
            finish();
        }
    }
}

// The flag is set before the callback runs. If the callback starts a new load, LoadAllTable clears
// the flag, and setting it afterwards would stop that new load. Quitting silences the log line,
// but the callback is still called.
void DataManager::FailLoading(const std::string& message) {
    m_loadFailed = true;
    // A load cut short by the app quitting (its reader gone with the scene) is no error.
    if (!engine::Application::isQuitting())
        engine::log::Error("{}", message);
    if (LoadFail) {
        // Called through a copy, since a new load started by the callback assigns LoadFail while
        // it is running.
        auto fail = LoadFail;
        fail(message);
    }
}

// ---- Builders --------------------------------------------------------------------------------

namespace {

// Maps a key in the Type column to the field it fills; the names can differ, as InitCharacter
// fills DefaultCharacter. ConfigKeys collects its list from this table and the two below, so a key
// added here is also covered by the missing-key notes.
const std::pair<std::string_view, int ConfigData::*> INT_KEYS[] = {
    {"EarningGoldMax", &ConfigData::EarningGoldMax},
    {"EarningAlarmMinAmount", &ConfigData::EarningAlarmMinAmount},
    {"InitGold", &ConfigData::InitGold},
    {"InitCharacter", &ConfigData::DefaultCharacter},
    {"InitPen", &ConfigData::DefaultPen},
    {"CharacterCost", &ConfigData::CharacterCost},
    {"PenCost", &ConfigData::PenCost},
};
// The number is the slot in StarRatio: the share for n stars is kept at n - 1.
const std::pair<std::string_view, int> STAR_KEYS[] = {
    {"StarRatio_1", 0}, {"StarRatio_2", 1}, {"StarRatio_3", 2}};
// The number is the reward multiplier, stored with its weight in RewardRatio.
const std::pair<std::string_view, int> REWARD_KEYS[] = {
    {"VideoRewardX2", 2}, {"VideoRewardX3", 3}, {"VideoRewardX4", 4}, {"VideoRewardX5", 5}};

// Every key the configuration table should hold, in the order the docs list them.
const std::vector<std::string_view>& ConfigKeys() {
    // Collected once, on the first call. The views point at string literals, so they stay valid
    // for the whole run of the program.
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> k;
        for (auto& [key, field] : INT_KEYS)
            k.push_back(key);
        for (auto& [key, slot] : STAR_KEYS)
            k.push_back(key);
        for (auto& [key, times] : REWARD_KEYS)
            k.push_back(key);
        return k;
    }();
    return keys;
}

std::string UnknownConfigKey(const std::string& type, std::size_t index) {
    std::string line = fmt::format("{}: row {} (line {}): unknown key \"{}\", ignored",
                                   CONFIG_TABLE, index + 1, index + 2, type);
    std::vector<std::string> known(ConfigKeys().begin(), ConfigKeys().end());
    line += engine::DidYouMean(type, known);
    return line;
}

}  // namespace

// Each row is a key and a value, matched against the three key tables in turn. An unknown key
// becomes a note and its value is not parsed, so it cannot stop the load. For a repeated integer
// or star key the later row wins; a repeated reward key is refused, because it would add a second
// entry to RewardRatio.
bool DataManager::BuildConfigTable(const CSVTable& rows, std::string& error) {
    ConfigData config;
    std::map<int, std::size_t> rewardRow;  // multiplier -> row number that set it
    std::vector<std::string> notes;
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowReader r(CONFIG_TABLE, rows, i, error);
        if (!r.Has({"Type", "Value"}))
            return false;
        const std::string type = *r.Text("Type");
        bool handled = false;
        for (auto& [key, field] : INT_KEYS)
            if (type == key) {
                auto v = r.Int("Value");
                if (!v)
                    return false;
                config.*field = *v;
                handled = true;
            }
        for (auto& [key, slot] : STAR_KEYS)
            if (!handled && type == key) {
                auto v = r.Float("Value");
                if (!v)
                    return false;
                config.StarRatio[static_cast<std::size_t>(slot)] = *v;
                handled = true;
            }
        for (auto& [key, times] : REWARD_KEYS)
            if (!handled && type == key) {
                // With VideoRewardX2 in rows 3 and 9, the message is raised at row 9 and names row
                // 3 as the first.
                if (auto first = rewardRow.find(times); first != rewardRow.end()) {
                    r.Fail("Type", fmt::format("\"{}\" is repeated (first in row {})", type,
                                               first->second));
                    return false;
                }
                auto v = r.Int("Value");
                if (!v)
                    return false;
                // GetVideoRewardTimes compares its draw with a running sum of the weights, which
                // works only if that sum does not fall from one entry to the next.
                if (*v < 0) {
                    r.Fail("Value", fmt::format("the weight {} is negative", *v));
                    return false;
                }
                config.RewardRatio.emplace_back(times, *v);
                rewardRow[times] = r.RowNumber();
                handled = true;
            }
        // Stores the view from the key list and not one of the local type string, which is gone
        // when this row is done.
        for (std::string_view key : ConfigKeys())
            if (type == key)
                seen.insert(key);
        if (!handled)
            notes.push_back(UnknownConfigKey(type, i));
    }
    // A missing integer or star key keeps the 0 from ConfigData; a missing reward key has no entry
    // in RewardRatio, which amounts to a weight of 0.
    for (std::string_view key : ConfigKeys())
        if (!seen.contains(key))
            notes.push_back(fmt::format("{}: no \"{}\" row (0 is used)", CONFIG_TABLE, key));
    // Reached once every row has been accepted, so the settings and their notes describe the same
    // table.
    configData = std::move(config);
    configNotes = std::move(notes);
    return true;
}

// A repeated stage number is logged and skipped, so the first row wins and loading goes on. Each
// number therefore appears once in stageTableOrder and has an entry in stageDictionary, which the
// stage-order builder relies on when it calls at().
bool DataManager::BuildStageTable(const CSVTable& rows, std::string& error) {
    std::map<int, StageData> stages;
    std::vector<int> order;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowReader r(STAGE_TABLE, rows, i, error);
        if (!r.Has({"No", "Prefab", "Reward", "RetryAlarm"}))
            return false;
        auto number = r.Int("No");
        if (!number)
            return false;
        StageData stage;
        stage.prefab = *r.Text("Prefab");
        auto reward = r.Int("Reward");
        if (!reward)
            return false;
        auto retryAlarm = r.Int("RetryAlarm");
        if (!retryAlarm)
            return false;
        stage.reward = *reward;
        stage.retryAlarm = *retryAlarm;
        // Comes after the number cells are parsed, so a malformed number stops the load even in a
        // row that would be skipped as a duplicate.
        if (stages.contains(*number)) {
            engine::log::Error("Already contains stage number : {}", *number);
            continue;
        }
        stages.emplace(*number, std::move(stage));
        order.push_back(*number);
    }
    stageDictionary = std::move(stages);
    stageTableOrder = std::move(order);
    return true;
}

// Each row offers one stage to order 0 (TypeA) and one to order 1 (TypeB), by template name. A
// level is a position in the resulting list and not a row number: if the second of three TypeA
// names is unknown, the third row's stage becomes level 2. Unknown and repeated names are logged
// and skipped; a missing column or a malformed bundle number stops the load.
bool DataManager::BuildStageOrderTable(const CSVTable& rows, std::string& error) {
    std::map<int, std::vector<int>> orders;
    std::map<int, std::map<int, int>> bundles;
    // operator[] creates an empty entry for each stage type, so a type without stages is present
    // with no levels.
    for (int t = 0; t < EnumCount<StageType>(); ++t) {
        orders[t];
        bundles[t];
    }
    // Scanning the stages in table order, a later stage with the same template name wins.
    std::unordered_map<std::string, int> numberOfPrefab;
    for (int number : stageTableOrder)
        numberOfPrefab[stageDictionary.at(number).prefab] = number;
    // 0 stands for an unknown template, so a stage whose No is 0 cannot be placed in an order.
    auto numberOf = [&](const std::string& prefab) {
        auto it = numberOfPrefab.find(prefab);
        return it == numberOfPrefab.end() ? 0 : it->second;
    };

    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowReader r(STAGE_ORDER_TABLE, rows, i, error);
        if (!r.Has({"TypeA", "TypeB", "BundleA", "BundleB"}))
            return false;
        const std::string a = *r.Text("TypeA");
        const std::string b = *r.Text("TypeB");
        auto bundleA = r.Int("BundleA");
        if (!bundleA)
            return false;
        auto bundleB = r.Int("BundleB");
        if (!bundleB)
            return false;

        // Pairs each name with its bundle so both halves of the row go through the same checks;
        // the index t is also the order's key.
        const std::pair<const std::string*, int> halves[] = {{&a, *bundleA}, {&b, *bundleB}};
        for (int t = 0; t < 2; ++t) {
            const std::string& prefab = *halves[t].first;
            const char* letter = t == 0 ? "A" : "B";
            std::vector<int>& list = orders[t];
            int number = numberOf(prefab);
            if (number == 0) {
                // The logged index counts rows from 0, while RowReader's messages count from 1.
                engine::log::Error("Stage type{} error : {}", letter, i);
            } else if (std::find(list.begin(), list.end(), number) != list.end()) {
                engine::log::Error("Already contains stage type{} : {}", letter, prefab);
            } else {
                list.push_back(number);
                // The size after the push is the stage's level, counted from 1, so the bundle map
                // and the list stay aligned even when rows are skipped.
                bundles[t][static_cast<int>(list.size())] = halves[t].second;
            }
        }
    }
    stageOrderDictionary = std::move(orders);
    stageBundleDictionary = std::move(bundles);
    // Counts the rows of the table, including those whose names were skipped, so it can be larger
    // than either list.
    maxStageCount = static_cast<int>(rows.size());
    return true;
}

// A repeated book number stops the load, unlike a repeated stage number. Book numbers count from
// 0, as GetStageBookUnlockStar derives them from the level.
bool DataManager::BuildStageBookTable(const CSVTable& rows, std::string& error) {
    std::map<int, int> unlock;
    std::map<int, std::size_t> bookRow;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowReader r(STAGE_BOOK_TABLE, rows, i, error);
        if (!r.Has({"No", "UnlockStar"}))
            return false;
        auto number = r.Int("No");
        if (!number)
            return false;
        auto stars = r.Int("UnlockStar");
        if (!stars)
            return false;
        if (auto first = bookRow.find(*number); first != bookRow.end()) {
            r.Fail("No",
                   fmt::format("book {} is repeated (first in row {})", *number, first->second));
            return false;
        }
        unlock[*number] = *stars;
        bookRow[*number] = r.RowNumber();
    }
    stageUnlockStarDictionary = std::move(unlock);
    return true;
}

// Files the rows by type and then by No, so the same No may appear under several types. Within one
// type the first row wins and a later one is logged and skipped.
bool DataManager::BuildUpgradeTable(const CSVTable& rows, std::string& error) {
    std::map<int, std::map<int, UpgradeData>> upgrades;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowReader r(UPGRADE_TABLE, rows, i, error);
        if (!r.Has({"No", "Type", "Ability", "Price"}))
            return false;
        auto number = r.Int("No");
        if (!number)
            return false;
        auto type = r.Enum<UpgradeType>("Type", "UpgradeType");
        if (!type)
            return false;
        auto ability = r.Float("Ability");
        if (!ability)
            return false;
        auto price = r.Int("Price");
        if (!price)
            return false;
        // Keyed by the plain integer, which also keeps rows whose type number has no member;
        // CheckTables lists those.
        auto& levels = upgrades[ToInt(*type)];
        if (levels.contains(*number)) {
            engine::log::Error("Already contains upgrade type : [{}] - number : [{}]",
                               EnumName(*type), *number);
            continue;
        }
        levels.emplace(*number, UpgradeData{*type, *ability, *price});
    }
    upgradeDictionary = std::move(upgrades);
    return true;
}

// All number cells are parsed before the duplicate check, so a malformed row stops the load even
// if its type is already known. A well-formed repeat is logged and the first row stays.
bool DataManager::BuildCharacterTable(const CSVTable& rows, std::string& error) {
    std::map<CharacterType, CharacterData> characters;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowReader r(CHARACTER_TABLE, rows, i, error);
        if (!r.Has({"Type", "ShopNo", "ShopCategory", "Premium", "SpeedRatio", "Name", "Price"}))
            return false;
        auto type = r.Enum<CharacterType>("Type", "CharacterType");
        if (!type)
            return false;
        CharacterData c;
        auto shopNo = r.Int("ShopNo");
        if (!shopNo)
            return false;
        auto shopCategory = r.Int("ShopCategory");
        if (!shopCategory)
            return false;
        auto premium = r.Int("Premium");
        if (!premium)
            return false;
        auto speedRatio = r.Float("SpeedRatio");
        if (!speedRatio)
            return false;
        auto price = r.Int("Price");
        if (!price)
            return false;
        c.shopNo = *shopNo;
        c.shopCategory = *shopCategory;
        // Just the value 1 makes a character premium; 0, 2 or any other whole number gives false.
        c.premium = *premium == 1;
        c.speedRatio = *speedRatio;
        c.name = *r.Text("Name");
        c.price = *price;
        if (characters.contains(*type)) {
            engine::log::Error("Check Table : Table_Character");
            continue;
        }
        characters.emplace(*type, std::move(c));
    }
    characterDictionary = std::move(characters);
    return true;
}

// Type and ShopNo are the cells that can be malformed here; the name columns are taken over as
// text, even when empty. As with characters, the first row of a type wins.
bool DataManager::BuildPenTable(const CSVTable& rows, std::string& error) {
    std::map<PenType, PenData> pens;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowReader r(PEN_TABLE, rows, i, error);
        if (!r.Has({"Type", "ShopNo", "Name", "LinePrefab", "SpriteName", "PenName", "UISpriteName",
                    "UIPenName"}))
            return false;
        auto type = r.Enum<PenType>("Type", "PenType");
        if (!type)
            return false;
        auto shopNo = r.Int("ShopNo");
        if (!shopNo)
            return false;
        PenData p;
        p.shopNo = *shopNo;
        p.name = *r.Text("Name");
        p.prefabName = *r.Text("LinePrefab");
        p.spriteName = *r.Text("SpriteName");
        p.penName = *r.Text("PenName");
        p.uiSpriteName = *r.Text("UISpriteName");
        p.uiPenName = *r.Text("UIPenName");
        if (pens.contains(*type)) {
            engine::log::Error("Check Table : Table_Pen");
            continue;
        }
        pens.emplace(*type, std::move(p));
    }
    penDictionary = std::move(pens);
    return true;
}

// ---- Lookups ---------------------------------------------------------------------------------

const StageData* DataManager::GetStageInfo(int stageType, int lv) const {
    // Levels count from 1, so level 1 is element 0 of the list. The result points into
    // stageDictionary and must not be kept across a reload, which replaces that map.
    auto order = stageOrderDictionary.find(stageType);
    if (order == stageOrderDictionary.end())
        return nullptr;
    if (lv < 1 || lv > static_cast<int>(order->second.size()))
        return nullptr;
    auto stage = stageDictionary.find(order->second[static_cast<std::size_t>(lv - 1)]);
    return stage == stageDictionary.end() ? nullptr : &stage->second;
}

// Gives -1 for an unknown order or level, so a caller can tell that case from a bundle read from
// the table.
int DataManager::GetStageBundle(int stageType, int lv) const {
    auto bundles = stageBundleDictionary.find(stageType);
    if (bundles == stageBundleDictionary.end())
        return -1;
    auto it = bundles->second.find(lv);
    return it == bundles->second.end() ? -1 : it->second;
}

// Steps back while the level before has the same bundle. With bundles 1, 1, 2, 2, 2 for levels 1
// to 5, level 5 gives 3. The bundle is looked up from the level, so the third argument has no
// effect. An unknown order or level returns lv unchanged.
int DataManager::GetStageBundleFirstStage(int stageType, int lv, int /*bundle*/) const {
    auto bundles = stageBundleDictionary.find(stageType);
    if (bundles == stageBundleDictionary.end())
        return lv;
    const auto& levels = bundles->second;
    auto it = levels.find(lv);
    if (it == levels.end())
        return lv;
    const int bundle = it->second;
    // The walk ends at level 1 at the latest, because the map has no entry for level 0.
    for (auto prev = levels.find(lv - 1); prev != levels.end() && prev->second == bundle;
         prev = levels.find(lv - 1))
        --lv;
    return lv;
}

int DataManager::GetStageBookUnlockStar(int lv) const {
    // Ten levels make a book: levels 1 to 10 are book 0 and level 11 starts book 1. The test for
    // lv <= 0 keeps low values in book 0, where -9 would otherwise give -1.
    const int book = lv <= 0 ? 0 : (lv - 1) / 10;
    auto it = stageUnlockStarDictionary.find(book);
    // A book without a row needs 0 stars.
    return it == stageUnlockStarDictionary.end() ? 0 : it->second;
}

// lv is matched against the No column and not a position, so a number left out of the table gives
// nullptr. The pointer is good until the upgrade table is built again.
const UpgradeData* DataManager::GetUpgradeInfo(int upgradeType, int lv) const {
    auto type = upgradeDictionary.find(upgradeType);
    if (type == upgradeDictionary.end())
        return nullptr;
    auto it = type->second.find(lv);
    return it == type->second.end() ? nullptr : &it->second;
}

const CharacterData* DataManager::GetCharacterInfo(CharacterType characterType) const {
    auto it = characterDictionary.find(characterType);
    return it == characterDictionary.end() ? nullptr : &it->second;
}

const PenData* DataManager::GetPenInfo(PenType penType) const {
    auto it = penDictionary.find(penType);
    return it == penDictionary.end() ? nullptr : &it->second;
}

// Tests the highest share first, and a share counts as reached when it is equaled. With shares
// 0.3, 0.6 and 0.9, a ratio of 0.6 gives 2 stars and 0.59 gives 1.
int DataManager::GetStarCount(float ratio) const {
    const auto& s = configData.StarRatio;
    if (ratio >= s[2])
        return 3;
    if (ratio >= s[1])
        return 2;
    if (ratio >= s[0])
        return 1;
    return 0;
}

// The reverse of GetStarCount: the lowest ratio that earns the given number of stars, provided the
// shares rise.
float DataManager::GetStartRatio(int starCount) const {
    if (starCount < 1 || starCount > 3)
        return 0.0f;
    return configData.StarRatio[static_cast<std::size_t>(starCount - 1)];
}

// Returns the first multiplier whose running sum of weights exceeds the draw. With weights 50, 30
// and 20 the sums are 50, 80 and 100, so a draw of 65 takes the second entry. If the sums stay at
// or below the draw, the result is 2.
int DataManager::GetVideoRewardTimes() const {
    const int r = engine::Random::Global().Range(0, 100);
    std::int64_t sum = 0;  // weights are at least 0 (refused otherwise), but may be large
    for (const auto& [times, weight] : configData.RewardRatio) {
        sum += weight;
        if (r < sum)
            return times;
    }
    return 2;
}

// Stricter than the stage, character and pen tables: a repeated number stops the load instead of
// being skipped. A table without rows is accepted and leaves the list empty.
bool DataManager::BuildObjectiveTable(const CSVTable& rows, std::string& error) {
    std::vector<ObjectiveRow> objectives;
    std::map<int, std::size_t> firstRow;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RowReader r(OBJECTIVE_TABLE, rows, i, error);
        if (!r.Has({"No", "Kind", "Target", "Reward"}))
            return false;
        auto number = r.Int("No");
        if (!number)
            return false;
        auto kindText = r.Text("Kind");
        // The kind must match a name exactly, including case; a number is not accepted here,
        // unlike in the columns read with RowReader::Enum.
        const auto* kind = std::find_if(std::begin(OBJECTIVE_KINDS), std::end(OBJECTIVE_KINDS),
                                        [&](const auto& k) { return k.first == *kindText; });
        if (kind == std::end(OBJECTIVE_KINDS)) {
            r.Fail("Kind", "\"" + *kindText +
                               "\" is not a kind of objective (StageClear, Star, Skin, Pen, "
                               "Video)");
            return false;
        }
        auto target = r.Int("Target");
        if (!target)
            return false;
        if (*target < 1) {
            r.Fail("Target", fmt::format("must be at least 1 (is {})", *target));
            return false;
        }
        auto reward = r.Int("Reward");
        if (!reward)
            return false;
        if (*reward < 0) {
            r.Fail("Reward", fmt::format("must not be below 0 (is {})", *reward));
            return false;
        }
        if (auto first = firstRow.find(*number); first != firstRow.end()) {
            r.Fail("No", fmt::format("objective {} is repeated (first in row {})", *number,
                                     first->second));
            return false;
        }
        firstRow[*number] = r.RowNumber();
        objectives.push_back({*number, kind->second, *target, *reward});
    }
    objectiveList = std::move(objectives);
    return true;
}

// Rows stay in table order, so this scans the list; numbers are unique, so the first match is the
// sole one. The pointer refers into objectiveList and ends with the next build of that table.
const ObjectiveRow* DataManager::GetObjectiveInfo(int no) const {
    for (const ObjectiveRow& row : objectiveList)
        if (row.no == no)
            return &row;
    return nullptr;
}

// The view points at a string literal and can be kept; a value without an entry in OBJECTIVE_KINDS
// gives an empty view.
std::string_view DataManager::ObjectiveKindName(ObjectiveKind kind) {
    for (const auto& [name, k] : OBJECTIVE_KINDS)
        if (k == kind)
            return name;
    return {};
}

// ---- Checks ----------------------------------------------------------------------------------

std::vector<std::string> DataManager::CheckTables() const {
    // Starts from a copy of the notes made while the configuration was built, since the unknown
    // keys are not stored anywhere else.
    std::vector<std::string> out = configNotes;
    const ConfigData& c = configData;
    if (objectiveTableMissing)
        out.push_back(
            fmt::format("{}: the table is missing; the game has no objectives", OBJECTIVE_TABLE));
    else if (objectiveList.empty())
        out.push_back(
            fmt::format("{}: the table has no rows; the game has no objectives", OBJECTIVE_TABLE));

    // A missing InitCharacter row leaves 0, which is checked like a value from the table.
    if (!characterDictionary.contains(static_cast<CharacterType>(c.DefaultCharacter)))
        out.push_back(fmt::format("{}: InitCharacter {} is not in {}", CONFIG_TABLE,
                                  c.DefaultCharacter, CHARACTER_TABLE));
    if (!penDictionary.contains(static_cast<PenType>(c.DefaultPen)))
        out.push_back(
            fmt::format("{}: InitPen {} is not in {}", CONFIG_TABLE, c.DefaultPen, PEN_TABLE));

    const auto& s = c.StarRatio;
    // Negating the whole condition also reports equal shares: 0.3, 0.3 and 0.9 do not rise.
    if (!(s[0] < s[1] && s[1] < s[2]))
        out.push_back(fmt::format("{}: the star shares {} / {} / {} do not rise", CONFIG_TABLE,
                                  TextOf(s[0]), TextOf(s[1]), TextOf(s[2])));

    // Summed in 64 bits because a few weights near the int limit would overflow an int.
    std::int64_t weights = 0;
    for (auto [times, weight] : c.RewardRatio)
        weights += weight;
    // For example, weights adding up to 90 leave draws from 90 upwards to the fallback of 2 in
    // GetVideoRewardTimes.
    if (weights != 100)
        out.push_back(fmt::format("{}: the video reward weights add up to {}, not 100{}",
                                  CONFIG_TABLE, weights,
                                  weights < 100 ? " (the rest goes to x2)" : ""));

    // Bundles: runs of levels with one number, numbered up by one, 1 to 4 levels, inside a book.
    for (const auto& [type, levels] : stageBundleDictionary) {
        const char* order = type == 0 ? "A" : "B";
        int previous = 0;
        int length = 0;
        // The map yields levels in rising order from 1 without gaps, so the previous entry is the
        // level before. previous holds its bundle and length the size of the current run. Bundles
        // 1, 1, 2, 4 give one remark, at level 4: bundle 4 follows bundle 2.
        for (const auto& level : levels) {
            // Named copies, not a structured binding: a lambda below uses them.
            const int lv = level.first;
            const int bundle = level.second;
            auto at = [&](const std::string& what) {
                out.push_back(
                    fmt::format("{}: order {}, level {}: {}", STAGE_ORDER_TABLE, order, lv, what));
            };
            if (lv > 1 && bundle == previous) {
                // Compared with 5 and not with "more than 4", so an overlong bundle is reported
                // once and not again for each further level.
                if (++length == 5)
                    at(fmt::format("bundle {} is longer than 4 levels", bundle));
                // Compares the books of this level and the one before, by the same division as
                // GetStageBookUnlockStar. At level 11 that is 1 against 0, so a bundle holding
                // levels 10 and 11 is reported.
                if ((lv - 1) / 10 != (lv - 2) / 10)
                    at(fmt::format("bundle {} crosses from book {} into book {}", bundle,
                                   (lv - 2) / 10, (lv - 1) / 10));
            } else {
                // Level 1 has nothing before it, so the first bundle may start at any number.
                if (lv > 1 && bundle != previous + 1)
                    at(fmt::format("bundle {} follows bundle {} (numbers rise by one)", bundle,
                                   previous));
                length = 1;
            }
            previous = bundle;
        }
    }

    // An empty EnumName marks a number without a member, which RowReader::Enum lets through; the
    // same test serves characters and pens below.
    for (const auto& [type, levels] : upgradeDictionary)
        if (EnumName(static_cast<UpgradeType>(type)).empty())
            out.push_back(
                fmt::format("{}: {} row(s) of type {} are kept, but nothing looks them up",
                            UPGRADE_TABLE, levels.size(), type));
    for (const auto& [type, d] : characterDictionary)
        if (EnumName(type).empty())
            out.push_back(
                fmt::format("{}: the row of type {} (\"{}\") is kept, but nothing looks "
                            "it up",
                            CHARACTER_TABLE, ToInt(type), d.name));
    for (const auto& [type, d] : penDictionary)
        if (EnumName(type).empty())
            out.push_back(
                fmt::format("{}: the row of type {} (\"{}\") is kept, but nothing looks "
                            "it up",
                            PEN_TABLE, ToInt(type), d.name));
    return out;
}
