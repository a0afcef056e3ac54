#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's sound: effects played by name with a volume and a pitch, one music loop at a time
// with cross-fades, master volumes, the player's sound and music switches, and silence while the
// game is in the background or an ad shows. Sounds are `Sound/<name>.wav` files (SoundBank).
// The implementations are SdlAudio (SDL2_mixer, the window) and RecordingAudio (headless: it
// records what was played and can mix it into a WAV).
//
// The rules are kept here, once: a sound asked for while sound is off, muted or at volume 0 is
// not played at all; a music asked for while music is off is remembered and starts when music
// comes back on; muting keeps the music's place and silences it.
class Audio {
  public:
    // Why the game is silent for a while; each one is set and cleared on its own.
    enum class Mute : unsigned { Background = 1u, Ad = 2u };

    // Voices of one sound that may play at once; one more cuts the oldest.
    static constexpr int DEFAULT_VOICE_LIMIT = 4;
    static constexpr float DEFAULT_FADE_SECONDS = 1.0f;
    static constexpr float MIN_PITCH = 0.25f;
    static constexpr float MAX_PITCH = 4.0f;

    virtual ~Audio() = default;

    // volume 0..1 (times the master sound volume); pitch 1 plays as recorded, 2 an octave up
    // and twice as fast (clamped to MIN_PITCH..MAX_PITCH). Values that are not finite play at 1.
    void PlaySound(std::string_view name, float volume = 1.0f, float pitch = 1.0f);
    // Loops `name`, cross-fading from the music that plays over fadeSeconds. Asking for the
    // music that already plays changes nothing.
    void PlayMusic(std::string_view name, float fadeSeconds = DEFAULT_FADE_SECONDS);
    void StopMusic(float fadeSeconds = DEFAULT_FADE_SECONDS);

    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    // The player's switches.
    void SetSoundOn(bool on);
    void SetMusicOn(bool on);
    bool soundOn() const { return soundOn_; }
    bool musicOn() const { return musicOn_; }
    void SetMuted(Mute reason, bool muted);
    bool muted() const { return mutes_ != 0; }
    bool muted(Mute reason) const { return (mutes_ & static_cast<unsigned>(reason)) != 0; }

    void SetVoiceLimit(std::string_view name, int limit);
    int VoiceLimit(std::string_view name) const;

    // The music asked for last ("" after StopMusic), whether or not it is heard.
    const std::string& music() const { return music_; }

    // What was made heard, whatever plays it: each sound by name with how often and the frames
    // (of the current scene) of its first and last time, and the music loops in the order they
    // first started. Sounds that were not to be heard (off, muted) are not counted.
    struct Tally {
        int count = 0;
        std::uint64_t firstFrame = 0;
        std::uint64_t lastFrame = 0;
    };
    const std::map<std::string, Tally, std::less<>>& sounds() const { return sounds_; }
    const std::vector<std::string>& musicPlayed() const { return musicPlayed_; }

    // The service the game uses: the one set with SetCurrent, else a RecordingAudio made on
    // first use (silent).
    static Audio& Current();
    // Replaces the service; none makes the next Current() a fresh RecordingAudio.
    static void SetCurrent(std::unique_ptr<Audio> service);

  protected:
    // Called only for sounds that are to be heard: gain is volume × master sound volume.
    virtual void StartSound(const std::string& name, float gain, float pitch, int limit) = 0;
    virtual void StartMusic(const std::string& name, float fadeSeconds) = 0;
    virtual void EndMusic(float fadeSeconds) = 0;
    // The gain music plays at now: master music volume, or 0 while muted.
    virtual void ApplyMusicGain(float gain) = 0;
    float MusicGain() const { return muted() ? 0.0f : musicVolume_; }

  private:
    void StartHeardMusic(float fadeSeconds);

    float soundVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    bool soundOn_ = true;
    bool musicOn_ = true;
    unsigned mutes_ = 0;
    std::string music_;
    bool musicStarted_ = false;
    std::map<std::string, int, std::less<>> limits_;
    std::map<std::string, Tally, std::less<>> sounds_;
    std::vector<std::string> musicPlayed_;
};

}  // namespace engine
