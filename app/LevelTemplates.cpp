/*
 * Reads the game's stage tables outside a play to map levels to their templates, and parses level
 * ranges. The tables load through callbacks, so a private scene and headless runner drive the
 * loading until one of them fires.
 */
#include "app/LevelTemplates.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "app/CommandExit.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/services/RawFileSource.h"
#include "game/tables/DataManager.h"

namespace app {

namespace {

// The whole text has to be one number: "12a", "+3", an empty text and a value too large for int
// all give nothing.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::pair<int, int>> ParseLevelRange(const std::string& text) {
    const auto dash = text.find('-');
    auto first = Number(std::string_view(text).substr(0, dash));
    auto last = dash == std::string::npos ? first : Number(std::string_view(text).substr(dash + 1));
    // "3" gives 3 to 3 and "3-7" gives 3 to 7. "3-", "-5", "7-3" and "1-2-3" are refused.
    if (!first || !last || *first < 1 || *last < *first)
        return std::nullopt;
    return std::pair{*first, *last};
}

std::map<int, std::string> LevelTemplates(const std::string& command) {
    std::map<int, std::string> out;
    engine::log::Capture quiet;  // the tables' warnings are `lifelines tables`'s to give
    engine::Scene scene;
    engine::HeadlessRunner runner(scene);
    engine::LocalRawFileSource files(engine::Paths::AssetsDir());
    engine::ScopedRawFileSource use(files);
    DataManager* dm = DataManager::instance();
    bool finished = false;
    std::optional<std::string> failure;
    if (!dm)
        Refuse(command, "the tables cannot be read");
    dm->LoadAllTable([&] { finished = true; }, [&](const std::string& m) { failure = m; });
    // Skipped when a callback already fired inside LoadAllTable.
    if (!finished && !failure)
        runner.RunUntil([&] { return finished || failure.has_value(); }, 600);
    if (!finished)
        Refuse(command, failure.value_or("the tables did not load"));
    const auto order = dm->stageOrderDictionary.find(0);
    const int levels =
        order == dm->stageOrderDictionary.end() ? 0 : static_cast<int>(order->second.size());
    // A level without a row is left out, so the map can have gaps.
    for (int lv = 1; lv <= levels; ++lv)
        if (const StageData* row = dm->GetStageInfo(0, lv))
            out[lv] = row->prefab;
    return out;
}

}  // namespace app
