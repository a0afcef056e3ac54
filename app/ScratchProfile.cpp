/*
 * Keeps the process-wide --data-dir flag and ties temporary folders to object lifetimes. A
 * ScratchProfile points the global data folder at its own, and its destructor restores the earlier
 * one before the folder member is deleted.
 */
#include "app/ScratchProfile.h"

#include <stdlib.h>

#include "engine/core/Paths.h"

namespace app {

namespace {
bool dataDirGiven = false;
}

void NoteDataDirGiven(bool given) {
    dataDirGiven = given;
}

bool DataDirGiven() {
    return dataDirGiven;
}

TempFolder::TempFolder(const std::string& what) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / ("lifelines-" + what + "-XXXXXX")).string();
    // mkdtemp fills in the X's in place, so pattern is the real name.
    if (!ec && mkdtemp(pattern.data()))
        path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}

ScratchProfile::ScratchProfile() : folder_("profile"), previous_(engine::Paths::DataDir()) {
    if (folder_)
        engine::Paths::SetDataDir(folder_.path());
}

ScratchProfile::~ScratchProfile() {
    if (folder_)
        engine::Paths::SetDataDir(previous_);
}

}  // namespace app
