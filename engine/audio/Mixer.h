#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Wav.h"

namespace engine {

// Our own mono mixer, sample exact: sound voices (each at its own gain and pitch, by linear
// interpolation) and looping music tracks that fade in and out over a number of samples. The
// headless audio renders a play's sound track with it; it owns the voice limit there.
class Mixer {
  public:
    using Pcm = std::shared_ptr<const wav::Samples>;

    // Starts a voice of `name`. With `limit` voices of that name already playing, the oldest
    // of them is cut first (returns true then), so a burst of one sound never stacks up.
    bool Play(std::string_view name, Pcm pcm, float gain, float pitch, int limit);
    // Starts looping `pcm` (fading in over fadeSamples) and fades out every other track over
    // the same time; 0 switches at once.
    void PlayMusic(Pcm pcm, std::size_t fadeSamples);
    void StopMusic(std::size_t fadeSamples);
    // The gain every music track is multiplied by (master volume, mutes).
    void SetMusicGain(float gain) { musicGain_ = gain; }

    // Mixes the next `count` samples into out[0..count) (added to what is there), or only
    // moves time on when out is null.
    void Render(std::size_t count, float* out);

    int Voices(std::string_view name) const;
    std::size_t trackCount() const { return tracks_.size(); }
    void Reset();

  private:
    struct Voice {
        std::string name;
        Pcm pcm;
        double position = 0.0;
        double step = 1.0;
        float gain = 1.0f;
        std::uint64_t order = 0;
    };
    struct Track {
        Pcm pcm;
        std::size_t position = 0;
        float fade = 0.0f;      // 0 silent .. 1 full
        float fadeStep = 0.0f;  // per sample; negative while fading out
    };
    std::vector<Voice> voices_;
    std::vector<Track> tracks_;
    float musicGain_ = 1.0f;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
