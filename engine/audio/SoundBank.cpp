/*
 * Serves sounds from a cache keyed by name; on a miss it checks the name, builds the path, decodes
 * the file and stores the outcome.
 */
#include "engine/audio/SoundBank.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

bool SoundBank::IsValidName(std::string_view name) {
    // With '/' and '.' refused, a name pasted into the path in Get cannot lead out of FOLDER.
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

std::shared_ptr<const wav::Samples> SoundBank::Get(std::string_view name) {
    if (auto it = cache_.find(name); it != cache_.end())
        return it->second;
    std::shared_ptr<const wav::Samples> loaded;
    if (!IsValidName(name)) {
        log::Warn("audio: '{}' is not a sound name (letters, digits, '_' and '-')", name);
    } else {
        const std::string relative = std::string(FOLDER) + "/" + std::string(name) + ".wav";
        const auto file = Paths::Locate(Paths::AssetsDir(), relative);
        auto samples = std::make_shared<wav::Samples>();
        std::string why;
        if (wav::Read(file, *samples, why))
            loaded = std::move(samples);
        else
            log::Warn("audio: sound {}: {} {}", name, file.string(), why);
    }
    // A null is stored too, so a bad name or file is tried and warned about once, until Clear.
    cache_.emplace(std::string(name), loaded);
    return loaded;
}

}  // namespace engine
