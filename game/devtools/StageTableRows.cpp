/*
 * Works out the rows a new stage needs in two CSV tables, and writes sets of files with rollback.
 * PlanStageRows reads and checks both tables through ReadTable, derives the next numbers, and
 * leaves the complete new texts in StageRows without touching the disk. WriteAllOrNone does the
 * writing and knows nothing of tables, so the caller must pair each planned text with its path.
 * Failures come back as false with the reason in the error string.
 */
#include "game/devtools/StageTableRows.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Splits at each comma, with no quoting rules. Empty cells are kept, so "a,,b," gives four cells,
// the second and last empty; ReadTable's cell count depends on that.
std::vector<std::string> Cells(std::string_view line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = line.find(',', at);
        out.emplace_back(line.substr(at, comma == std::string_view::npos ? line.npos : comma - at));
        if (comma == std::string_view::npos)
            return out;
        at = comma + 1;
    }
}

// Accepts a cell only when the number uses all of it: "12" gives 12, while "12x", " 12", an empty
// cell or a value too big for int gives nothing.
std::optional<int> Whole(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return v;
}

struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::string text;
};

bool ReadTable(const fs::path& file, const std::vector<std::string>& columns, Table& table,
               std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    // Keeps the bytes as read, since the new table is this text plus one row; the parsed cells
    // serve only for checks and numbers.
    table.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::istringstream lines(table.text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (table.header.empty())
            table.header = Cells(line);
        else
            table.rows.push_back(Cells(line));
    }
    // Names and order must both match, because PlanStageRows picks cells by fixed index. An empty
    // file fails here too, its header being empty.
    if (table.header != columns) {
        error = fmt::format("{}: expected the columns {}", file.string(), fmt::join(columns, ","));
        return false;
    }
    if (table.rows.empty()) {
        error = file.string() + " has no rows to follow";
        return false;
    }
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        if (table.rows[i].size() != columns.size()) {
            // The header counts as row 1, so the first data row is reported as row 2. Skipped
            // blank lines are not counted.
            error = fmt::format("{}: row {} has {} cells, not {}", file.string(), i + 2,
                                table.rows[i].size(), columns.size());
            return false;
        }
    return true;
}

// Ends an unfinished last line first, or the new row would run on from the old last one.
std::string Appended(const std::string& text, const std::string& row) {
    std::string out = text;
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    return out + row + '\n';
}

}  // namespace

bool PlanStageRows(const fs::path& assets, const std::string& prefab, StageRows& rows,
                   std::string& error) {
    rows = {};
    rows.stageFile = assets / "Table" / "Table_Stage.csv";
    rows.orderFile = assets / "Table" / "Table_StageOrder.csv";
    Table stage, order;
    if (!ReadTable(rows.stageFile, {"No", "Prefab", "Reward", "RetryAlarm"}, stage, error) ||
        !ReadTable(rows.orderFile, {"TypeA", "TypeB", "BundleA", "BundleB"}, order, error))
        return false;
    int level = 0;
    for (const auto& r : stage.rows) {
        const auto no = Whole(r[0]);
        if (!no) {
            error = fmt::format("{}: '{}' is not a level", rows.stageFile.string(), r[0]);
            return false;
        }
        if (r[1] == prefab) {
            error = fmt::format("{} already has its row in Table_Stage: level {}", prefab, *no);
            return false;
        }
        // Takes the highest level rather than the last row's, so the new number is free even if
        // the rows are out of order.
        level = std::max(level, *no);
    }
    int bundleA = 0, bundleB = 0;
    for (const auto& r : order.rows) {
        if (r[0] == prefab || r[1] == prefab) {
            error = fmt::format("{} already has a row in Table_StageOrder", prefab);
            return false;
        }
        const auto a = Whole(r[2]), b = Whole(r[3]);
        if (!a || !b) {
            error = fmt::format("{}: '{},{}' are not bundles", rows.orderFile.string(), r[2], r[3]);
            return false;
        }
        bundleA = std::max(bundleA, *a);
        bundleB = std::max(bundleB, *b);
    }
    // ReadTable refuses a table without rows, so back() has a row to give.
    const auto reward = Whole(stage.rows.back()[2]);
    const auto retry = Whole(stage.rows.back()[3]);
    if (!reward || !retry) {
        error = rows.stageFile.string() + ": its last row's Reward and RetryAlarm are not numbers";
        return false;
    }
    rows.level = level + 1;
    // A last row with reward 120 and retry 20, and a highest level of 40, gives level 41, reward
    // 122 and retry 20.
    rows.stageRow = fmt::format("{},{},{},{}", rows.level, prefab, *reward + 2, *retry);
    rows.orderRow = fmt::format("{},{},{},{}", prefab, prefab, bundleA + 1, bundleB + 1);
    rows.stageTable = Appended(stage.text, rows.stageRow);
    rows.orderTable = Appended(order.text, rows.orderRow);
    return true;
}

bool WriteAllOrNone(const std::vector<FileWrite>& writes, std::string& error) {
    std::error_code ec;
    auto removeTemps = [&] {
        for (const FileWrite& w : writes)
            fs::remove(w.file.string() + ".saving", ec);
    };
    for (const FileWrite& w : writes) {
        const fs::path temp = w.file.string() + ".saving";
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << w.text;
        // Closing flushes the buffer, so a write that fails only then still shows in the check
        // below.
        out.close();
        if (!out) {
            removeTemps();
            error = "cannot write " + w.file.string();
            return false;
        }
    }
    // The files as they were, to put back if a later move fails.
    std::vector<std::optional<std::string>> before;
    // Read after every temporary is complete and before the first move, while the targets still
    // hold their old contents.
    for (const FileWrite& w : writes) {
        std::ifstream in(w.file, std::ios::binary);
        before.push_back(
            in ? std::optional<std::string>(std::string(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>()))
               : std::nullopt);
    }
    for (std::size_t i = 0; i < writes.size(); ++i) {
        fs::rename(writes[i].file.string() + ".saving", writes[i].file, ec);
        if (!ec)
            continue;
        error = "cannot write " + writes[i].file.string();
        // Only the files before i have been moved: if the second move fails, just the first file
        // is put back. One that could not be opened beforehand counts as new and is removed.
        for (std::size_t j = 0; j < i; ++j) {
            if (before[j])
                std::ofstream(writes[j].file, std::ios::binary | std::ios::trunc) << *before[j];
            else
                fs::remove(writes[j].file, ec);
        }
        removeTemps();
        return false;
    }
    return true;
}
