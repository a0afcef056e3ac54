#pragma once

#include <filesystem>
#include <string>

namespace app {

// Whether --data-dir was given on the command line (main notes it once parsed).
void NoteDataDirGiven(bool given);
bool DataDirGiven();

// A folder of its own under the system's temporary folder ("lifelines-<what>-XXXXXX"), removed
// with everything in it when this goes. Empty path() when it could not be made.
class TempFolder {
  public:
    explicit TempFolder(const std::string& what);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    explicit operator bool() const { return !path_.empty(); }

  private:
    std::filesystem::path path_;
};

// A new player's profile for as long as it lives: the data folder points at a temporary folder,
// so that whatever is played meanwhile (a replay) leaves the player's own save alone.
class ScratchProfile {
  public:
    ScratchProfile();
    ~ScratchProfile();
    ScratchProfile(const ScratchProfile&) = delete;
    ScratchProfile& operator=(const ScratchProfile&) = delete;

    explicit operator bool() const { return static_cast<bool>(folder_); }

  private:
    TempFolder folder_;
    std::filesystem::path previous_;
};

}  // namespace app
