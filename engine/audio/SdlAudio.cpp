/*
 * Plays what Audio passes on through SDL_mixer channels. ChunkFor turns a sound from the bank into
 * stereo samples at the wanted pitch and caches them in chunks_. StartSound puts a chunk on a free
 * channel and notes it in playing_, while StartMusic uses the two reserved channels so that one
 * loop can fade out as the next fades in. Channels read straight from the cached samples, so
 * chunks_ must outlive whatever is playing.
 */
#include "engine/audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int CHANNELS = 32;
constexpr int MUSIC_CHANNELS[2] = {0, 1};  // reserved: Mix_ReserveChannels(2)

int MixVolume(float gain) {
    return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

int Millis(float seconds) {
    return static_cast<int>(std::lround(seconds * 1000.0f));
}

}  // namespace

// Mix_QuickLoad_RAW does not copy the samples, so pcm has to stay alive and unchanged as long as
// chunk is in use. Mix_FreeChunk then releases only the Mix_Chunk; the vector frees the samples.
struct SdlAudio::Chunk {
    std::vector<std::int16_t> pcm;  // interleaved stereo
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn("audio: no audio device ({}); the game stays silent", SDL_GetError());
        return nullptr;
    }
    // No format changes allowed: SDL converts to whatever the device wants, so chunks are
    // always 16-bit stereo at 44.1 kHz.
    if (Mix_OpenAudioDevice(wav::SAMPLE_RATE, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        log::Warn("audio: cannot open the audio device ({}); the game stays silent",
                  Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(CHANNELS);
    // Keeps channels 0 and 1 out of the search made for channel -1, which leaves 30 for sounds.
    Mix_ReserveChannels(2);
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

// The order matters: channels are halted before the chunks they read are freed, and chunks are
// freed while the mixer is open. Left to its own destructor, chunks_ would go after
// Mix_CloseAudio.
SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Chunk* SdlAudio::ChunkFor(const std::string& name, float pitch) {
    // Pitches a hundredth apart share a chunk.
    const long cents = std::lround(pitch * 100.0f);
    const std::string key = name + "@" + std::to_string(cents);
    if (auto it = chunks_.find(key); it != chunks_.end())
        return it->second.get();
    auto samples = bank_.Get(name);
    if (!samples || samples->size() < 2) {
        chunks_.emplace(key, nullptr);
        return nullptr;
    }
    const double step = static_cast<double>(cents) / 100.0;
    // Stops early enough for k + 1 to stay in range: 1001 samples at pitch 2 give 500 frames, the
    // last one reading samples 998 and 999.
    const auto frames = static_cast<std::size_t>(static_cast<double>(samples->size() - 1) / step);
    auto chunk = std::make_unique<Chunk>();
    chunk->pcm.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = static_cast<std::size_t>(at);
        const auto f = static_cast<float>(at - static_cast<double>(k));
        const float v = (*samples)[k] + ((*samples)[k + 1] - (*samples)[k]) * f;
        const auto s =
            static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        chunk->pcm[2 * i] = s;
        chunk->pcm[2 * i + 1] = s;
    }
    chunk->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(chunk->pcm.data()),
                                     static_cast<Uint32>(chunk->pcm.size() * sizeof(std::int16_t)));
    Chunk* raw = chunk->chunk ? chunk.get() : nullptr;
    chunks_.emplace(key, raw ? std::move(chunk) : nullptr);
    return raw;
}

void SdlAudio::StartSound(const std::string& name, float gain, float pitch, int limit) {
    Chunk* chunk = ChunkFor(name, pitch);
    if (!chunk)
        return;
    std::vector<int>& channels = playing_[name];
    // Channels that finished or play something else now are no longer this sound's.
    std::erase_if(channels, [](int ch) { return !Mix_Playing(ch); });
    // limit must be at least 1, as SetVoiceLimit ensures; with 0 the loop would reach front() on
    // an empty list.
    while (static_cast<int>(channels.size()) >= limit) {
        Mix_HaltChannel(channels.front());
        channels.erase(channels.begin());
    }
    const int ch = Mix_PlayChannel(-1, chunk->chunk, 0);
    if (ch < 0)
        return;  // every channel busy: this sound is dropped
    Mix_Volume(ch, MixVolume(gain));
    // The channel may still be listed under a sound that finished on it. Left there, that sound's
    // limit could later halt this one.
    for (auto& [other, list] : playing_)
        if (other != name)
            std::erase(list, ch);
    channels.push_back(ch);
}

void SdlAudio::StartMusic(const std::string& name, float fadeSeconds) {
    Chunk* chunk = ChunkFor(name, 1.0f);
    const int next = musicChannel_ == MUSIC_CHANNELS[0] ? MUSIC_CHANNELS[1] : MUSIC_CHANNELS[0];
    if (musicChannel_ >= 0) {
        if (fadeSeconds > 0.0f)
            Mix_FadeOutChannel(musicChannel_, Millis(fadeSeconds));
        else
            Mix_HaltChannel(musicChannel_);
    }
    musicChannel_ = -1;
    if (!chunk)
        return;
    // This channel may still be fading out an earlier loop. The volume is set before the fade
    // starts because Mix_FadeInChannel rises to the channel's current volume.
    Mix_HaltChannel(next);
    Mix_Volume(next, MixVolume(MusicGain()));
    if (fadeSeconds > 0.0f)
        Mix_FadeInChannel(next, chunk->chunk, -1, Millis(fadeSeconds));
    else
        Mix_PlayChannel(next, chunk->chunk, -1);
    musicChannel_ = next;
}

void SdlAudio::EndMusic(float fadeSeconds) {
    if (musicChannel_ < 0)
        return;
    if (fadeSeconds > 0.0f)
        Mix_FadeOutChannel(musicChannel_, Millis(fadeSeconds));
    else
        Mix_HaltChannel(musicChannel_);
    // Cleared at once, even while the fade runs, so later gain changes leave the fading channel
    // alone.
    musicChannel_ = -1;
}

void SdlAudio::ApplyMusicGain(float gain) {
    if (musicChannel_ >= 0)
        Mix_Volume(musicChannel_, MixVolume(gain));
}

}  // namespace engine
