#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/Wav.h"

namespace engine {

// The game's sounds by name: `Sound/<name>.wav` under the assets folder, else in the baked
// folder (engine::Paths::Locate), decoded once to mono samples at wav::SAMPLE_RATE and kept.
// A name that is not a plain word (letters, digits, '_' and '-'), a missing file or a file that
// does not decode gives one warning and no samples, for the rest of the run.
class SoundBank {
  public:
    static constexpr const char* FOLDER = "Sound";

    std::shared_ptr<const wav::Samples> Get(std::string_view name);
    static bool IsValidName(std::string_view name);
    void Clear() { cache_.clear(); }

  private:
    std::map<std::string, std::shared_ptr<const wav::Samples>, std::less<>> cache_;
};

}  // namespace engine
