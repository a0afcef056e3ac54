/*
 * Tests sound from the file format up: WAV encoding and parsing, the mixer's voices and music, the
 * switches and volumes of Audio, and the recording implementation that counts sounds and captures
 * a mix. Input is made in code as steady tones or constant levels, so the expected loudness can be
 * worked out by hand. The mixer's time moves only when Render is called, and passing null for the
 * output moves it on without keeping samples. The last tests write real files to a temporary
 * assets folder, and one of them ties playback to the frames of a scene.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"

namespace fs = std::filesystem;
using engine::Audio;
using engine::Mixer;
using engine::RecordingAudio;
namespace wav = engine::wav;

namespace {

constexpr int RATE = wav::SAMPLE_RATE;

// A tone of `seconds` at a steady level.
wav::Samples Tone(double seconds, float level = 0.5f) {
    // The length is cut to whole samples. Level is the peak of the sine, so its RMS is level
    // divided by the square root of 2, the figure the loudness checks use.
    wav::Samples s(static_cast<std::size_t>(seconds * RATE));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = level * static_cast<float>(std::sin(2.0 * 3.14159265 * 440.0 * i / RATE));
    return s;
}

// Measures the half-open range from `from` up to `to`, with the end capped at the buffer's size.
// An empty range gives 0, the same value as silence.
double Rms(const wav::Samples& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// An assets folder holding Sound/<name>.wav files, set as the assets root while it lives.
class SoundFolder {
  public:
    // The process id and test name keep test processes running side by side out of each other's
    // folder. A test must be running, since its name is read here, and the old assets folder is
    // remembered before it is replaced.
    SoundFolder()
        : root_(fs::temp_directory_path() /
                ("audio-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          previous_(engine::Paths::AssetsDir()) {
        // Clears whatever an earlier run with the same name left behind, so that only files added
        // by this test are found.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Sound");
        engine::Paths::SetAssetsDir(root_);
    }
    ~SoundFolder() {
        // The old root comes back before the files go, so the assets path does not point at a
        // deleted folder.
        engine::Paths::SetAssetsDir(previous_);
        fs::remove_all(root_);
    }
    void Add(const std::string& name, const wav::Samples& samples) {
        std::string why;
        // In a helper, ASSERT leaves only the helper. The test is marked as failed but carries on
        // after Add.
        ASSERT_TRUE(wav::Write(root_ / "Sound" / (name + ".wav"), samples, 1, why)) << why;
    }
    // Writes the bytes unchecked, for files that are meant to be invalid.
    void AddBytes(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / "Sound" / (name + ".wav"), std::ios::binary) << bytes;
    }

  private:
    fs::path root_;
    fs::path previous_;
};

}  // namespace

TEST(Wav, EncodedSamplesReadBackAndOtherLayoutsAreConverted) {
    wav::Samples tone = Tone(0.05);
    wav::Samples back;
    std::string why;
    ASSERT_TRUE(wav::Parse(wav::Encode(tone, 1), back, why)) << why;
    ASSERT_EQ(back.size(), tone.size());
    // Allows an error of one step of a 16-bit sample, the precision lost by encoding.
    for (std::size_t i = 0; i < tone.size(); ++i)
        ASSERT_NEAR(back[i], tone[i], 1.0 / 32767.0) << i;

    // Stereo is averaged to mono; half the rate comes back at twice the samples.
    wav::Samples stereo = {0.5f, -0.5f, 0.25f, 0.75f};
    // Four interleaved values are two stereo frames: (0.5 - 0.5) / 2 = 0 and (0.25 + 0.75) / 2 =
    // 0.5.
    ASSERT_TRUE(wav::Parse(wav::Encode(stereo, 2), back, why)) << why;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NEAR(back[0], 0.0f, 1e-4);
    EXPECT_NEAR(back[1], 0.5f, 1e-4);
    // The tone has 0.1 * RATE samples but is labelled with half the rate, so it lasts 0.2 s and
    // must come back with about 0.2 * RATE samples. The slack of 2 covers rounding at the ends.
    ASSERT_TRUE(wav::Parse(wav::Encode(Tone(0.1), 1, RATE / 2), back, why)) << why;
    EXPECT_NEAR(static_cast<double>(back.size()), 0.2 * RATE, 2.0);
}

TEST(Wav, DamagedOrForeignFilesAreRefusedWithAReason) {
    const std::string good = wav::Encode(Tone(0.01), 1);
    // Works on a copy of the good file, so each case has exactly one damaged byte and the reason
    // given must come from it.
    auto withByte = [&](std::size_t at, char value) {
        std::string s = good;
        s[at] = value;
        return s;
    };
    struct Case {
        std::string bytes;
        std::string says;
    };
    // Offsets count from the start of the file. The cut at 30 falls inside the format chunk, while
    // the cut at 44 keeps the whole header and drops only the sample data. Rates are stored low
    // byte first: 44100 is 0xAC44, and clearing the byte at 25 leaves 0x44, which is 68.
    const Case cases[] = {
        {"", "not a RIFF WAVE"},           {"RIFF\x10\0\0\0AVIfmt ", "not a RIFF WAVE"},
        {good.substr(0, 30), "truncated"}, {good.substr(0, 44), "no samples"},
        {withByte(20, 2), "not PCM"},      // ADPCM
        {withByte(22, 6), "6 channels"},   // six channels
        {withByte(34, 12), "not PCM"},     // 12 bits
        {withByte(25, 0), "sample rate"},  // 44100 Hz becomes 68 Hz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Starts with a recognisable value so that a parser that cleared or partly filled the
        // output before refusing would be caught.
        wav::Samples out = {1.0f};
        std::string why;
        EXPECT_FALSE(wav::Parse(c.bytes, out, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(out, wav::Samples{1.0f}) << "a refused file changes nothing";
    }
}

TEST(Mixer, TheVoiceLimitCutsTheOldestVoiceOfThatSoundOnly) {
    Mixer mixer;
    auto chime = std::make_shared<const wav::Samples>(Tone(1.0));
    auto other = std::make_shared<const wav::Samples>(Tone(1.0));
    int cuts = 0;
    // Voices start 100 samples apart, at 0 to 500. The first four fill the limit, and the fifth
    // and sixth each cut one, which gives the two cuts counted below.
    for (int i = 0; i < 6; ++i) {
        cuts += mixer.Play("Chime", chime, 1.0f, 1.0f, 4) ? 1 : 0;
        mixer.Render(100, nullptr);
    }
    // The limit is counted for each name, so this voice neither cuts a chime nor is cut by one.
    mixer.Play("Other", other, 1.0f, 1.0f, 4);
    EXPECT_EQ(mixer.Voices("Chime"), 4);
    EXPECT_EQ(mixer.Voices("Other"), 1);
    EXPECT_EQ(cuts, 2);
    // The voices left are the newest: the first to end is the third played.
    mixer.Render(static_cast<std::size_t>(RATE) - 350, nullptr);
    EXPECT_EQ(mixer.Voices("Chime"), 3);
}

TEST(Mixer, PitchAndGainShapeTheVoice) {
    auto tone = std::make_shared<const wav::Samples>(Tone(0.5, 0.5f));
    // An octave up lasts half as long.
    Mixer fast;
    fast.Play("T", tone, 1.0f, 2.0f, 4);
    // At double pitch the 0.5 s tone lasts 0.25 s. The voice is still there at 0.24 s and gone at
    // 0.26 s.
    fast.Render(static_cast<std::size_t>(0.24 * RATE), nullptr);
    EXPECT_EQ(fast.Voices("T"), 1);
    fast.Render(static_cast<std::size_t>(0.02 * RATE), nullptr);
    EXPECT_EQ(fast.Voices("T"), 0);
    // Two voices at half gain sum to the level of one at full.
    Mixer a, b;
    wav::Samples outA(4000, 0.0f), outB(4000, 0.0f);
    a.Play("T", tone, 1.0f, 1.0f, 4);
    b.Play("T", tone, 0.5f, 1.0f, 4);
    b.Play("T", tone, 0.5f, 1.0f, 4);
    a.Render(outA.size(), outA.data());
    b.Render(outB.size(), outB.data());
    for (std::size_t i = 0; i < outA.size(); i += 97)
        ASSERT_NEAR(outA[i], outB[i], 1e-5) << i;
    // Two mixers that were wrong in the same way would still agree, so the level is also checked
    // against the known 0.5 / sqrt(2), about 0.354.
    EXPECT_NEAR(Rms(outA, 0, outA.size()), 0.5 / std::sqrt(2.0), 0.01);
}

TEST(Mixer, MusicLoopsAndCrossFades) {
    Mixer mixer;
    // Constant levels make each output sample show the gains directly, and the opposite signs tell
    // the two tracks apart.
    auto first = std::make_shared<const wav::Samples>(wav::Samples(1000, 0.5f));
    auto second = std::make_shared<const wav::Samples>(wav::Samples(1000, -0.25f));
    mixer.PlayMusic(first, 0);
    wav::Samples out(3000, 0.0f);
    mixer.Render(out.size(), out.data());
    // Sample 2999 is the last of the third pass through a loop of 1000 samples.
    EXPECT_FLOAT_EQ(out[2999], 0.5f) << "a loop goes on past its end";
    // Half-way through a 1000-sample cross-fade both are heard at half; after it, the new one.
    mixer.PlayMusic(second, 1000);
    wav::Samples fade(2000, 0.0f);
    mixer.Render(fade.size(), fade.data());
    // At the middle of the fade the sum is 0.25 - 0.125 = 0.125.
    EXPECT_NEAR(fade[499], 0.5f * 0.5f - 0.25f * 0.5f, 0.01);
    EXPECT_FLOAT_EQ(fade[1999], -0.25f);
    // The faded-out track must be dropped, not kept playing at zero gain, or tracks would pile up
    // with each change of music.
    EXPECT_EQ(mixer.trackCount(), 1u);
    mixer.SetMusicGain(0.0f);
    wav::Samples muted(10, 0.0f);
    mixer.Render(muted.size(), muted.data());
    EXPECT_FLOAT_EQ(muted[9], 0.0f);
    mixer.StopMusic(100);
    // Stopping takes 100 samples of fade, so the track is removed only after rendering has gone
    // past them.
    mixer.Render(200, nullptr);
    EXPECT_EQ(mixer.trackCount(), 0u);
}

// The rules every implementation shares: what is heard when the switches, mutes and volumes say
// so, and nothing otherwise.
TEST(Audio, SwitchesMutesAndVolumesDecideWhatIsHeard) {
    engine::log::Capture quiet;
    struct Case {
        const char* what;
        void (*set)(Audio&);
        bool heard;
    };
    // Mutes are kept apart by cause: ending the ad must not lift the background mute. Music has
    // its own switch, which leaves sounds alone.
    const Case cases[] = {
        {"as new", [](Audio&) {}, true},
        {"sound off", [](Audio& a) { a.SetSoundOn(false); }, false},
        {"sound off and on", [](Audio& a) { a.SetSoundOn(false), a.SetSoundOn(true); }, true},
        {"in the background", [](Audio& a) { a.SetMuted(Audio::Mute::Background, true); }, false},
        {"an ad shows", [](Audio& a) { a.SetMuted(Audio::Mute::Ad, true); }, false},
        {"ad over, still in the background",
         [](Audio& a) {
             a.SetMuted(Audio::Mute::Ad, true);
             a.SetMuted(Audio::Mute::Background, true);
             a.SetMuted(Audio::Mute::Ad, false);
         },
         false},
        {"both mutes over",
         [](Audio& a) {
             a.SetMuted(Audio::Mute::Ad, true);
             a.SetMuted(Audio::Mute::Ad, false);
         },
         true},
        {"master volume 0", [](Audio& a) { a.SetSoundVolume(0.0f); }, false},
        {"music off only", [](Audio& a) { a.SetMusicOn(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new instance for each case, so that no switch or mute carries over to the next.
        RecordingAudio audio;
        c.set(audio);
        audio.PlaySound("Chime", 0.5f, 1.5f);
        // A sound that is not heard leaves neither a record nor a count. The ASSERT guards the
        // access to records()[0] below.
        ASSERT_EQ(audio.records().size(), c.heard ? 1u : 0u);
        EXPECT_EQ(audio.sounds().count("Chime"), c.heard ? 1u : 0u);
        if (c.heard) {
            EXPECT_FLOAT_EQ(audio.records()[0].gain, 0.5f);
            EXPECT_FLOAT_EQ(audio.records()[0].pitch, 1.5f);
        }
    }
    // Odd values are tamed, never passed on.
    RecordingAudio audio;
    // A volume that is not a number must not silence everything, so both sounds are still
    // recorded. Finite values are clamped, gain 7 to 1 and pitch 100 to MAX_PITCH, while an
    // infinite pitch becomes the neutral 1.
    audio.SetSoundVolume(std::numeric_limits<float>::quiet_NaN());
    audio.PlaySound("A", 7.0f, std::numeric_limits<float>::infinity());
    audio.PlaySound("B", 1.0f, 100.0f);
    ASSERT_EQ(audio.records().size(), 2u);
    EXPECT_FLOAT_EQ(audio.records()[0].gain, 1.0f);
    EXPECT_FLOAT_EQ(audio.records()[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(audio.records()[1].pitch, Audio::MAX_PITCH);
}

TEST(Audio, MusicIsRememberedWhileOffAndNotRestartedWhenAskedAgain) {
    engine::log::Capture quiet;
    RecordingAudio audio;
    audio.SetMusicOn(false);
    audio.PlayMusic("Lobby");
    EXPECT_TRUE(audio.records().empty());
    EXPECT_EQ(audio.music(), "Lobby");
    // Switching music on starts the remembered Lobby by itself, and that is where the first record
    // comes from.
    audio.SetMusicOn(true);
    audio.PlayMusic("Lobby");  // already playing: nothing new
    audio.PlayMusic("Play");
    audio.StopMusic();
    audio.StopMusic();  // nothing plays: nothing to stop
    std::vector<std::string> seen;
    for (const auto& r : audio.records())
        seen.push_back(r.kind + ":" + r.name);
    // Three records for six calls after the switch-off: repeating a request or a stop adds
    // nothing. A stop carries no name, hence the bare "stop:".
    EXPECT_EQ(seen, (std::vector<std::string>{"music:Lobby", "music:Play", "stop:"}));
    EXPECT_EQ(audio.musicPlayed(), (std::vector<std::string>{"Lobby", "Play"}));
    EXPECT_EQ(audio.music(), "");
}

// In a scene, records carry the frame; voices run in the scene's real time, so the limit holds
// only while they sound; the capture puts each sound at its frame's sample.
TEST(RecordingAudio, FollowsTheSceneClockAndMixesEachSoundAtItsFrame) {
    // Declared first and so destroyed last, which keeps the files in place for as long as the
    // audio object lives.
    SoundFolder folder;
    folder.Add("Blip", Tone(0.2, 0.6f));
    engine::log::Capture log;
    engine::Scene scene;
    RecordingAudio audio;
    audio.SetVoiceLimit("Blip", 2);
    audio.StartCapture();
    auto frame = [&](int n) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(1.0 / 60.0);
    };
    // Thirty frames of 1/60 s put the first sounds at 0.5 s.
    frame(30);
    // Three plays in one frame against a limit of 2: the third cuts a voice before it has sounded,
    // so the mix holds two.
    for (int i = 0; i < 3; ++i)
        audio.PlaySound("Blip");
    EXPECT_EQ(audio.Voices("Blip"), 2);
    EXPECT_EQ(audio.cutVoices(), 1);
    frame(30);  // 0.5 s: the blips are over
    // A blip lasts 0.2 s and 0.5 s have passed, so the voices ended with the scene's clock,
    // without any call on the audio object.
    EXPECT_EQ(audio.Voices("Blip"), 0);
    audio.PlaySound("Blip");
    frame(30);
    const wav::Samples& mix = audio.FinishCapture(scene.time.realtimeSinceStartup);
    // Counts requests, including the one whose voice was cut: three at frame 30 and one at frame
    // 60.
    EXPECT_EQ(audio.sounds().at("Blip").count, 4);
    EXPECT_EQ(audio.sounds().at("Blip").firstFrame, 30u);
    EXPECT_EQ(audio.sounds().at("Blip").lastFrame, 60u);
    // Ninety frames make 1.5 s, and the mix reaches to the end time given, not just to the last
    // sound.
    EXPECT_NEAR(static_cast<double>(mix.size()), 1.5 * RATE, 2.0);
    // Turns seconds into a sample index. The ranges below stop 0.01 s short of each edge, so a
    // sound that starts a few samples off does not disturb them.
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * RATE); };
    EXPECT_EQ(Rms(mix, 0, at(0.49)), 0.0);
    // Both voices start on the same sample and add in phase, giving about 0.849. Their joint peak
    // is 1.2, so the captured mix must not be clipped at 1, which would lower this figure beyond
    // the tolerance.
    EXPECT_NEAR(Rms(mix, at(0.51), at(0.69)), 2 * 0.6 / std::sqrt(2.0), 0.02) << "two voices";
    EXPECT_EQ(Rms(mix, at(0.71), at(0.99)), 0.0);
    EXPECT_NEAR(Rms(mix, at(1.01), at(1.19)), 0.6 / std::sqrt(2.0), 0.02);
    EXPECT_EQ(log.Count("audio:", engine::log::Level::Warn), 0);
}

TEST(RecordingAudio, AMissingOrBadFileWarnsOnceAndStaysSilent) {
    SoundFolder folder;
    // Looks like a WAV at first glance but has no valid chunks, so the file is found and then
    // refused by the parser.
    folder.AddBytes("Broken", "RIFF....WAVEjunk");
    engine::log::Capture log;
    RecordingAudio audio;
    audio.StartCapture();
    // Repeats the missing and the broken name, so a warning given on each play would be counted
    // twice below.
    for (const char* name : {"Missing", "Missing", "Broken", "Broken", "../Escape"})
        audio.PlaySound(name);
    EXPECT_EQ(log.Count("audio: sound Missing", engine::log::Level::Warn), 1);
    EXPECT_EQ(log.Count("audio: sound Broken", engine::log::Level::Warn), 1);
    // Refused as a name, since it would lead out of the Sound folder.
    EXPECT_EQ(log.Count("'../Escape' is not a sound name", engine::log::Level::Warn), 1);
    // Asked for, so counted; silent, so nothing in the mix.
    EXPECT_EQ(audio.sounds().at("Missing").count, 2);
    // No scene runs in this test, so the length of the mix comes from the end time passed here.
    const wav::Samples& mix = audio.FinishCapture(0.1);
    EXPECT_EQ(Rms(mix, 0, mix.size()), 0.0);
}
