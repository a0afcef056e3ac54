#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace engine {

// Folders the program reads and writes.
class Paths {
  public:
    // --data-dir, else $XDG_DATA_HOME/<name>, else ~/.local/share/<name>, else ./<name>-data in
    // the working folder, with the program's AppIdentity name.
    static std::filesystem::path ResolveDataDir(const std::optional<std::string>& override);

    static void SetDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }
    static const std::filesystem::path& DataDir() { return dataDir_; }

    // Root of the packaged resources (Prefabs/, Table/ ...).
    static void SetAssetsDir(std::filesystem::path dir) { assetsDir_ = std::move(dir); }
    static const std::filesystem::path& AssetsDir() { return assetsDir_; }

    // The art baked at build time (atlases, clip libraries), looked up after the assets folder,
    // so a file dropped into assets/ under the same path replaces a baked one. Empty: none.
    static void SetGeneratedDir(std::filesystem::path dir) { generatedDir_ = std::move(dir); }
    static const std::filesystem::path& GeneratedDir() { return generatedDir_; }
    // root / relative, unless only the generated folder has that file.
    static std::filesystem::path Locate(const std::filesystem::path& root,
                                        const std::filesystem::path& relative) {
        std::error_code ec;
        std::filesystem::path first = root / relative;
        if (generatedDir_.empty() || std::filesystem::exists(first, ec))
            return first;
        std::filesystem::path baked = generatedDir_ / relative;
        return std::filesystem::exists(baked, ec) ? baked : first;
    }

  private:
    static inline std::filesystem::path dataDir_ = ".";
    static inline std::filesystem::path assetsDir_ = "assets";
    static inline std::filesystem::path generatedDir_;
};

}  // namespace engine
