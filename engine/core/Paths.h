#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Folders the program reads and writes.
class Paths {
  public:
    // --data-dir, else $XDG_DATA_HOME/lifelines, else ~/.local/share/lifelines.
    static std::filesystem::path ResolveDataDir(const std::optional<std::string>& override);

    static void SetDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }
    static const std::filesystem::path& DataDir() { return dataDir_; }

    // Root of the packaged resources (Prefabs/, Table/ ...).
    static void SetAssetsDir(std::filesystem::path dir) { assetsDir_ = std::move(dir); }
    static const std::filesystem::path& AssetsDir() { return assetsDir_; }

  private:
    static inline std::filesystem::path dataDir_ = ".";
    static inline std::filesystem::path assetsDir_ = "assets";
};

}  // namespace engine
