#include "app/TableCommands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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

[[noreturn]] void Finish(int code) {
    std::cout.flush();
    std::fflush(stdout);
    std::exit(code);
}

// The one line that explains why, then exit 1.
[[noreturn]] void Refuse(const std::string& line) {
    std::cout.flush();
    std::fprintf(stderr, "lifelines: %s\n", line.c_str());
    Finish(1);
}

// A float as the shortest decimal that reads back as it (0.3, not 0.30000001192092896); the
// writer always gives it a decimal point or an exponent.
Json FloatJson(float f) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    double d = f;
    if (ec == std::errc())
        std::from_chars(buffer, end, d);
    return Json(d);
}

Json ValueJson(const CSVValue& value) {
    if (auto* i = std::get_if<std::int32_t>(&value))
        return Json(*i);
    if (auto* f = std::get_if<float>(&value))
        return FloatJson(*f);
    return Json(std::get<std::string>(value));
}

void Print(const Json& j) {
    std::cout << j.dump(2) << '\n';
    std::cout.flush();
}

void RunCsv(const std::string& file) {
    std::error_code ec;
    if (!fs::exists(file, ec))
        Refuse("csv: no file " + file);
    if (!fs::is_regular_file(file, ec))
        Refuse("csv: " + file + " is not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        Refuse("csv: cannot open " + file);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad())
        Refuse("csv: cannot read " + file);

    DecodedText decoded = CSVReader::DecodeBytes(bytes);
    if (!CSVReader::ReportDecoding(decoded, file))
        Refuse("csv: " + file + ": " + decoded.error);
    CSVTable rows = CSVReader::ParseData(decoded.text);

    std::vector<std::string> columns;
    if (auto lines = CSVReader::SplitLines(decoded.text); lines.size() >= 2)
        for (std::string_view c : CSVReader::SplitFields(lines[0]))
            columns.emplace_back(c);

    Json j;
    j["file"] = file;
    j["encoding"] = decoded.utf8Mark ? "UTF-8" : "EUC-KR";
    j["replacedSequences"] = decoded.invalidSequences;
    j["text"] = decoded.text;
    j["columns"] = columns;
    Json out = Json::array();
    for (const CSVRow& row : rows) {
        Json o = Json::object();
        for (const std::string& c : columns)
            if (auto it = row.find(c); it != row.end())
                o[c] = ValueJson(it->second);
        out.push_back(std::move(o));
    }
    j["rows"] = std::move(out);
    try {
        Print(j);
    } catch (const nlohmann::json::exception& e) {
        Refuse(std::string("csv: ") + e.what());
    }
}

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
    config["StarRatio"] = Json::array();
    for (float r : c.StarRatio)
        config["StarRatio"].push_back(FloatJson(r));
    config["RewardRatio"] = Json::object();
    for (auto [times, weight] : c.RewardRatio)
        config["RewardRatio"][std::to_string(times)] = weight;
    j["configData"] = std::move(config);

    Json stages = Json::object();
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
            u[std::to_string(lv)] = {{"upgradeType", EnumName(d.upgradeType)},
                                     {"ability", FloatJson(d.ability)},
                                     {"price", d.price}};
        upgrades[std::to_string(type)] = std::move(u);
    }
    j["upgradeDictionary"] = std::move(upgrades);

    Json characters = Json::object();
    for (const auto& [type, d] : dm.characterDictionary)
        characters[std::string(EnumName(type))] = {
            {"shopNo", d.shopNo},   {"shopCategory", d.shopCategory},
            {"premium", d.premium}, {"speedRatio", FloatJson(d.speedRatio)},
            {"name", d.name},       {"price", d.price}};
    j["characterDictionary"] = std::move(characters);

    Json pens = Json::object();
    for (const auto& [type, d] : dm.penDictionary)
        pens[std::string(EnumName(type))] = {
            {"shopNo", d.shopNo},         {"name", d.name},       {"prefabName", d.prefabName},
            {"spriteName", d.spriteName}, {"penName", d.penName}, {"uiSpriteName", d.uiSpriteName},
            {"uiPenName", d.uiPenName}};
    j["penDictionary"] = std::move(pens);
    return j;
}

// The subcommand's --assets, else the program's (set up before any subcommand runs).
fs::path ResolveAssets(const std::optional<std::string>& own) {
    return own ? fs::path(*own) : engine::Paths::AssetsDir();
}

void RunTables(const fs::path& assets) {
    std::error_code ec;
    if (!fs::is_directory(assets / "Table", ec))
        Refuse("tables: no Table folder in " + assets.string());

    Json out;
    std::optional<std::string> failure;
    {
        engine::Scene scene;
        engine::HeadlessRunner runner(scene);
        engine::LocalRawFileSource files(assets);
        engine::ScopedRawFileSource use(files);
        bool finished = false;
        DataManager* dm = DataManager::instance();
        if (dm) {
            dm->LoadAllTable([&] { finished = true; }, [&](const std::string& m) { failure = m; });
            // Tables are built within a few frames even where the files must be fetched.
            if (!finished && !failure)
                runner.RunUntil([&] { return finished || failure; }, 600);
            if (finished)
                out = TablesJson(*dm);
        }
        if (!failure && !finished)
            failure = dm ? "tables: loading did not finish"
                         : "tables: the table manager could not be created";
    }
    if (failure)
        Refuse(*failure);
    Print(out);
}

}  // namespace

void RegisterTableCommands(CLI::App& app) {
    auto file = std::make_shared<std::string>();
    CLI::App* csv = app.add_subcommand(
        "csv", "Decode and parse one CSV file as the game reads its tables (JSON)");
    csv->add_option("FILE", *file, "CSV file (UTF-8 with a byte-order mark, or EUC-KR)")
        ->required();
    csv->fallthrough();  // global options may follow the subcommand
    csv->callback([file] {
        RunCsv(*file);
        Finish(0);
    });

    auto assets = std::make_shared<std::optional<std::string>>();
    CLI::App* tables = app.add_subcommand(
        "tables", "Load the seven game tables and print what the game would use (JSON)");
    tables->add_option("--assets", *assets, "Folder of the packaged resources (holding Table/)");
    tables->fallthrough();
    tables->callback([assets] {
        RunTables(ResolveAssets(*assets));
        Finish(0);
    });
}

}  // namespace app
