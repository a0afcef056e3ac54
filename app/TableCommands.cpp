/*
 * Turns the game's table data into JSON, either one CSV file or the whole set the table manager
 * builds. Registration only stores a closure in `chosen`; the work happens when that closure is
 * called, after the options have been parsed. Both runners check their input first, then hold a
 * ToolLog while the game's own reader works, and end in PrintJson or Refuse. A single file goes
 * from raw bytes to decoded text, to rows, to JSON. The full set needs a live scene whose frames
 * are run until loading reports success or failure, and its results are copied out before that
 * scene is destroyed.
 */
#include "app/TableCommands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/CommandExit.h"
#include "engine/core/FloatText.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/services/RawFileSource.h"
#include "game/tables/CSVReader.h"
#include "game/tables/DataManager.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Floats take their own route because plain widening shows the rounding: 0.1f cast to double would
// print as 0.10000000149011612.
Json ValueJson(const CSVValue& value) {
    if (auto* i = std::get_if<std::int32_t>(&value))
        return Json(*i);
    if (auto* f = std::get_if<float>(&value))
        return engine::ShortestDouble(*f);
    // std::get throws when the variant holds another type, so a new kind of cell value needs its
    // own branch above this line.
    return Json(std::get<std::string>(value));
}

int RunCsv(const std::string& file) {
    ToolLog log("csv");
    std::error_code ec;
    // With an error_code the file queries do not throw; a path that cannot be examined comes back
    // false and ends in the refusal.
    if (!fs::exists(file, ec))
        Refuse("csv", "no file " + file);
    if (!fs::is_regular_file(file, ec))
        Refuse("csv", file + " is not a file");
    // Binary mode keeps line ends and multi-byte characters exactly as stored, since the decoder
    // works on raw bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Refuse("csv", "cannot open " + file);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad())
        Refuse("csv", "cannot read " + file);

    DecodedText decoded = CSVReader::DecodeBytes(bytes);
    if (!CSVReader::ReportDecoding(decoded, file)) {
        // The lines collected so far are taken and dropped, because the refusal below already
        // carries the decoder's error.
        log.Take();
        Refuse("csv", file + ": " + decoded.error);
    }
    TableEnd end;
    CSVTable rows = CSVReader::ParseData(decoded.text, &end);
    CSVReader::ReportEnd(end, file);

    std::vector<std::string> columns;
    // Rows are looked up by column name and do not keep the header's order or its repeats, so the
    // header is split again here. With fewer than two lines `columns` stays empty and prints as an
    // empty array.
    if (auto lines = CSVReader::SplitLines(decoded.text); lines.size() >= 2)
        for (std::string_view c : CSVReader::SplitFields(lines[0]))
            columns.emplace_back(c);
    // Each column once, where it first appears (a row holds the last cell of a repeated name).
    std::vector<const std::string*> unique;
    {
        // Both `seen` and `unique` refer to strings inside `columns`, so that vector must not
        // change while they are in use. A header of a,b,a leaves `columns` with three entries and
        // `unique` with two, a and b.
        std::set<std::string_view> seen;
        for (const std::string& c : columns)
            if (seen.insert(c).second)
                unique.push_back(&c);
    }

    Json j;
    j["file"] = file;
    j["encoding"] = decoded.utf8Mark ? "UTF-8" : "EUC-KR";
    j["replacedSequences"] = decoded.invalidSequences;
    j["text"] = decoded.text;
    j["columns"] = columns;
    Json out = Json::array();
    for (const CSVRow& row : rows) {
        // Filled as a plain list of pairs: the keys are distinct already, and the ordered
        // object's own insertion searches its keys, which is quadratic in the columns.
        Json o = Json::object();
        auto& pairs = o.get_ref<Json::object_t&>();
        pairs.reserve(row.size());
        // Going through `unique` gives each object its keys in header order. A column the row does
        // not hold is left out, so an object may have fewer keys than there are columns.
        for (const std::string* c : unique)
            if (auto it = row.find(*c); it != row.end())
                pairs.Container::emplace_back(*c, ValueJson(it->second));
        out.push_back(std::move(o));
    }
    j["rows"] = std::move(out);
    // The JSON library by default throws when it writes a string that is not valid UTF-8; that
    // becomes an ordinary refusal instead of an uncaught exception.
    try {
        return PrintJson(j, 2);
    } catch (const nlohmann::json::exception& e) {
        Refuse("csv", e.what());
    }
}

// The member's name, or the number of a type no member has.
template <typename E>
std::string NameOf(E value) {
    std::string_view name = EnumName(value);
    return name.empty() ? std::to_string(ToInt(value)) : std::string(name);
}

// Copies everything by value, so the result stays usable after the manager and its scene are gone.
// Numeric keys become text because JSON object keys must be strings, and they appear in the order
// the dictionaries are walked.
Json TablesJson(const DataManager& dm) {
    Json j;
    j["maxStageCount"] = dm.maxStageCount;

    const ConfigData& c = dm.configData;
    Json config;
    config["EarningGoldMax"] = c.EarningGoldMax;
    config["EarningAlarmMinAmount"] = c.EarningAlarmMinAmount;
    config["InitGold"] = c.InitGold;
    config["DefaultCharacter"] = c.DefaultCharacter;
    config["DefaultPen"] = c.DefaultPen;
    config["CharacterCost"] = c.CharacterCost;
    config["PenCost"] = c.PenCost;
    // Set to an array up front so that an empty list prints as [] and not as null; the objects
    // below start from Json::object() for the same reason.
    config["StarRatio"] = Json::array();
    for (float r : c.StarRatio)
        config["StarRatio"].push_back(engine::ShortestDouble(r));
    config["RewardRatio"] = Json::object();
    for (auto [times, weight] : c.RewardRatio)
        config["RewardRatio"][std::to_string(times)] = weight;
    j["configData"] = std::move(config);

    Json stages = Json::object();
    // A braced list in which every element is a pair starting with a string becomes a JSON object;
    // one element of another shape would turn the whole entry into an array.
    for (const auto& [number, s] : dm.stageDictionary)
        stages[std::to_string(number)] = {
            {"prefab", s.prefab}, {"reward", s.reward}, {"retryAlarm", s.retryAlarm}};
    j["stageDictionary"] = std::move(stages);

    Json orders = Json::object();
    for (const auto& [type, list] : dm.stageOrderDictionary)
        orders[std::to_string(type)] = list;
    j["stageOrderDictionary"] = std::move(orders);

    Json bundles = Json::object();
    for (const auto& [type, levels] : dm.stageBundleDictionary) {
        Json b = Json::object();
        for (auto [lv, bundle] : levels)
            b[std::to_string(lv)] = bundle;
        bundles[std::to_string(type)] = std::move(b);
    }
    j["stageBundleDictionary"] = std::move(bundles);

    Json books = Json::object();
    for (auto [book, stars] : dm.stageUnlockStarDictionary)
        books[std::to_string(book)] = stars;
    j["stageUnlockStarDictionary"] = std::move(books);

    Json upgrades = Json::object();
    for (const auto& [type, levels] : dm.upgradeDictionary) {
        Json u = Json::object();
        for (const auto& [lv, d] : levels)
            u[std::to_string(lv)] = {{"upgradeType", NameOf(d.upgradeType)},
                                     {"ability", engine::ShortestDouble(d.ability)},
                                     {"price", d.price}};
        upgrades[std::to_string(type)] = std::move(u);
    }
    j["upgradeDictionary"] = std::move(upgrades);

    Json characters = Json::object();
    // Keyed by name where the type has one. Types without a name fall back to their own numbers,
    // so two of them do not overwrite each other.
    for (const auto& [type, d] : dm.characterDictionary)
        characters[NameOf(type)] = {
            {"shopNo", d.shopNo},   {"shopCategory", d.shopCategory},
            {"premium", d.premium}, {"speedRatio", engine::ShortestDouble(d.speedRatio)},
            {"name", d.name},       {"price", d.price}};
    j["characterDictionary"] = std::move(characters);

    Json pens = Json::object();
    for (const auto& [type, d] : dm.penDictionary)
        pens[NameOf(type)] = {{"shopNo", d.shopNo},         {"name", d.name},
                              {"prefabName", d.prefabName}, {"spriteName", d.spriteName},
                              {"penName", d.penName},       {"uiSpriteName", d.uiSpriteName},
                              {"uiPenName", d.uiPenName}};
    j["penDictionary"] = std::move(pens);
    return j;
}

// The subcommand's --assets, else the program's (set up before any subcommand runs).
fs::path ResolveAssets(const std::optional<std::string>& own) {
    return own ? fs::path(*own) : engine::Paths::AssetsDir();
}

int RunTables(const fs::path& assets, bool strict) {
    ToolLog log("tables");
    std::error_code ec;
    if (!fs::is_directory(assets / "Table", ec))
        Refuse("tables", "no Table folder in " + assets.string());

    // These three live outside the block because they are used after the scene has been torn down.
    Json out;
    std::vector<std::string> notes;
    std::optional<std::string> failure;
    {
        engine::Scene scene;
        engine::HeadlessRunner runner(scene);
        engine::LocalRawFileSource files(assets);
        // Declared after `files`, so it is destroyed first and the source is still alive when its
        // scope ends.
        engine::ScopedRawFileSource use(files);
        bool finished = false;
        DataManager* dm = DataManager::instance();
        if (dm) {
            // Either callback may run inside this call or during a later frame, so both flags are
            // tested before any frame is run. They are captured by reference and must outlive the
            // loading.
            dm->LoadAllTable([&] { finished = true; }, [&](const std::string& m) { failure = m; });
            // Tables are built within a few frames even where the files must be fetched.
            if (!finished && !failure)
                runner.RunUntil([&] { return finished || failure; }, 600);
            if (finished) {
                out = TablesJson(*dm);
                notes = dm->CheckTables();
            }
        }
        // Reached with neither flag set when there is no manager or when 600 frames were not
        // enough; both cases then share the failure path below.
        if (!failure && !finished)
            failure = dm ? "loading did not finish" : "the table manager could not be created";
    }
    if (failure) {
        // The loader logged the same line; it is said once, here.
        std::vector<std::string> lines = log.Take();
        for (const std::string& line : lines)
            if (line != *failure)
                std::fprintf(stderr, "lifelines: tables: warning: %s\n", line.c_str());
        Refuse("tables", *failure);
    }
    // Logged as warnings before the count is taken, so that --strict reacts to these notes as well
    // as to what the loader said.
    for (const std::string& note : notes)
        engine::log::Warn("{}", note);
    const int warnings = log.Warnings();
    log.Flush();
    // The JSON is printed before the strict check, so a run that ends in exit 1 still delivers its
    // output.
    PrintJson(out, 2);
    if (strict && warnings > 0)
        Refuse("tables", std::to_string(warnings) + " warning(s), and --strict makes them errors");
    return 0;
}

}  // namespace

// The option values sit in shared pointers because parsing writes to them after this function has
// returned. The closures keep them alive until the command runs, while `chosen` is held by
// reference and must outlive the parse.
void RegisterTableCommands(CLI::App& app, Command& chosen) {
    auto file = std::make_shared<std::string>();
    CLI::App* csv = app.add_subcommand(
        "csv", "Decode and parse one CSV file as the game reads its tables (JSON)");
    csv->add_option("FILE", *file, "CSV file (UTF-8 with a byte-order mark, or EUC-KR)")
        ->required();
    csv->fallthrough();  // global options may follow the subcommand
    csv->callback([file, &chosen] { chosen = [file] { return RunCsv(*file); }; });

    // The optional tells an omitted --assets from a given one; the program's own folder is looked
    // up only when the command runs.
    auto assets = std::make_shared<std::optional<std::string>>();
    auto strict = std::make_shared<bool>(false);
    CLI::App* tables = app.add_subcommand(
        "tables", "Load the seven game tables and print what the game would use (JSON)");
    tables->add_option("--assets", *assets, "Folder of the packaged resources (holding Table/)");
    tables->add_flag("--strict", *strict, "Exit 1 when there is any warning");
    tables->fallthrough();
    tables->callback([assets, strict, &chosen] {
        chosen = [assets, strict] { return RunTables(ResolveAssets(*assets), *strict); };
    });
}

}  // namespace app
