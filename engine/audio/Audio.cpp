/*
 * Decides what is to be heard and leaves the playing to the current service's StartSound,
 * StartMusic, EndMusic and ApplyMusicGain. A sound request has to pass the switch, mute and volume
 * checks before it is tallied and handed on. Music is kept as two facts: music_ is the loop asked
 * for, and musicStarted_ tells whether the service was told to start it, so the player's switch
 * can stop a loop and later start it again.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/RecordingAudio.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

std::unique_ptr<Audio>& Slot() {
    static std::unique_ptr<Audio> current;
    return current;
}

float Unit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// Longer fades are cut to 30 seconds; a value that is not finite becomes 0, an immediate change.
float Fade(float seconds) {
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0f, 30.0f) : 0.0f;
}

}  // namespace

Audio& Audio::Current() {
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<RecordingAudio>();
    return *slot;
}

// Destroys the previous service, so a reference from Current() must not be kept across this call.
void Audio::SetCurrent(std::unique_ptr<Audio> service) {
    Slot() = std::move(service);
}

void Audio::PlaySound(std::string_view name, float volume, float pitch) {
    if (!soundOn_ || muted() || soundVolume_ <= 0.0f || name.empty())
        return;
    const float gain = Unit(volume) * soundVolume_;
    if (gain <= 0.0f)
        return;
    const float p = std::isfinite(pitch) ? std::clamp(pitch, MIN_PITCH, MAX_PITCH) : 1.0f;
    const std::uint64_t frame = Scene::Current() ? Scene::Current()->time.frameCount : 0;
    auto it = sounds_.find(name);
    if (it == sounds_.end())
        it = sounds_.emplace(std::string(name), Tally{0, frame, frame}).first;
    ++it->second.count;
    it->second.lastFrame = frame;
    StartSound(std::string(name), gain, p, VoiceLimit(name));
}

void Audio::PlayMusic(std::string_view name, float fadeSeconds) {
    if (name.empty()) {
        StopMusic(fadeSeconds);
        return;
    }
    // The music already wanted needs nothing more if it has started, or if music is off and it can
    // only be remembered.
    if (name == music_ && (musicStarted_ || !musicOn_))
        return;
    music_ = std::string(name);
    if (!musicOn_)
        return;
    StartHeardMusic(Fade(fadeSeconds));
}

void Audio::StartHeardMusic(float fadeSeconds) {
    if (std::find(musicPlayed_.begin(), musicPlayed_.end(), music_) == musicPlayed_.end())
        musicPlayed_.push_back(music_);
    StartMusic(music_, fadeSeconds);
    musicStarted_ = true;
}

void Audio::StopMusic(float fadeSeconds) {
    const bool was = musicStarted_;
    music_.clear();
    musicStarted_ = false;
    if (was)
        EndMusic(Fade(fadeSeconds));
}

void Audio::SetSoundVolume(float volume) {
    soundVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : soundVolume_;
}

void Audio::SetMusicVolume(float volume) {
    musicVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : musicVolume_;
    ApplyMusicGain(MusicGain());
}

void Audio::SetSoundOn(bool on) {
    soundOn_ = on;
}

void Audio::SetMusicOn(bool on) {
    if (on == musicOn_)
        return;
    musicOn_ = on;
    // Unlike StopMusic, this keeps music_, so switching music on again finds the name to start.
    if (!on && musicStarted_) {
        EndMusic(0.25f);
        musicStarted_ = false;
    } else if (on && !music_.empty()) {
        StartHeardMusic(0.25f);
    }
}

// Each reason has its own bit: with Background (1) and Ad (2) both set mutes_ is 3, and clearing
// Ad leaves 1, still muted.
void Audio::SetMuted(Mute reason, bool muted) {
    const unsigned bit = static_cast<unsigned>(reason);
    mutes_ = muted ? (mutes_ | bit) : (mutes_ & ~bit);
    ApplyMusicGain(MusicGain());
}

void Audio::SetVoiceLimit(std::string_view name, int limit) {
    limits_.insert_or_assign(std::string(name), std::max(1, limit));
}

int Audio::VoiceLimit(std::string_view name) const {
    auto it = limits_.find(name);
    return it == limits_.end() ? DEFAULT_VOICE_LIMIT : it->second;
}

}  // namespace engine
