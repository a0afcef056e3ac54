#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundBank.h"

namespace engine {

// The device's audio through SDL2_mixer: 44.1 kHz stereo, 32 mixing channels of which two play
// the music (so that one loop can fade into the next), the voice limit kept per sound name by
// cutting that name's oldest channel. Sounds come from a SoundBank and are turned into mixer
// chunks per pitch (a pitch is a resampled copy, kept for the run).
class SdlAudio : public Audio {
  public:
    // None when no audio device opens (the reason is logged once); the caller keeps the
    // recording audio then.
    static std::unique_ptr<SdlAudio> Open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

  protected:
    void StartSound(const std::string& name, float gain, float pitch, int limit) override;
    void StartMusic(const std::string& name, float fadeSeconds) override;
    void EndMusic(float fadeSeconds) override;
    void ApplyMusicGain(float gain) override;

  private:
    struct Chunk;
    SdlAudio() = default;
    Chunk* ChunkFor(const std::string& name, float pitch);

    SoundBank bank_;
    std::map<std::string, std::unique_ptr<Chunk>> chunks_;
    // The channels each sound name plays on, oldest first.
    std::map<std::string, std::vector<int>> playing_;
    int musicChannel_ = -1;  // the one of the two music channels heard now
};

}  // namespace engine
