#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A stage's rows in the stage tables of an assets folder, as a level designer adds them by hand
// (docs/stage-format.md, "A complete small stage"): the next level in Table/Table_Stage.csv
// (`No`, `Prefab`, `Reward`, `RetryAlarm`; the reward two more than the last row's, the retry
// reminder the last row's) and a row in Table/Table_StageOrder.csv naming the stage in both
// orders, each in a bundle of its own (the last bundle plus one).
struct StageRows {
    int level = 0;
    std::string stageRow;  // "41,Stage_Mine,122,20"
    std::string orderRow;  // "Stage_Mine,Stage_Mine,18,18"
    // The tables' new text, ready to be written.
    std::string stageTable;
    std::string orderTable;
    std::filesystem::path stageFile;
    std::filesystem::path orderFile;
};

// The rows the stage `prefab` gets in the tables under `assets`; false, and why in `error`, when
// the tables cannot be read, are not in the shape above, or already name the stage (the level
// it is then).
bool PlanStageRows(const std::filesystem::path& assets, const std::string& prefab, StageRows& rows,
                   std::string& error);

// Writes files all or none: each to a file beside it first, then every one moved into place;
// a move that fails puts back the ones moved before it. False, and why, when anything could
// not be written.
struct FileWrite {
    std::filesystem::path file;
    std::string text;
};
bool WriteAllOrNone(const std::vector<FileWrite>& writes, std::string& error);
