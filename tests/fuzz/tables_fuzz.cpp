// The table builders: the first byte picks which of the seven tables the rest of the input
// replaces; the other six are the packaged ones. Whatever loads must answer every lookup.
#include <array>
#include <filesystem>
#include <map>

#include "engine/core/FileIO.h"
#include "engine/core/Scene.h"
#include "engine/services/RawFileSource.h"
#include "game/tables/DataManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The order matters: the first input byte modulo 7 is an index here, so byte 9 picks entry 2, the
// stage order table, and reordering the list changes what a stored input tests. The paths are also
// the map keys that requests are matched against, character for character.
constexpr std::array<const char*, 7> TABLES = {
    "Table/Table_Config.csv",    "Table/Table_Stage.csv",   "Table/Table_StageOrder.csv",
    "Table/Table_StageBook.csv", "Table/Table_Upgrade.csv", "Table/Table_Character.csv",
    "Table/Table_Pen.csv"};

// The packaged tables in memory, one of them replaced; answers at once.
class MemoryFiles final : public engine::RawFileSource {
  public:
    std::map<std::string, std::string> files;
    bool synchronous() const override { return true; }
    // Calls done exactly once before returning, on both branches, which is what lets synchronous()
    // answer true. A path outside the map gets an error with notFound set, not silence.
    void Request(const std::string& path, Callback done) override {
        engine::RawFileResult r;
        auto it = files.find(path);
        if (it == files.end()) {
            r.error = "no such file";
            r.notFound = true;
        } else {
            r.bytes.assign(it->second.begin(), it->second.end());
        }
        done(std::move(r));
    }
};

// Reads the disk only on the first call and keeps the map for the life of the process. Each input
// then edits its own copy, so one replaced table never leaks into the next run.
const std::map<std::string, std::string>& Packaged() {
    static const std::map<std::string, std::string> tables = [] {
        std::map<std::string, std::string> m;
        for (const char* t : TABLES) {
            std::string text;
            std::string why;
            fuzz::Require(
                engine::ReadWholeFile(std::filesystem::path(LL_ASSETS_DIR) / t, text, why),
                "the packaged tables are readable");
            m[t] = std::move(text);
        }
        return m;
    }();
    return tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    // Without a selector byte, data[0] would read past the input. One byte is enough: the chosen
    // table is then replaced by text of length zero.
    if (size == 0)
        return 0;
    MemoryFiles source;
    source.files = Packaged();
    source.files[TABLES[data[0] % TABLES.size()]] = std::string(fuzz::Text(data + 1, size - 1));
    // Declared after source and before scene, so the scene is destroyed first and the source is
    // still alive when this override ends.
    engine::ScopedRawFileSource use(source);

    engine::Scene scene;
    DataManager& dm = *DataManager::instance();
    int finished = 0;
    int failed = 0;
    dm.LoadAllTable([&] { ++finished; }, [&](const std::string&) { ++failed; });
    // The sum rejects silence, a repeated answer and a success followed by a failure. A refused
    // table is a valid outcome, but lookups only make sense after a success.
    fuzz::Require(finished + failed == 1, "loading ends exactly once");
    if (!finished)
        return 0;
    // Both loops step outside the valid range on purpose. With 10 stages, lv runs from -1 to 11;
    // the cap of 400 keeps a table claiming a huge count from stalling the run.
    for (int type = -1; type <= 2; ++type)
        for (int lv = -1; lv <= dm.MaxStageCount() + 1 && lv < 400; ++lv) {
            dm.GetStageInfo(type, lv);
            int bundle = dm.GetStageBundle(type, lv);
            dm.GetStageBundleFirstStage(type, lv, bundle);
            dm.GetUpgradeInfo(type, lv);
        }
    for (int lv = -1; lv < 64; ++lv)
        dm.GetStageBookUnlockStar(lv);
    for (int i = -1; i < 40; ++i) {
        dm.GetCharacterInfo(static_cast<CharacterType>(i));
        dm.GetPenInfo(static_cast<PenType>(i));
    }
    for (float ratio : {-1.0f, 0.0f, 0.3f, 0.5f, 0.9f, 1.0f, 2.0f})
        dm.GetStarCount(ratio);
    for (int stars = 0; stars <= 4; ++stars)
        dm.GetStartRatio(stars);
    dm.GetVideoRewardTimes();
    return 0;
}
