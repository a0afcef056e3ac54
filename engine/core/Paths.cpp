/*
 * Chooses the data folder from the first non-empty source, ending with a folder under the current
 * directory, and creates nothing on disk.
 */
#include "engine/core/Paths.h"

#include <cstdlib>

namespace engine {

std::filesystem::path Paths::ResolveDataDir(const std::optional<std::string>& override) {
    if (override && !override->empty())
        return *override;
    // A variable set to an empty string counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "lifelines";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "lifelines";
    return std::filesystem::current_path() / "lifelines-data";
}

}  // namespace engine
