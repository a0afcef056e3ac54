// The stage snapshots of the save data: file naming, writing and reading.

#include <algorithm>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "game/save/UserDataManager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* PREFIX = "Snapshot_";
constexpr const char* SUFFIX = ".sns";

// Gives GetStageSnapshot a picture to hand out when no file can be read.
std::shared_ptr<engine::Texture> Blank() {
    engine::Image pixel;
    pixel.width = 1;
    pixel.height = 1;
    pixel.pixels = {0, 0, 0, 0};
    return engine::Texture::FromPixels(std::move(pixel));
}

}  // namespace

// Level 12 becomes Snapshot_12.sns. SnapshotLevels takes names apart with the same prefix and
// suffix, so the two have to change together.
fs::path UserDataManager::SnapshotPath(int stageNumber) {
    return engine::Paths::DataDir() / SNAPSHOT_FOLDER /
           (PREFIX + std::to_string(stageNumber) + SUFFIX);
}

bool UserDataManager::SetStageSnapshot(int stageNumber, const engine::Image& snapshot) {
    if (snapshot.empty()) {
        engine::log::Error("Snapshot: no picture to store for level {}", stageNumber);
        return false;
    }
    const fs::path file = SnapshotPath(stageNumber);
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) {
        engine::log::Error("Snapshot: cannot make {}: {}", file.parent_path().string(),
                           error.message());
        return false;
    }
    // The picture is written beside its target and renamed only once it is complete, so a failed
    // write leaves the earlier snapshot whole. The name then ends in ".new", which SnapshotLevels
    // skips should one be left behind.
    fs::path aside = file;
    aside += ".new";
    if (!engine::png::WriteRgb(aside, snapshot)) {
        fs::remove(aside, error);
        return false;
    }
    fs::rename(aside, file, error);
    if (error) {
        engine::log::Error("Snapshot: cannot move {} into place: {}", aside.string(),
                           error.message());
        // The rename error has been logged by now, so the removal may overwrite it.
        fs::remove(aside, error);
        return false;
    }
    return true;
}

void UserDataManager::GetStageSnapshot(
    int stageNumber, const std::function<void(std::shared_ptr<engine::Texture>)>& callback) {
    GetStageSnapshot(SnapshotPath(stageNumber), callback);
}

void UserDataManager::GetStageSnapshot(
    const fs::path& path, const std::function<void(std::shared_ptr<engine::Texture>)>& callback) {
    std::shared_ptr<engine::Texture> picture;
    std::error_code error;
    // A missing file is not logged: that level simply gets the blank picture. Only a file that is
    // there but does not decode earns a warning.
    if (fs::is_regular_file(path, error)) {
        std::string why;
        if (auto image = engine::png::Read(path, &why))
            picture = engine::Texture::FromPixels(std::move(*image));
        else
            engine::log::Warn("Snapshot: {} does not read ({}); a blank picture instead",
                              path.string(), why);
    }
    if (!picture)
        picture = Blank();
    // Runs before this method returns, with the stored or the blank picture.
    if (callback)
        callback(std::move(picture));
}

std::vector<int> UserDataManager::SnapshotLevels() {
    std::vector<int> levels;
    std::error_code error;
    const fs::path folder = engine::Paths::DataDir() / SNAPSHOT_FOLDER;
    // A missing folder sets error at once, so the loop never runs and the list is empty. An error
    // while stepping ends the loop and keeps the levels found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string prefix = PREFIX;
        const std::string suffix = SUFFIX;
        // The size test comes first so that the prefix and suffix cannot overlap and the length
        // passed to substr below cannot wrap.
        if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        // Nine digits fit an int, so std::stoi cannot throw. A leading zero is refused because
        // SnapshotPath never writes one: "007" would be listed as level 7, whose file is
        // Snapshot_7.sns.
        if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        levels.push_back(std::stoi(digits));
    }
    // Directory iteration has no defined order.
    std::sort(levels.begin(), levels.end());
    return levels;
}
