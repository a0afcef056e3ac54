/*
 * Turns requests into records and mixer changes on a timeline counted in samples, with rendered_
 * marking how far it has been run. Each request first calls CatchUp, which brings the mixer to the
 * scene's present time, so the change falls on the right sample and the time before it passes
 * under the old state. Samples are stored only between StartCapture and FinishCapture.
 */
#include "engine/audio/RecordingAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace engine {

namespace {

struct Moment {
    std::uint64_t frame = 0;
    double time = 0.0;
};

Moment Now() {
    if (Scene* scene = Scene::Current())
        return {scene->time.frameCount, scene->time.realtimeSinceStartup};
    return {};
}

std::size_t SampleAt(double seconds) {
    // Written this way round so that NaN gives 0 too.
    if (!(seconds > 0.0))
        return 0;
    return static_cast<std::size_t>(std::llround(seconds * wav::SAMPLE_RATE));
}

std::size_t FadeSamples(float seconds) {
    return SampleAt(seconds);
}

}  // namespace

void RecordingAudio::CatchUp(double seconds) {
    const std::size_t target = SampleAt(seconds);
    // During a capture the mixer keeps its voices and tracks across the step back, and the samples
    // already captured stay.
    if (target < rendered_) {
        // Another scene started its clock again: a new timeline, nothing carries over.
        if (!capturing_)
            mixer_.Reset();
        rendered_ = target;
        return;
    }
    const std::size_t count = target - rendered_;
    if (count == 0)
        return;
    if (capturing_) {
        const std::size_t at = captured_.size();
        captured_.resize(at + count, 0.0f);
        mixer_.Render(count, captured_.data() + at);
    } else {
        mixer_.Render(count, nullptr);
    }
    rendered_ = target;
}

void RecordingAudio::CatchUp() {
    CatchUp(Now().time);
}

// Once MAX_RECORDS is reached new records are dropped and the earliest stay; cut_ is counted by
// the caller and goes on.
void RecordingAudio::Keep(Record record) {
    if (records_.size() < MAX_RECORDS)
        records_.push_back(std::move(record));
}

int RecordingAudio::Voices(std::string_view name) {
    CatchUp();
    return mixer_.Voices(name);
}

void RecordingAudio::StartSound(const std::string& name, float gain, float pitch, int limit) {
    CatchUp();
    const Moment now = Now();
    const bool cut = mixer_.Play(name, bank_.Get(name), gain, pitch, limit);
    cut_ += cut ? 1 : 0;
    Keep({"sound", name, gain, pitch, now.frame, now.time, cut});
}

void RecordingAudio::StartMusic(const std::string& name, float fadeSeconds) {
    CatchUp();
    const Moment now = Now();
    mixer_.SetMusicGain(MusicGain());
    mixer_.PlayMusic(bank_.Get(name), FadeSamples(fadeSeconds));
    Keep({"music", name, MusicGain(), 1.0f, now.frame, now.time, false});
}

void RecordingAudio::EndMusic(float fadeSeconds) {
    CatchUp();
    const Moment now = Now();
    mixer_.StopMusic(FadeSamples(fadeSeconds));
    Keep({"stop", "", 0.0f, 1.0f, now.frame, now.time, false});
}

void RecordingAudio::ApplyMusicGain(float gain) {
    CatchUp();
    mixer_.SetMusicGain(gain);
}

void RecordingAudio::StartCapture() {
    // Brings the mixer to the present first, so the capture begins at the current scene time.
    // Voices already playing go on into it from where they are.
    CatchUp();
    capturing_ = true;
    captured_.clear();
}

const wav::Samples& RecordingAudio::FinishCapture(double seconds) {
    CatchUp(seconds);
    capturing_ = false;
    return captured_;
}

}  // namespace engine
