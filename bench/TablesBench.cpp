// Start-up cost of the game's data: the seven shipped CSV files read, decoded, parsed and built
// into a ready DataManager, and the save records loaded into a ready UserDataManager, as the game
// does before the lobby can open.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/services/Preferences.h"
#include "engine/services/RawFileSource.h"
#include "engine/storage/PreferenceStore.h"
#include "game/save/UserDataManager.h"
#include "game/tables/CSVReader.h"
#include "game/tables/DataManager.h"

namespace {

const char* const TABLES[] = {"Table_Config",    "Table_Stage",   "Table_StageOrder",
                              "Table_StageBook", "Table_Upgrade", "Table_Character",
                              "Table_Pen"};

// From files to a ready manager; a fresh manager every time, in one scene.
void BM_LoadAllTables(benchmark::State& state) {
    engine::Scene scene;
    engine::LocalRawFileSource files(LL_ASSETS_DIR);
    engine::ScopedRawFileSource use(files);
    for (auto _ : state) {
        DataManager* dm = DataManager::instance();
        bool finished = false;
        std::string failure;
        dm->LoadAllTable([&] { finished = true; }, [&](const std::string& m) { failure = m; });
        if (!finished) {
            state.SkipWithError(failure.empty() ? "tables did not load" : failure.c_str());
            break;
        }
        benchmark::DoNotOptimize(dm->MaxStageCount());
        state.PauseTiming();
        scene.DestroyImmediate(&dm->object());
        scene.RunFrame(1.0 / 60.0);  // frees it
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMicrosecond);

// Decoding and parsing alone, from bytes already in memory.
void BM_ParseShippedTables(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> contents;
    for (const char* name : TABLES) {
        std::ifstream in(
            std::filesystem::path(LL_ASSETS_DIR) / "Table" / (std::string(name) + ".csv"),
            std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const auto& c : contents) {
            auto rows = CSVReader::ReadBytes(c, "bench");
            benchmark::DoNotOptimize(rows);
            bytes += c.size();
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ParseShippedTables)->Unit(benchmark::kMicrosecond);

// Tables and save records together, from files to ready managers. The first pass stores a new
// player; every later one reads that record back, decrypts, repairs and saves it, as a returning
// player's start-up does.
void BM_LoadTablesAndSave(benchmark::State& state) {
    namespace fs = std::filesystem;
    engine::log::SetLevel(engine::log::Level::Warn);
    engine::Paths::SetAssetsDir(LL_ASSETS_DIR);
    const fs::path dir = fs::temp_directory_path() / "lifelines-bench-save";
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Preferences::SetCurrent(
        std::make_unique<engine::PreferenceStore>(dir / "preferences.sqlite3"));
    engine::LocalRawFileSource files(LL_ASSETS_DIR);
    engine::ScopedRawFileSource use(files);
    engine::Scene scene;
    for (auto _ : state) {
        DataManager* dm = DataManager::instance();
        bool tables = false;
        dm->LoadAllTable([&] { tables = true; }, [](const std::string&) {});
        bool loaded = false;
        if (tables)
            UserDataManager::instance()->Load([&] { loaded = true; });
        if (!loaded) {
            state.SkipWithError("tables or save records did not load");
            break;
        }
        benchmark::DoNotOptimize(UserDataManager::instance()->GetGold());
        state.PauseTiming();
        scene.DestroyImmediate(&dm->object());
        scene.DestroyImmediate(&UserDataManager::instance()->object());
        scene.RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
    engine::Preferences::SetCurrent(nullptr);
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadTablesAndSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
