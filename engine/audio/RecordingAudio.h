#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"

namespace engine {

// The audio of headless runs: plays through nothing, records every sound and music it was
// asked to make heard (with the current scene's frame and real time), and keeps the voices of
// our own Mixer going in step with the scene's real time, so the voice limit holds as it would
// on a device. With StartCapture it also mixes what was played into samples, for a WAV of the
// whole play.
class RecordingAudio : public Audio {
  public:
    struct Record {
        std::string kind;  // "sound", "music" or "stop"
        std::string name;  // the sound or music ("" for "stop")
        float gain = 1.0f;
        float pitch = 1.0f;
        std::uint64_t frame = 0;
        double time = 0.0;
        bool cut = false;  // a sound that cut the oldest voice of its name for the limit
    };
    // The records kept in memory; the tallies (Audio::sounds) go on counting past it.
    static constexpr std::size_t MAX_RECORDS = 20000;

    const std::vector<Record>& records() const { return records_; }
    int cutVoices() const { return cut_; }
    // Voices of `name` still sounding at the current scene time.
    int Voices(std::string_view name);

    // Mixes from now on: every sample from the current scene time is kept.
    void StartCapture();
    // Mixes up to `seconds` of real time since the scene started and gives the mono samples at
    // wav::SAMPLE_RATE captured since StartCapture.
    const wav::Samples& FinishCapture(double seconds);

    SoundBank& bank() { return bank_; }

  protected:
    void StartSound(const std::string& name, float gain, float pitch, int limit) override;
    void StartMusic(const std::string& name, float fadeSeconds) override;
    void EndMusic(float fadeSeconds) override;
    void ApplyMusicGain(float gain) override;

  private:
    void CatchUp(double seconds);
    void CatchUp();
    void Keep(Record record);

    SoundBank bank_;
    Mixer mixer_;
    std::vector<Record> records_;
    int cut_ = 0;
    std::size_t rendered_ = 0;  // samples of scene time mixed so far
    bool capturing_ = false;
    wav::Samples captured_;
};

}  // namespace engine
