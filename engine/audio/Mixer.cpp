/*
 * Keeps lists of playing voices and music tracks and moves them on in Render, the one place where
 * time passes. Play and PlayMusic only edit those lists, so a change is heard from the first
 * sample of the next Render. Voices and tracks share ownership of their samples, which therefore
 * live as long as something plays them.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Mixer::Play(std::string_view name, Pcm pcm, float gain, float pitch, int limit) {
    if (!pcm || pcm->empty())
        return false;
    bool cut = false;
    // A limit of 0 or less means no limit. order rises with each Play, so the smallest one marks
    // the oldest voice.
    if (limit > 0) {
        while (Voices(name) >= limit) {
            auto oldest = voices_.end();
            for (auto it = voices_.begin(); it != voices_.end(); ++it)
                if (it->name == name && (oldest == voices_.end() || it->order < oldest->order))
                    oldest = it;
            voices_.erase(oldest);
            cut = true;
        }
    }
    voices_.push_back(Voice{std::string(name), std::move(pcm), 0.0, pitch, gain, nextOrder_++});
    return cut;
}

void Mixer::PlayMusic(Pcm pcm, std::size_t fadeSamples) {
    const float step = fadeSamples == 0 ? 1.0f : 1.0f / static_cast<float>(fadeSamples);
    // A track that is only half faded in gets the same step: at fade 0.5, a fade of 1000 samples
    // silences it after about 500.
    for (Track& t : tracks_) {
        if (fadeSamples == 0)
            t.fade = 0.0f;
        t.fadeStep = -step;
    }
    std::erase_if(tracks_, [](const Track& t) { return t.fade <= 0.0f; });
    if (!pcm || pcm->empty())
        return;
    tracks_.push_back(Track{std::move(pcm), 0, fadeSamples == 0 ? 1.0f : 0.0f, step});
}

void Mixer::StopMusic(std::size_t fadeSamples) {
    PlayMusic(nullptr, fadeSamples);
}

int Mixer::Voices(std::string_view name) const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [&](const Voice& v) { return v.name == name; }));
}

void Mixer::Reset() {
    voices_.clear();
    tracks_.clear();
}

void Mixer::Render(std::size_t count, float* out) {
    for (Voice& v : voices_) {
        const wav::Samples& s = *v.pcm;
        const double end = static_cast<double>(s.size() - 1);
        if (!out) {
            v.position += v.step * static_cast<double>(count);
            continue;
        }
        // Reading s[k + 1] is why a voice ends at size - 1. At position 2.25 the value is three
        // quarters of s[2] plus a quarter of s[3].
        for (std::size_t i = 0; i < count && v.position < end; ++i) {
            const auto k = static_cast<std::size_t>(v.position);
            const auto f = static_cast<float>(v.position - static_cast<double>(k));
            out[i] += (s[k] + (s[k + 1] - s[k]) * f) * v.gain;
            v.position += v.step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) {
        return v.position >= static_cast<double>(v.pcm->size() - 1);
    });
    for (Track& t : tracks_) {
        const wav::Samples& s = *t.pcm;
        // Tracks are stepped sample by sample even without output, because the fade has to be
        // clamped and the position wrapped on the way.
        for (std::size_t i = 0; i < count; ++i) {
            t.fade = std::clamp(t.fade + t.fadeStep, 0.0f, 1.0f);
            if (out)
                out[i] += s[t.position] * t.fade * musicGain_;
            if (++t.position >= s.size())
                t.position = 0;
        }
    }
    std::erase_if(tracks_, [](const Track& t) { return t.fadeStep < 0.0f && t.fade <= 0.0f; });
}

}  // namespace engine
