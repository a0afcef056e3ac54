/*
 * Takes the data folder from the first source that is set and not empty; the path is only built,
 * neither created nor checked for existence.
 */
#include "engine/core/Paths.h"

#include <cstdlib>

#include "engine/core/AppIdentity.h"

namespace engine {

std::filesystem::path Paths::ResolveDataDir(const std::optional<std::string>& override) {
    if (override && !override->empty())
        return *override;
    const std::string& name = AppIdentity::Current().name;
    // An empty variable counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / name;
    return std::filesystem::current_path() / (name + "-data");
}

}  // namespace engine
