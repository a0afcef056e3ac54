/*
 * Finds the baked art by walking up from the running executable, with a compile-time path as
 * fallback, and sets it as the generated folder.
 */
#include "app/ArtPaths.h"

#include <system_error>

#include "engine/core/Paths.h"

namespace app {

std::filesystem::path FindGeneratedArt() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The link names the running program, so the working directory plays no part.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec)
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::is_directory(dir / "generated" / "Image", ec))
                return dir / "generated";
#ifdef LL_GENERATED_DIR
    if (fs::is_directory(LL_GENERATED_DIR, ec))
        return LL_GENERATED_DIR;
#endif
    return {};
}

void UseGeneratedArt() {
    if (engine::Paths::GeneratedDir().empty())
        engine::Paths::SetGeneratedDir(FindGeneratedArt());
}

}  // namespace app
